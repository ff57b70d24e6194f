// The standard patterns: UK postcodes, Irish Eircodes, Dutch postcodes and
// flight designators in named variants, with their lookup and the messages
// for lookups that find nothing.
#include "compile/standard_table.hpp"

#include <string>
#include <vector>

namespace velto::detail {

// Holds the named patterns as rows keyed by id and variant, which both functions below scan from
// top to bottom. Lookup ignores ASCII case and returns a row; when it finds none, the caller can
// ask for a message listing the valid choices. Rows of one id must stay next to each other, or the
// message would list that id twice. Each id also needs a row named default, which an empty variant
// selects.
const standard_entry standard_table[standard_table_size] = {
    {"uk-postcode", "UK postcode", "default", "\\A\\A?\\9\\X? \\s!! \\9\\A\\A | GIR \\s!! 0AA",
     "*Accepts* a postcode with or without a separator space, e.g. `B1 1AA` or `B11AA`.\n"
     "*Prints* **with** a space, e.g. `B1 1AA`."},
    {"uk-postcode", "UK postcode", "padding-tolerant",
     "(\\A\\A\\9\\X|\\A\\A\\9\\s!?|\\A\\9\\X\\s!?|\\A\\9\\s!?\\s!?) \\s!! \\9\\A\\A | GIR \\s!?\\s!?\\s!! 0AA",
     "*Accepts* padding of spaces up to eight characters, e.g. `B1   1AA`, `B1 1AA` or `B11AA`.\n"
     "*Prints* as standard, i.e. with a single space, e.g. `B1 1AA`."},
    {"uk-postcode", "UK postcode", "padding-canonical",
     "(\\A\\A\\9\\X|\\A\\A\\9\\s!!|\\A\\9\\X\\s!!|\\A\\9\\s!!\\s!!) \\s!! \\9\\A\\A | GIR \\s!!\\s!!\\s!! 0AA",
     "*Accepts* padding of spaces up to eight characters, e.g. `B1   1AA`, `B1 1AA` or `B11AA`.\n"
     "*Prints* the padded version, e.g. `B1   1AA`. (Useful for writing *to* IT systems.)"},
    {"eircode", "Ireland Eircode", "default", "[AC-FHKNPRTV-Y]\\9[\\9AC-FHKNPRTV-Y] \\s!! [\\9AC-FHKNPRTV-Y]{4}",
     "*Accepts* an Eircode with or without a separator space, e.g. `A65 F4E2` or `A65F4E2`.\n"
     "*Prints* **with** a space, e.g. `A65 F4E2`."},
    {"eircode", "Ireland Eircode", "no-separator",
     "[AC-FHKNPRTV-Y]\\9[\\9AC-FHKNPRTV-Y] \\s!? [\\9AC-FHKNPRTV-Y]{4}",
     "*Accepts* an Eircode with or without a separator space, e.g. `A65 F4E2` or `A65F4E2`.\n"
     "*Prints* **without** a space, e.g. `A65F4E2`. (Useful for writing *to* IT systems.)"},
    {"nl-postcode", "Netherlands postcode", "default", "\\9\\9\\9\\9 \\s!! \\A\\A",
     "*Accepts* a postcode with or without a separator space, e.g. `1012 AB` or `1012AB`.\n"
     "*Prints* **with** a space, e.g. `1012 AB`."},
    {"nl-postcode", "Netherlands postcode", "no-separator", "\\9\\9\\9\\9 \\s!? \\A\\A",
     "*Accepts* a postcode with or without a separator space, e.g. `1012 AB` or `1012AB`.\n"
     "*Prints* **without** a space, e.g. `1012AB`. (Useful for writing *to* IT systems.)"},
    {"nl-postcode", "Netherlands postcode", "hyphen-tolerant", "\\9\\9\\9\\9 (\\s|\\-)?!(\\s) \\A\\A",
     "*Accepts* a postcode with or without a separator space, or with a hyphen as a separator, e.g. `1012 AB`, "
     "`1012-AB` or `1012AB`.\n"
     "*Prints* **with** a space, e.g. `1012 AB`."},
    {"flight-designator", "Flight designator", "default", "(\\A\\A|\\A\\9|\\9\\A) #[0!0!0!1-9999]",
     "*Accepts* a designator with or without leading zeros, e.g. `AC0861` or `AC861`.\n"
     "*Prints* **with** leading zeros, e.g. `AC0861`."},
    {"flight-designator", "Flight designator", "strict", "(\\A\\A|\\A\\9|\\9\\A) #[0001-9999]",
     "Four digits are always required, so `AC861` is treated as invalid."},
};

namespace {

// Changes only A to Z, whatever the locale, so 'Q' becomes 'q' while digits, hyphens and bytes
// outside ASCII stay as they are.
char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_key(std::string_view a, std::string_view b) {
  // Equal lengths are required before the loop, which indexes b with positions of a.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

// "a", "a and b", "a, b and c".
std::string join_list(const std::vector<std::string_view>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The last item is joined by "and", the others by a comma. With three items, i = 1 adds ", "
    // because 2 is not 3, and i = 2 adds " and "; a single item gets no separator.
    if (i > 0) out += i + 1 == items.size() ? " and " : ", ";
    out += items[i];
  }
  return out;
}

}  // namespace

const standard_entry* find_standard_entry(std::string_view id, std::string_view variant) noexcept {
  // An empty variant means the default one, so "UK-Postcode" with no variant finds the first row.
  // The pointer returned refers to the static table and must not be freed.
  if (variant.empty()) variant = "default";
  for (const standard_entry& row : standard_table)
    if (same_key(row.id, id) && same_key(row.variant, variant)) return &row;
  return nullptr;
}

// Meant for a pair that find_standard_entry did not find. It does not look for a matching variant
// itself, so for a pair that exists it would still report the variant as missing.
std::string missing_standard_message(std::string_view id, std::string_view variant) {
  std::vector<std::string_view> ids;
  std::vector<std::string_view> variants;
  // Keeps the table's own spelling of the id, so a request for "EIRCODE" is reported as 'eircode',
  // while an unknown id or variant is quoted as the caller wrote it.
  std::string_view spelled;
  for (const standard_entry& row : standard_table) {
    // Comparing with the last id alone is enough to drop repeats while the rows of an id are
    // adjacent: the ten rows give four ids.
    if (ids.empty() || ids.back() != row.id) ids.push_back(row.id);
    if (same_key(row.id, id)) {
      spelled = row.id;
      variants.push_back(row.variant);
    }
  }
  // No variants were gathered exactly when no row has this id, so the message lists ids. Otherwise
  // it lists the variants of that id, as in "default and no-separator" for eircode.
  if (variants.empty())
    return "There is no standard zarn '" + std::string(id) + "'. The standard zarns are " + join_list(ids) + ".";
  return "The standard zarn '" + std::string(spelled) + "' has no variant '" + std::string(variant) +
         "'. Its variants are " + join_list(variants) + ".";
}

}  // namespace velto::detail
