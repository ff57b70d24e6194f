// alternative_layout: the texts of one alternative of the inferred pattern,
// cut into the same slots and gaps.
//
// A slot holds characters of one class: one position of a group's core, or,
// where groups that differ only in the lengths of their class runs merge, a
// whole run of varying length. A gap holds the separators before, between
// and after the slots. Every member text is its slots and gaps in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "infer/shape_grouper.hpp"

namespace velto::detail {

struct layout_member {
  std::uint64_t count = 0;
  std::vector<std::string> slots;
  std::vector<std::string> gaps;  // slots.size() + 1
};

struct alternative_layout {
  std::string slot_classes;  // per slot: '9', 'A', 'a' or 'X'
  std::vector<int> min_lengths;
  std::vector<int> max_lengths;
  std::vector<layout_member> members;  // in the groups' member order
  std::uint64_t count = 0;
};

class alternative_layouts {
 public:
  // One slot per core position.
  static alternative_layout of_group(const shape_group& group);
  // The classes of the key's runs ("9A9" for 12AB345) when the group may
  // merge with others of the same runs: no 'X' position and no separator
  // inside a run. Empty otherwise.
  static std::string merge_signature(const shape_group& group);
  // Groups of one merge signature as one layout: runs whose length is the
  // same in every group keep one slot per position, the others become one
  // slot of varying length.
  static alternative_layout of_merged(const std::vector<const shape_group*>& groups);
};

}  // namespace velto::detail
