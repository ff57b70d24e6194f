// position_generaliser: the element written for one position of a shape,
// chosen in the lattice literal < set < class from what the column shows,
// and the decimal range that may replace a run of digit positions.
//
// A set is chosen over its class only when the data shows it closed: every
// member seen at least three times, and either a small part of the class or
// so many texts that a member the set lacks would have shown up. Otherwise
// the class, so that fresh values are accepted. Each choice also tells
// log2 of its number of values, the cost of one value under it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>
#include <optional>
#include <string>

namespace velto::detail {

// How often each character occurs at a position, one per distinct text.
using character_tally = std::array<std::uint64_t, 128>;

struct generalised_element {
  std::string text;          // an atom
  double log2_values = 0.0;  // log2 of the strings it stands for
};

class position_generaliser {
 public:
  // The element for characters of the key class ('9', 'A', 'a' or 'X'); with
  // `exact`, never wider than the characters seen. With `lone` the tally is
  // of one text seen once, which tells nothing of which characters are
  // fixed: its character gets its class.
  static generalised_element characters(const character_tally& tally, char key_class, bool exact, bool lone);
  // `characters` repeated min_length to max_length times.
  static generalised_element repeated(const character_tally& tally, char key_class, bool exact, bool lone,
                                      int min_length, int max_length);
  // A range #[low-high] of `width` digits for the values seen (`counts[v]`:
  // the number of distinct texts holding the value v), when the column shows it clearly
  // (every value of the range seen, many times more texts than values) and
  // it stands for fewer values than the positions' own elements, whose
  // values have log2 `positions_log2`.
  static std::optional<generalised_element> decimal_range(const std::vector<std::uint64_t>& counts, int width,
                                                          double positions_log2);
};

}  // namespace velto::detail
