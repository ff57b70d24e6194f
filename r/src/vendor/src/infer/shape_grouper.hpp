// shape_grouper: the column's texts clustered by the shape of their core.
//
// A text's key gives each core character its class: '9' for a digit, 'A'
// for a letter (when spellings unify, letters of either case; otherwise 'A'
// upper and 'a' lower case). Texts that differ only in their separators, or
// (when unifying) in the case of their letters, share a key and so a group.
// Where one length of core splits into many keys because some positions
// hold letters or digits in no fixed order (hexadecimal codes, check
// characters), those positions get the class 'X' until few keys are left.
// Groups of one length share their 'X' positions, so two groups never
// accept the same core.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "infer/text_shape.hpp"

namespace velto::detail {

struct column_text {
  text_shape shape;  // which views the text
  std::uint64_t count = 0;
  std::string_view text() const noexcept { return shape.text; }
};

struct shape_group {
  std::string key;
  std::vector<const column_text*> members;  // in the column's order, which nothing may depend on
  std::uint64_t count = 0;                  // the members' counts summed
};

class shape_grouper {
 public:
  // The groups, most frequent first, ties in key order. `texts` must outlive them.
  static std::vector<shape_group> group(const std::vector<column_text>& texts, bool unify);
};

}  // namespace velto::detail
