// The regular expressions of the standard patterns, one per table row.
#include "standard_regex.hpp"

namespace velto::detail {

namespace {

struct regex_row {
  std::string_view id;
  std::string_view variant;
  std::string_view regex;
};

// Separators the patterns make optional (\s!!, \s!?) become " ?"; a space
// the padded variants allow up to three times becomes " ? ? ?".
constexpr regex_row rows[] = {
    {"uk-postcode", "default", "(?:[A-Z][A-Z]?[0-9][0-9A-Z]? ?[0-9][A-Z]{2}|GIR ?0AA)"},
    {"uk-postcode", "padding-tolerant",
     "(?:(?:[A-Z]{2}[0-9][0-9A-Z]|[A-Z]{2}[0-9] ?|[A-Z][0-9][0-9A-Z] ?|[A-Z][0-9] ? ?) ?[0-9][A-Z]{2}"
     "|GIR ? ? ?0AA)"},
    {"uk-postcode", "padding-canonical",
     "(?:(?:[A-Z]{2}[0-9][0-9A-Z]|[A-Z]{2}[0-9] ?|[A-Z][0-9][0-9A-Z] ?|[A-Z][0-9] ? ?) ?[0-9][A-Z]{2}"
     "|GIR ? ? ?0AA)"},
    {"eircode", "default", "[AC-FHKNPRTV-Y][0-9][0-9AC-FHKNPRTV-Y] ?[0-9AC-FHKNPRTV-Y]{4}"},
    {"eircode", "no-separator", "[AC-FHKNPRTV-Y][0-9][0-9AC-FHKNPRTV-Y] ?[0-9AC-FHKNPRTV-Y]{4}"},
    {"nl-postcode", "default", "[0-9]{4} ?[A-Z]{2}"},
    {"nl-postcode", "no-separator", "[0-9]{4} ?[A-Z]{2}"},
    {"nl-postcode", "hyphen-tolerant", "[0-9]{4}[ -]?[A-Z]{2}"},
    // Numbers 1 to 9999 written with up to four digits, leading zeros optional.
    {"flight-designator", "default",
     "(?:[A-Z]{2}|[A-Z][0-9]|[0-9][A-Z])(?:0{0,3}[1-9]|0{0,2}[1-9][0-9]|0?[1-9][0-9]{2}|[1-9][0-9]{3})"},
    // Exactly four digits, 0001 to 9999.
    {"flight-designator", "strict",
     "(?:[A-Z]{2}|[A-Z][0-9]|[0-9][A-Z])(?:000[1-9]|00[1-9][0-9]|0[1-9][0-9]{2}|[1-9][0-9]{3})"},
};

}  // namespace

std::string_view standard_regex(std::string_view id, std::string_view variant) noexcept {
  for (const regex_row& row : rows)
    if (row.id == id && row.variant == variant) return row.regex;
  return {};
}

}  // namespace velto::detail
