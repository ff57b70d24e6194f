// Vectorised operations for R. Encoded values cross into R as integer
// vectors when the zarn's maximum fits in 31 bits and as doubles otherwise,
// decided by the zarn alone. Each result is allocated once at its final
// length; the loops that make strings run inside one unwind protection and
// keep only trivially destructible state, so an R error there skips no
// destructor.
//
// Two costs dominate on real columns, and the loops work around both. The
// strings of a vector that was sorted, sampled or joined lie scattered in
// memory, so reading each one is a cache miss: the loops ask for the string
// a few elements ahead while they work on the current one. And making a new
// R string goes through R's global string cache, which costs far more than
// running the zarn: equal strings of one session are one CHARSXP, so a
// repeated input (or value) takes the string made for its last occurrence.
#include "operations.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <cpp11/doubles.hpp>
#include <cpp11/integers.hpp>
#include <cpp11/list.hpp>
#include <cpp11/logicals.hpp>
#include <cpp11/named_arg.hpp>
#include <cpp11/protect.hpp>
#include <cpp11/strings.hpp>

#include "handle.h"

using velto::zarn;
using velto::detail::look_up_handle;

namespace {

constexpr std::uint64_t largest_int = 2147483647;
constexpr std::uint64_t largest_exact_double = std::uint64_t{1} << 53;
constexpr double two_to_64 = 18446744073709551616.0;

std::string_view bytes_of(SEXP element) {
  return {CHAR(element), static_cast<std::size_t>(LENGTH(element))};
}

// The elements of a character vector; reading them may materialise an
// ALTREP vector, which allocates.
const SEXP* elements_of(SEXP strings) {
  return cpp11::unwind_protect([&] { return STRING_PTR_RO(strings); });
}

// How many elements ahead the loops ask for a string: far enough for its
// cache miss to resolve while the elements between are worked on, near
// enough that it is still cached when its turn comes.
constexpr R_xlen_t lookahead = 12;

#if defined(__has_builtin)
#if __has_builtin(__builtin_prefetch)
#define ZARN_HAS_PREFETCH 1
#endif
#elif defined(__GNUC__)
#define ZARN_HAS_PREFETCH 1
#endif

// Asks for the cache lines of a string's header and of the bytes of a short
// string, which R keeps right after it. Only a hint: a string laid out
// otherwise costs time, never a wrong answer. Reading the string through
// R's accessors here would wait for the miss that this is meant to hide.
inline void prefetch_string(SEXP element) {
#ifdef ZARN_HAS_PREFETCH
  const char* at = reinterpret_cast<const char*>(element);
  __builtin_prefetch(at);
  __builtin_prefetch(at + 63);
#else
  static_cast<void>(element);
#endif
}

// Calls each(i) for i from 0 to n - 1. Given the elements' strings, it asks
// for the string `lookahead` elements ahead of each; nullptr asks for none.
// The loop is split in two rather than each prefetch guarded: g++ 12 at -O2
// drops a prefetch behind a guard.
template <typename Each>
void for_each_element(R_xlen_t n, const SEXP* strings, Each each) {
  R_xlen_t i = 0;
  if (strings != nullptr) {
    for (; i + lookahead < n; ++i) {
      prefetch_string(strings[i + lookahead]);
      each(i);
    }
  }
  for (; i < n; ++i) each(i);
}

// The strings made for recent keys (input strings or encoded values), in a
// direct-mapped table; a newer key takes the slot of an older one. It is
// read only where a string would otherwise be made, so even a large table
// costs little beside R's string cache; it is sized for `n` elements, up to
// 16384 slots. Every string kept here is also an element of the result being
// written, which protects it; keys that are strings are protected by the
// input.
template <typename Key>
class recent_strings {
 public:
  explicit recent_strings(R_xlen_t n) {
    while (bits_ < 14 && (R_xlen_t{1} << bits_) < n) ++bits_;
    slots_.reset(new slot[std::size_t{1} << bits_]);
  }

  SEXP find(Key key) const {
    const slot& s = slots_[index(key)];
    return s.string != nullptr && s.key == key ? s.string : nullptr;
  }

  void keep(Key key, SEXP string) { slots_[index(key)] = {key, string}; }

 private:
  struct slot {
    Key key{};
    SEXP string = nullptr;
  };

  std::size_t index(Key key) const {
    std::uint64_t h;
    if constexpr (std::is_pointer_v<Key>) {
      h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
    } else {
      h = static_cast<std::uint64_t>(key);
    }
    return static_cast<std::size_t>((h * 0x9E3779B97F4A7C15u) >> (64 - bits_));
  }

  int bits_ = 4;
  std::unique_ptr<slot[]> slots_;
};

bool values_are_integers(const zarn& z) { return z.max_encoded_value() <= largest_int; }

// A value vector of n elements, filled by value_at(i) through
// for_each_element with `strings`.
template <typename ValueAt>
cpp11::sexp value_vector(const zarn& z, R_xlen_t n, const SEXP* strings, ValueAt value_at) {
  if (values_are_integers(z)) {
    cpp11::writable::integers out(n);
    int* p = INTEGER(out);
    for_each_element(n, strings, [&](R_xlen_t i) { p[i] = static_cast<int>(value_at(i)); });
    return out;
  }
  cpp11::writable::doubles out(n);
  double* p = REAL(out);
  for_each_element(n, strings, [&](R_xlen_t i) { p[i] = static_cast<double>(value_at(i)); });
  return out;
}

// A character vector of n elements; element(i, buffer, capacity) gives each
// one's string or NA_STRING, writing text into a buffer of the zarn's
// maximum length plus one. The loop, for_each_element with `strings`, runs
// inside the one unwind protection.
template <typename Element>
cpp11::sexp text_vector(const zarn& z, R_xlen_t n, const SEXP* strings, Element element) {
  cpp11::writable::strings out(n);
  std::vector<char> buffer(z.max_length() + 1);
  SEXP result = out;
  char* const data = buffer.data();
  const std::size_t capacity = buffer.size();
  cpp11::unwind_protect([&] {
    for_each_element(n, strings, [&](R_xlen_t i) { SET_STRING_ELT(result, i, element(i, data, capacity)); });
    return R_NilValue;
  });
  return out;
}

SEXP new_string(const char* data, std::size_t length) {
  return Rf_mkCharLenCE(data, static_cast<int>(length), CE_UTF8);
}

// One element of `values` read as a number, or missing.
struct value_element {
  bool missing;
  double number;
};

class value_reader {
 public:
  value_reader(SEXP values, const std::string& name) : values_(values) {
    // Reading an ALTREP vector (such as 1:n) may expand it, which allocates.
    if (TYPEOF(values) == INTSXP) {
      integers_ = cpp11::unwind_protect([&] { return INTEGER_RO(values); });
    } else if (TYPEOF(values) == REALSXP) {
      doubles_ = cpp11::unwind_protect([&] { return REAL_RO(values); });
    } else {
      cpp11::stop("`%s` must be integer or double.", name.c_str());
    }
  }

  R_xlen_t size() const { return Rf_xlength(values_); }

  value_element operator[](R_xlen_t i) const {
    if (integers_ != nullptr)
      return {integers_[i] == NA_INTEGER, static_cast<double>(integers_[i])};
    return {std::isnan(doubles_[i]), doubles_[i]};
  }

 private:
  SEXP values_;
  const int* integers_ = nullptr;
  const double* doubles_ = nullptr;
};

// A checked element as an encoded value (missing elements give 0).
std::uint64_t to_value(value_element e) {
  return e.missing ? 0 : static_cast<std::uint64_t>(e.number);
}

std::string seventeen_digits(double number) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", number);
  return text;
}

// Stops at the first element that is not an encoded value of `z`, with the
// element's label and number in the message.
void check_values(const zarn& z, const value_reader& values, const std::string& name, bool allow_missing) {
  const double max = static_cast<double>(z.max_encoded_value());
  for (R_xlen_t i = 0; i < values.size(); ++i) {
    const value_element e = values[i];
    if (e.missing && allow_missing) continue;
    bool fails = e.missing || !std::isfinite(e.number) || e.number != std::trunc(e.number) || e.number < 0;
    // The rounded maximum only screens: values near it are compared exactly.
    if (!fails && e.number >= max)
      fails = e.number >= two_to_64 || static_cast<std::uint64_t>(e.number) > z.max_encoded_value();
    if (!fails) continue;

    const std::string label = name + "[" + std::to_string(i + 1) + "]";
    if (e.missing)
      cpp11::stop("%s is NA, but encoded values are never NA. Use 0 for text that is not valid.", label.c_str());
    const std::string number = seventeen_digits(e.number);
    if (!std::isfinite(e.number) || e.number != std::trunc(e.number))
      cpp11::stop("%s is %s, which is not a whole number.", label.c_str(), number.c_str());
    if (e.number < 0) cpp11::stop("%s is %s, which is negative.", label.c_str(), number.c_str());
    const std::string maximum = std::to_string(z.max_encoded_value());
    cpp11::stop("%s is %s, above the zarn's maximum encoded value of %s.", label.c_str(), number.c_str(),
                maximum.c_str());
  }
}

cpp11::sexp one_string(std::string_view text) {
  cpp11::writable::strings out(static_cast<R_xlen_t>(1));
  SEXP element = cpp11::safe[Rf_mkCharLenCE](text.data(), static_cast<int>(text.size()), CE_UTF8);
  SET_STRING_ELT(out, 0, element);
  return out;
}

}  // namespace

cpp11::sexp cpp_zarn_parse(cpp11::r_vector<cpp11::r_string> pattern) {
  using namespace cpp11::literals;
  SEXP strings = pattern;
  if (Rf_xlength(strings) == 0 || STRING_ELT(strings, 0) == NA_STRING)
    throw std::invalid_argument("The pattern is missing: give one string.");
  const std::string_view text = bytes_of(STRING_ELT(strings, 0));

  velto::zarn_error error;
  auto compiled = zarn::try_parse(text, &error);
  if (compiled) return cpp11::writable::list({"pointer"_nm = velto::detail::make_handle(*compiled)});

  const std::string summary = velto::zarn_format_error(error).what();
  return cpp11::writable::list({"code"_nm = error.code, "message"_nm = error.message,
                                "offset"_nm = static_cast<double>(error.offset),
                                "length"_nm = static_cast<double>(error.length), "summary"_nm = summary});
}

cpp11::sexp cpp_zarn_accepts(SEXP zarn, cpp11::r_vector<cpp11::r_string> text) {
  const auto& z = look_up_handle(zarn);
  const R_xlen_t n = Rf_xlength(text);
  const SEXP* in = elements_of(text);
  cpp11::writable::logicals out(n);
  int* p = LOGICAL(out);
  for_each_element(n, in, [&](R_xlen_t i) { p[i] = in[i] != NA_STRING && z.accepts(bytes_of(in[i])); });
  return out;
}

cpp11::sexp cpp_zarn_encode(SEXP zarn, cpp11::r_vector<cpp11::r_string> text) {
  const auto& z = look_up_handle(zarn);
  const R_xlen_t n = Rf_xlength(text);
  const SEXP* in = elements_of(text);
  return value_vector(z, n, in, [&](R_xlen_t i) -> std::uint64_t {
    return in[i] == NA_STRING ? 0 : z.encode(bytes_of(in[i]));
  });
}

cpp11::sexp cpp_zarn_canonical_form(SEXP zarn, cpp11::r_vector<cpp11::r_string> text) {
  const auto& z = look_up_handle(zarn);
  const R_xlen_t n = Rf_xlength(text);
  const SEXP* in = elements_of(text);
  recent_strings<SEXP> made(n);
  return text_vector(z, n, in, [&](R_xlen_t i, char* data, std::size_t capacity) {
    const SEXP element = in[i];
    std::size_t length = 0;
    if (element == NA_STRING || !z.try_canonical_form(bytes_of(element), data, capacity, length)) return NA_STRING;
    // Text already in canonical form keeps its string: accepted text is
    // ASCII, so the input's string is the one a new string would be.
    if (static_cast<std::size_t>(LENGTH(element)) == length && std::memcmp(CHAR(element), data, length) == 0)
      return element;
    if (const SEXP earlier = made.find(element)) return earlier;
    const SEXP result = new_string(data, length);
    made.keep(element, result);
    return result;
  });
}

cpp11::sexp cpp_zarn_decode(SEXP zarn, SEXP values, std::string name) {
  const auto& z = look_up_handle(zarn);
  const value_reader reader(values, name);
  check_values(z, reader, name, true);
  recent_strings<std::uint64_t> made(reader.size());
  return text_vector(z, reader.size(), nullptr, [&](R_xlen_t i, char* data, std::size_t capacity) {
    const std::uint64_t value = to_value(reader[i]);
    std::size_t length = 0;
    if (value == 0) return NA_STRING;
    if (const SEXP earlier = made.find(value)) return earlier;
    if (!z.try_decode(value, data, capacity, length)) return NA_STRING;
    const SEXP result = new_string(data, length);
    made.keep(value, result);
    return result;
  });
}

cpp11::sexp cpp_zarn_check_values(SEXP zarn, SEXP values, std::string name) {
  const auto& z = look_up_handle(zarn);
  const value_reader reader(values, name);
  check_values(z, reader, name, false);
  return value_vector(z, reader.size(), nullptr, [&](R_xlen_t i) { return to_value(reader[i]); });
}

cpp11::sexp cpp_zarn_compare(SEXP a, SEXP b, int budget) {
  if (budget < 1) budget = velto::zarn_default_comparison_budget;
  const auto& right = look_up_handle(b);
  const auto& left = look_up_handle(a);
  velto::zarn_comparison comparison;
  if (!zarn::try_compare(left, right, comparison, budget)) return R_NilValue;
  cpp11::writable::strings out({cpp11::r_string(velto::relationship_name(comparison.accepted_text)),
                                cpp11::r_string(velto::relationship_name(comparison.encoding)),
                                cpp11::r_string(velto::relationship_name(comparison.canonical_forms))});
  out.names() = {"accepted_text", "encoding", "canonical_forms"};
  return out;
}

double cpp_zarn_first_divergent_value(SEXP a, SEXP b) {
  const auto& right = look_up_handle(b);
  const auto& left = look_up_handle(a);
  return static_cast<double>(zarn::first_divergent_value(left, right));
}

std::string cpp_zarn_emit(SEXP zarn, int language, std::string name, int value_type, std::string margin,
                          std::string newline, std::string indent) {
  return cpp_zarn_emit_with_layout(zarn, language, std::move(name), value_type, std::move(margin),
                                   std::move(newline), std::move(indent), 0);
}

std::string cpp_zarn_emit_with_layout(SEXP zarn, int language, std::string name, int value_type, std::string margin,
                                      std::string newline, std::string indent, int layout) {
  const auto& z = look_up_handle(zarn);
  // Codes are kept to their low eight bits; wider codes, NA among them,
  // would otherwise alias a valid one.
  if (language < 0 || language > 255) throw std::invalid_argument("The language is not an output language.");
  if (layout < 0 || layout > 255)
    throw std::invalid_argument("The layout is not one of the layouts of generated code.");
  if (value_type < 0 || value_type > 255)
    throw std::invalid_argument("The value type is not one of the zarn value types.");
  return z.emit(static_cast<velto::output_language>(static_cast<std::uint8_t>(language)), name,
                static_cast<velto::zarn_value_type>(static_cast<std::uint8_t>(value_type)), margin, newline, indent,
                static_cast<velto::emit_layout>(static_cast<std::uint8_t>(layout)));
}

cpp11::sexp cpp_zarn_infer(cpp11::r_vector<cpp11::r_string> x, double max_outliers, SEXP unify) {
  using namespace cpp11::literals;
  if (TYPEOF(unify) != LGLSXP || Rf_xlength(unify) != 1 || LOGICAL_ELT(unify, 0) == NA_LOGICAL)
    throw std::invalid_argument("unify must be TRUE or FALSE.");
  velto::infer_options options;
  options.max_outliers = max_outliers;
  options.unify = LOGICAL_ELT(unify, 0) == 1;

  // Equal strings of one session are mostly one CHARSXP, so the column is
  // counted by string first and each distinct string handed over once, in
  // the order of its first element. An outlier is reported with the first
  // of its strings, so its encoding stays the input's.
  const R_xlen_t n = Rf_xlength(x);
  const SEXP* in = elements_of(x);
  std::unordered_map<SEXP, std::size_t> index_of;
  std::vector<std::pair<SEXP, std::uint64_t>> strings;
  std::uint64_t missing = 0;
  for (R_xlen_t i = 0; i < n; ++i) {
    const SEXP element = in[i];
    if (element == NA_STRING) {
      ++missing;
      continue;
    }
    const auto [at, added] = index_of.try_emplace(element, strings.size());
    if (added) strings.emplace_back(element, 0);
    ++strings[at->second].second;
  }
  velto::zarn_inferrer inferrer;
  std::unordered_map<std::string_view, SEXP> first_string;
  for (const auto& [element, count] : strings) {
    inferrer.add(bytes_of(element), count);
    first_string.try_emplace(bytes_of(element), element);
  }

  const std::optional<velto::inference> found = inferrer.infer(options);
  if (!found) return R_NilValue;
  velto::zarn_error error;
  const auto compiled = zarn::try_parse(found->pattern, &error);
  if (!compiled)
    throw std::runtime_error("The inferred pattern does not compile: " +
                             std::string(velto::zarn_format_error(error).what()));

  const auto outliers = static_cast<R_xlen_t>(found->outliers.size());
  cpp11::writable::strings outlier_texts(outliers);
  cpp11::writable::doubles outlier_counts(outliers);
  SEXP texts = outlier_texts;
  for (R_xlen_t i = 0; i < outliers; ++i) {
    const velto::inferred_outlier& outlier = found->outliers[static_cast<std::size_t>(i)];
    const auto seen = first_string.find(outlier.text);
    if (seen != first_string.end()) {
      SET_STRING_ELT(texts, i, seen->second);
    } else {
      SET_STRING_ELT(texts, i, cpp11::safe[new_string](outlier.text.data(), outlier.text.size()));
    }
    outlier_counts[i] = static_cast<double>(outlier.count);
  }
  return cpp11::writable::list(
      {"pattern"_nm = found->pattern, "pointer"_nm = velto::detail::make_handle(*compiled),
       "texts"_nm = static_cast<double>(found->texts), "distinct"_nm = static_cast<double>(found->distinct),
       "accepted"_nm = static_cast<double>(found->accepted), "missing"_nm = static_cast<double>(missing),
       "outliers"_nm = cpp11::writable::list({"text"_nm = outlier_texts, "count"_nm = outlier_counts})});
}

double cpp_zarn_max_encoded_value(SEXP zarn) {
  return static_cast<double>(look_up_handle(zarn).max_encoded_value());
}

std::string cpp_zarn_max_encoded_value_text(SEXP zarn) {
  return std::to_string(look_up_handle(zarn).max_encoded_value());
}

int cpp_zarn_max_length(SEXP zarn) { return static_cast<int>(look_up_handle(zarn).max_length()); }

int cpp_zarn_storage(SEXP zarn) {
  const std::uint64_t max = look_up_handle(zarn).max_encoded_value();
  if (max <= largest_int) return 0;
  return max <= largest_exact_double ? 1 : 2;
}

cpp11::sexp cpp_zarn_standard_pattern(cpp11::r_vector<cpp11::r_string> id,
                                      cpp11::r_vector<cpp11::r_string> variant) {
  SEXP ids = id;
  SEXP variants = variant;
  std::optional<zarn> found;
  if (Rf_xlength(ids) > 0 && Rf_xlength(variants) > 0 && STRING_ELT(ids, 0) != NA_STRING &&
      STRING_ELT(variants, 0) != NA_STRING)
    found = zarn::try_standard_zarn(bytes_of(STRING_ELT(ids, 0)), bytes_of(STRING_ELT(variants, 0)));
  if (!found) return cpp11::writable::strings({cpp11::r_string(NA_STRING)});
  return one_string(found->pattern());
}

cpp11::sexp cpp_zarn_all_standard_zarns() {
  using namespace cpp11::literals;
  const auto& table = zarn::all_standard_zarns();
  const auto n = static_cast<R_xlen_t>(table.size());
  cpp11::writable::strings ids(n), names(n), variants(n), patterns(n), notes(n);
  cpp11::unwind_protect([&] {
    for (R_xlen_t i = 0; i < n; ++i) {
      const auto& row = table[static_cast<std::size_t>(i)];
      const auto put = [i](SEXP column, std::string_view field) {
        SET_STRING_ELT(column, i, Rf_mkCharLenCE(field.data(), static_cast<int>(field.size()), CE_UTF8));
      };
      put(ids, row.id);
      put(names, row.name);
      put(variants, row.variant);
      put(patterns, row.pattern);
      put(notes, row.notes);
    }
    return R_NilValue;
  });
  return cpp11::writable::list({"id"_nm = ids, "name"_nm = names, "variant"_nm = variants,
                                "pattern"_nm = patterns, "notes"_nm = notes});
}

int cpp_zarn_default_budget() { return 200000; }

cpp11::r_string cpp_zarn_version() { return cpp11::r_string("0.15.0"); }
