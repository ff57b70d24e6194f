// limit_patterns: see the header. The counts in the comments are what makes
// each pattern sit where its name says.
#include "limit_patterns.hpp"

namespace velto::detail {

std::string repeat(const std::string& unit, std::size_t times) {
  std::string out;
  out.reserve(unit.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += unit;
  return out;
}

std::string run(const std::string& element, int n) {
  std::string out = repeat(element + "{99}", static_cast<std::size_t>(n / 99));
  if (n % 99 != 0) out += element + "{" + std::to_string(n % 99) + "}";
  return out;
}

std::string around(const std::string& open, const std::string& core, const std::string& close, int levels) {
  return repeat(open, static_cast<std::size_t>(levels)) + core + repeat(close, static_cast<std::size_t>(levels));
}

std::string megabyte(const std::string& unit, const std::string& tail) {
  constexpr std::size_t size = std::size_t{1} << 20;
  return repeat(unit, (size - tail.size()) / unit.size()) + tail;
}

std::string chains() {
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz01";
  std::string out;
  for (const char c : letters) out += (out.empty() ? "" : "|") + std::string(1, c) + "{38}";
  return out;
}

std::vector<limit_pattern> budget_patterns() {
  return {
      // Derivative states of a state map.
      {"states/2000", chains(), ""},
      {"states/2001", chains() + "|22", "ZARN1048"},
      {"states/literal_1999", std::string(1999, 'a'), ""},
      {"states/literal_2000", std::string(2000, 'a'), "ZARN1048"},
      // Machine states plus reference depth: a copied letter, 1996 zeros and
      // a kept space need 1999 states and refer back one character; one
      // zero more needs 2000 states (as many as the maps and the check,
      // which pass) and the depth tips it over.
      {"machine/2000", "[ab]" + run("0", 1996) + " \\s!!", ""},
      {"machine/2001", "[ab]" + run("0", 1997) + " \\s!!", "ZARN1049"},
      // Pair states: the prefix makes two more pairs than machine states.
      {"pairs/2000", "(ab|a!ac)" + run("0", 1995), ""},
      {"pairs/2001", "(ab|a!ac)" + run("0", 1996), "ZARN1050"},
      // Output lengths.
      {"rendering/1999", "((a{37}){54}a)!!", ""},
      {"rendering/2000", "((a{40}){50})!!", "ZARN1047"},
      {"end_output/1999", "((a{37}){27})!!((b{37}){27}b)!!", ""},
      {"end_output/2000", "((a{40}){25})!!((b{40}){25})!!", "ZARN1051"},
  };
}

std::vector<limit_pattern> nesting_patterns() {
  return {
      {"optional_elements/1999", repeat("a?", 1999), ""},
      {"nesting/groups_1000", around("(a", "b", ")", 1000), ""},
      {"nesting/groups_1001", around("(a", "b", ")", 1001), "ZARN1063"},
      {"nesting/nullable_sequences_1000", around("(a?", "b", ")?", 1000), ""},
      {"nesting/folds_1000", repeat("\\Ca", 1000), ""},
      {"nesting/rendering_1000", "[ab]!" + around("(", "a", ")", 999), ""},
      {"nesting/optional_alternatives_1000", around("(a?(\\s!?|", "c", ")){0,2}", 500), "ZARN1050"},
  };
}

std::vector<limit_pattern> megabyte_patterns() {
  return {
      {"megabyte/literal", megabyte("a"), "ZARN1048"},
      {"megabyte/literal_after_unification", "\\s!!" + megabyte("a"), "ZARN1050"},
      {"megabyte/literal_folded", "\\C" + megabyte("a"), "ZARN1050"},
      {"megabyte/alternation", megabyte("ab|ba|", "cc"), ""},
      {"megabyte/alternation_of_unifications", megabyte("a!a|", "a"), ""},
      {"megabyte/nested_groups", megabyte("(", "a"), "ZARN1063"},
      {"megabyte/groups_999_deep", megabyte(around("(", "a", ")", 999)), ""},
      {"megabyte/optional_elements", megabyte("a?"), "ZARN1048"},
      {"megabyte/deleted_elements", megabyte("a!?"), "ZARN1050"},
      {"megabyte/kept_spaces", megabyte("\\s!!"), "ZARN1051"},
      {"megabyte/decimal_ranges", megabyte("#[0-99]"), "ZARN1048"},
  };
}

}  // namespace velto::detail
