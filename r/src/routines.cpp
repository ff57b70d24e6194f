// The .Call routines of the package and their registration. Every routine
// converts its arguments, calls its cpp_zarn_ function and converts the
// result inside one guard (BEGIN_CPP11 / END_CPP11): a C++ exception becomes
// an R error with its description and no call, and an R error or other jump
// caught while the library ran resumes once every destructor has run.
#include <cpp11/declarations.hpp>

#include <R_ext/Visibility.h>

#include "operations.h"

// The handle passes through as a bare SEXP, because as_cpp<SEXP> converts and checks nothing, so a
// wrong object is not noticed until cpp_zarn_accepts looks it up. `text` must be a character
// vector: NULL or a factor fails in the r_vector constructor, before the library function runs.
extern "C" SEXP _zarn_cpp_zarn_accepts(SEXP zarn, SEXP text) {
  // Opens the try block that END_CPP11 closes, so argument conversions have to stay below it: a
  // cpp11 type error thrown above it would leave a C function as a C++ exception.
  BEGIN_CPP11
  return cpp11::as_sexp(cpp_zarn_accepts(cpp11::as_cpp<cpp11::decay_t<SEXP>>(zarn),
                                        cpp11::as_cpp<cpp11::decay_t<cpp11::r_vector<cpp11::r_string>>>(text)));
  // The message is copied out of the exception into a fixed-size buffer, which cuts a very long
  // one short. The R error is raised after the catch blocks, since its long jump would skip
  // pending destructors.
  END_CPP11
}

// Guarded even without arguments to convert, because building the result allocates R objects,
// which can itself raise an R error.
extern "C" SEXP _zarn_cpp_zarn_all_standard_zarns() {
  BEGIN_CPP11
  return cpp11::as_sexp(cpp_zarn_all_standard_zarns());
  END_CPP11
}

extern "C" SEXP _zarn_cpp_zarn_canonical_form(SEXP zarn, SEXP text) {
  BEGIN_CPP11
  return cpp11::as_sexp(cpp_zarn_canonical_form(cpp11::as_cpp<cpp11::decay_t<SEXP>>(zarn),
                                        cpp11::as_cpp<cpp11::decay_t<cpp11::r_vector<cpp11::r_string>>>(text)));
  END_CPP11
}

// `name` has to be a character vector of length one, or the std::string conversion throws.
// `values` stays a SEXP, so its type is left to cpp_zarn_check_values.
extern "C" SEXP _zarn_cpp_zarn_check_values(SEXP zarn, SEXP values, SEXP name) {
  BEGIN_CPP11
  return cpp11::as_sexp(cpp_zarn_check_values(cpp11::as_cpp<cpp11::decay_t<SEXP>>(zarn),
                                        cpp11::as_cpp<cpp11::decay_t<SEXP>>(values),
                                        cpp11::as_cpp<cpp11::decay_t<std::string>>(name)));
  END_CPP11
}

// The int conversion takes an integer or a whole double of length one: 500 passes, 500.5 is an
// error. NA arrives as the smallest int, which is below 1 and so selects the default budget.
extern "C" SEXP _zarn_cpp_zarn_compare(SEXP a, SEXP b, SEXP budget) {
  BEGIN_CPP11
  return cpp11::as_sexp(cpp_zarn_compare(cpp11::as_cpp<cpp11::decay_t<SEXP>>(a),
                                        cpp11::as_cpp<cpp11::decay_t<SEXP>>(b),
                                        cpp11::as_cpp<cpp11::decay_t<int>>(budget)));
  END_CPP11
}

extern "C" SEXP _zarn_cpp_zarn_decode(SEXP zarn, SEXP values, SEXP name) {
  BEGIN_CPP11
  return cpp11::as_sexp(cpp_zarn_decode(cpp11::as_cpp<cpp11::decay_t<SEXP>>(zarn),
                                        cpp11::as_cpp<cpp11::decay_t<SEXP>>(values),
                                        cpp11::as_cpp<cpp11::decay_t<std::string>>(name)));
  END_CPP11
}

extern "C" SEXP _zarn_cpp_zarn_default_budget() {
  BEGIN_CPP11
  return cpp11::as_sexp(cpp_zarn_default_budget());
  END_CPP11
}

// `language` and `value_type` are checked here only for being single whole numbers, not for being
// known codes. The four texts must each be a character vector of length one, so NULL is an error
// and not a request for a default.
extern "C" SEXP _zarn_cpp_zarn_emit(SEXP zarn, SEXP language, SEXP name, SEXP value_type, SEXP margin, SEXP newline, SEXP indent) {
  BEGIN_CPP11
  return cpp11::as_sexp(cpp_zarn_emit(cpp11::as_cpp<cpp11::decay_t<SEXP>>(zarn),
                                        cpp11::as_cpp<cpp11::decay_t<int>>(language),
                                        cpp11::as_cpp<cpp11::decay_t<std::string>>(name),
                                        cpp11::as_cpp<cpp11::decay_t<int>>(value_type),
                                        cpp11::as_cpp<cpp11::decay_t<std::string>>(margin),
                                        cpp11::as_cpp<cpp11::decay_t<std::string>>(newline),
                                        cpp11::as_cpp<cpp11::decay_t<std::string>>(indent)));
  END_CPP11
}

extern "C" SEXP _zarn_cpp_zarn_emit_with_layout(SEXP zarn, SEXP language, SEXP name, SEXP value_type, SEXP margin, SEXP newline, SEXP indent, SEXP layout) {
  BEGIN_CPP11
  return cpp11::as_sexp(cpp_zarn_emit_with_layout(cpp11::as_cpp<cpp11::decay_t<SEXP>>(zarn),
                                        cpp11::as_cpp<cpp11::decay_t<int>>(language),
                                        cpp11::as_cpp<cpp11::decay_t<std::string>>(name),
                                        cpp11::as_cpp<cpp11::decay_t<int>>(value_type),
                                        cpp11::as_cpp<cpp11::decay_t<std::string>>(margin),
                                        cpp11::as_cpp<cpp11::decay_t<std::string>>(newline),
                                        cpp11::as_cpp<cpp11::decay_t<std::string>>(indent),
                                        cpp11::as_cpp<cpp11::decay_t<int>>(layout)));
  END_CPP11
}

extern "C" SEXP _zarn_cpp_zarn_encode(SEXP zarn, SEXP text) {
  BEGIN_CPP11
  return cpp11::as_sexp(cpp_zarn_encode(cpp11::as_cpp<cpp11::decay_t<SEXP>>(zarn),
                                        cpp11::as_cpp<cpp11::decay_t<cpp11::r_vector<cpp11::r_string>>>(text)));
  END_CPP11
}

// The result is a double, which holds whole numbers exactly up to 2^53.
extern "C" SEXP _zarn_cpp_zarn_first_divergent_value(SEXP a, SEXP b) {
  BEGIN_CPP11
  return cpp11::as_sexp(cpp_zarn_first_divergent_value(cpp11::as_cpp<cpp11::decay_t<SEXP>>(a),
                                        cpp11::as_cpp<cpp11::decay_t<SEXP>>(b)));
  END_CPP11
}

// `max_outliers` may be an integer as well as a double, so 0L becomes 0.0. `unify` is handed on
// unconverted.
extern "C" SEXP _zarn_cpp_zarn_infer(SEXP x, SEXP max_outliers, SEXP unify) {
  BEGIN_CPP11
  return cpp11::as_sexp(cpp_zarn_infer(cpp11::as_cpp<cpp11::decay_t<cpp11::r_vector<cpp11::r_string>>>(x),
                                        cpp11::as_cpp<cpp11::decay_t<double>>(max_outliers),
                                        cpp11::as_cpp<cpp11::decay_t<SEXP>>(unify)));
  END_CPP11
}

extern "C" SEXP _zarn_cpp_zarn_max_encoded_value(SEXP zarn) {
  BEGIN_CPP11
  return cpp11::as_sexp(cpp_zarn_max_encoded_value(cpp11::as_cpp<cpp11::decay_t<SEXP>>(zarn)));
  END_CPP11
}

// Returns a string where _zarn_cpp_zarn_max_encoded_value returns a double: 9007199254740993 (2^53
// + 1) would round to 9007199254740992 as a double, but text keeps every digit.
extern "C" SEXP _zarn_cpp_zarn_max_encoded_value_text(SEXP zarn) {
  BEGIN_CPP11
  return cpp11::as_sexp(cpp_zarn_max_encoded_value_text(cpp11::as_cpp<cpp11::decay_t<SEXP>>(zarn)));
  END_CPP11
}

extern "C" SEXP _zarn_cpp_zarn_max_length(SEXP zarn) {
  BEGIN_CPP11
  return cpp11::as_sexp(cpp_zarn_max_length(cpp11::as_cpp<cpp11::decay_t<SEXP>>(zarn)));
  END_CPP11
}

// The conversion checks the type of `pattern` but not its length, so an empty character vector
// still reaches cpp_zarn_parse.
extern "C" SEXP _zarn_cpp_zarn_parse(SEXP pattern) {
  BEGIN_CPP11
  return cpp11::as_sexp(cpp_zarn_parse(cpp11::as_cpp<cpp11::decay_t<cpp11::r_vector<cpp11::r_string>>>(pattern)));
  END_CPP11
}

// `variant` must be a character vector too: NULL is a type error here, unlike the null variant of
// the C interface.
extern "C" SEXP _zarn_cpp_zarn_standard_pattern(SEXP id, SEXP variant) {
  BEGIN_CPP11
  return cpp11::as_sexp(cpp_zarn_standard_pattern(cpp11::as_cpp<cpp11::decay_t<cpp11::r_vector<cpp11::r_string>>>(id),
                                        cpp11::as_cpp<cpp11::decay_t<cpp11::r_vector<cpp11::r_string>>>(variant)));
  END_CPP11
}

extern "C" SEXP _zarn_cpp_zarn_storage(SEXP zarn) {
  BEGIN_CPP11
  return cpp11::as_sexp(cpp_zarn_storage(cpp11::as_cpp<cpp11::decay_t<SEXP>>(zarn)));
  END_CPP11
}

// An r_string wraps a single string element, which as_sexp puts into a character vector of length
// one, the form R code can use.
extern "C" SEXP _zarn_cpp_zarn_version() {
  BEGIN_CPP11
  return cpp11::as_sexp(cpp_zarn_version());
  END_CPP11
}

extern "C" {

// Each row gives the name, the address and the number of arguments. The cast to DL_FUNC drops the
// parameter list, so the compiler cannot notice a wrong count: when a routine gains a parameter,
// as emit (7) does in emit_with_layout (8), its count must change with it. R reads rows until the
// one with a NULL name, which must stay last.
static const R_CallMethodDef call_entries[] = {
    {"_zarn_cpp_zarn_accepts", (DL_FUNC)&_zarn_cpp_zarn_accepts, 2},
    {"_zarn_cpp_zarn_all_standard_zarns", (DL_FUNC)&_zarn_cpp_zarn_all_standard_zarns, 0},
    {"_zarn_cpp_zarn_canonical_form", (DL_FUNC)&_zarn_cpp_zarn_canonical_form, 2},
    {"_zarn_cpp_zarn_check_values", (DL_FUNC)&_zarn_cpp_zarn_check_values, 3},
    {"_zarn_cpp_zarn_compare", (DL_FUNC)&_zarn_cpp_zarn_compare, 3},
    {"_zarn_cpp_zarn_decode", (DL_FUNC)&_zarn_cpp_zarn_decode, 3},
    {"_zarn_cpp_zarn_default_budget", (DL_FUNC)&_zarn_cpp_zarn_default_budget, 0},
    {"_zarn_cpp_zarn_emit", (DL_FUNC)&_zarn_cpp_zarn_emit, 7},
    {"_zarn_cpp_zarn_emit_with_layout", (DL_FUNC)&_zarn_cpp_zarn_emit_with_layout, 8},
    {"_zarn_cpp_zarn_encode", (DL_FUNC)&_zarn_cpp_zarn_encode, 2},
    {"_zarn_cpp_zarn_first_divergent_value", (DL_FUNC)&_zarn_cpp_zarn_first_divergent_value, 2},
    {"_zarn_cpp_zarn_infer", (DL_FUNC)&_zarn_cpp_zarn_infer, 3},
    {"_zarn_cpp_zarn_max_encoded_value", (DL_FUNC)&_zarn_cpp_zarn_max_encoded_value, 1},
    {"_zarn_cpp_zarn_max_encoded_value_text", (DL_FUNC)&_zarn_cpp_zarn_max_encoded_value_text, 1},
    {"_zarn_cpp_zarn_max_length", (DL_FUNC)&_zarn_cpp_zarn_max_length, 1},
    {"_zarn_cpp_zarn_parse", (DL_FUNC)&_zarn_cpp_zarn_parse, 1},
    {"_zarn_cpp_zarn_standard_pattern", (DL_FUNC)&_zarn_cpp_zarn_standard_pattern, 2},
    {"_zarn_cpp_zarn_storage", (DL_FUNC)&_zarn_cpp_zarn_storage, 1},
    {"_zarn_cpp_zarn_version", (DL_FUNC)&_zarn_cpp_zarn_version, 0},
    {NULL, NULL, 0}};

// R finds this function by its name, R_init_ plus the library's name, when it loads the library.
// It therefore needs C linkage and must stay visible even when other symbols are hidden.
attribute_visible void R_init_zarn(DllInfo* dll) {
  // The table goes in the .Call slot; the NULLs stand for the .C, .Fortran and .External tables.
  R_registerRoutines(dll, NULL, call_entries, NULL, NULL);
  // Limits lookup to the registered table, so a routine added above without a row in call_entries
  // is not found from R.
  R_useDynamicSymbols(dll, FALSE);
  // Makes R code refer to the routines through their symbol objects; a .Call that gives the name
  // as a character string fails.
  R_forceSymbols(dll, TRUE);
}

}  // extern "C"
