// The library functions behind the registered .Call routines: each applies
// an operation of velto::zarn to whole R vectors. Handles are looked up with
// velto::detail::look_up_handle; R errors carry no call.
#pragma once

#include <string>

#include <cpp11/r_string.hpp>
#include <cpp11/r_vector.hpp>
#include <cpp11/sexp.hpp>

// Parses the first element of `pattern`: a list holding `pointer` (the
// handle), or `code`, `message`, `offset`, `length` and `summary` of the
// diagnostic of a refused pattern.
cpp11::sexp cpp_zarn_parse(cpp11::r_vector<cpp11::r_string> pattern);

cpp11::sexp cpp_zarn_accepts(SEXP zarn, cpp11::r_vector<cpp11::r_string> text);
cpp11::sexp cpp_zarn_encode(SEXP zarn, cpp11::r_vector<cpp11::r_string> text);
cpp11::sexp cpp_zarn_canonical_form(SEXP zarn, cpp11::r_vector<cpp11::r_string> text);
cpp11::sexp cpp_zarn_decode(SEXP zarn, SEXP values, std::string name);
cpp11::sexp cpp_zarn_check_values(SEXP zarn, SEXP values, std::string name);

// The relationships of accepted text, encoding and canonical forms, or NULL
// when the encodings stay undecided within `budget` (below 1: the default).
cpp11::sexp cpp_zarn_compare(SEXP a, SEXP b, int budget);
double cpp_zarn_first_divergent_value(SEXP a, SEXP b);
// Generated code in the switch layout, and in the layout given by its code.
std::string cpp_zarn_emit(SEXP zarn, int language, std::string name, int value_type, std::string margin,
                          std::string newline, std::string indent);
std::string cpp_zarn_emit_with_layout(SEXP zarn, int language, std::string name, int value_type, std::string margin,
                                      std::string newline, std::string indent, int layout);

// Infers the pattern of the texts of `x`; NA elements are not read. NULL when
// there is nothing to infer from; otherwise a list holding `pattern`,
// `pointer` (the handle of the compiled pattern), the counts `texts`,
// `distinct`, `accepted` and `missing` (the NA elements) as doubles, and
// `outliers`, a list of `text` (the input's own strings) and `count`, most
// frequent first.
cpp11::sexp cpp_zarn_infer(cpp11::r_vector<cpp11::r_string> x, double max_outliers, SEXP unify);

double cpp_zarn_max_encoded_value(SEXP zarn);
std::string cpp_zarn_max_encoded_value_text(SEXP zarn);
int cpp_zarn_max_length(SEXP zarn);
int cpp_zarn_storage(SEXP zarn);

cpp11::sexp cpp_zarn_standard_pattern(cpp11::r_vector<cpp11::r_string> id,
                                      cpp11::r_vector<cpp11::r_string> variant);
cpp11::sexp cpp_zarn_all_standard_zarns();
int cpp_zarn_default_budget();
cpp11::r_string cpp_zarn_version();
