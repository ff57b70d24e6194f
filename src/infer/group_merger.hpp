// group_merger: which shape groups become one alternative.
//
// Groups with the same segments (alternative_layouts::segments) merge when
// every segment's length lies within one of the lengths already merged, the
// most frequent group first; so "A9 9AA" joins "A99 9AA", while a stray
// "12" does not join five-digit codes. A merged alternative also accepts
// the combinations of lengths between, so when those would overlap another
// alternative (which could make unification ambiguous) its groups stay
// apart. Alternatives of different clusters never accept the same core.
#pragma once

#include <cstdint>
#include <vector>

#include "infer/shape_grouper.hpp"

namespace velto::detail {

struct group_cluster {
  std::vector<const shape_group*> groups;  // most frequent first
  std::uint64_t count = 0;
};

class group_merger {
 public:
  // `groups` most frequent first; clusters most frequent first, ties in key order.
  static std::vector<group_cluster> clusters(const std::vector<const shape_group*>& groups);
};

}  // namespace velto::detail
