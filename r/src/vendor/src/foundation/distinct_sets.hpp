// distinct_sets: appends character sets to a list, skipping any set the
// list already received from it.
//
// First sets are gathered from every child of a term, and the children of
// wide unions of overlapping terms repeat the same sets many times over.
// Splitting sets into minterm classes ignores a set met a second time (every
// class is then inside it or outside it already), so the repeats are
// dropped as they come: this keeps first sets as short as their distinct
// members instead of growing with the product of term sizes.
//
//   distinct_sets sets(out);       // appends to out
//   sets.add(ascii_char_set::single('a'));
//   sets.add_all(child->get_first_sets());
#pragma once

#include <cstddef>
#include <unordered_set>
#include <vector>

#include "foundation/ascii_char_set.hpp"

namespace velto::detail {

class distinct_sets {
 public:
  // Appends to `out`; sets already in `out` before this object are not
  // looked at.
  explicit distinct_sets(std::vector<ascii_char_set>& out) : out_(out), from_(out.size()) {}

  void add(ascii_char_set set);
  void add_all(const std::vector<ascii_char_set>& sets);

 private:
  std::vector<ascii_char_set>& out_;
  std::size_t from_;
  // Filled once the list is too long to search: short lists are scanned.
  std::unordered_set<ascii_char_set, ascii_char_set_hash> seen_;
};

}  // namespace velto::detail
