// rank_agreement: whether two state maps rank every string they share alike.
//
// Ranks are sums of contributions along a path, so two maps agree on a
// shared string exactly when the difference of their running sums is 0 at
// its end. The walk follows shared prefixes through pairs of states keeping
// that difference (an offset); a pair reached with two different offsets
// is a conflict, as any shared continuation from it gives one of the two
// prefixes different ranks.
#pragma once

#include <cstdint>

#include "acceptor/state_map.hpp"

namespace velto::detail {

// A signed difference of two ranks: a sign and a 64-bit magnitude, so any
// two values of 1 to 2^64 - 1 have one.
struct rank_offset {
  bool negative = false;
  std::uint64_t magnitude = 0;

  bool zero() const noexcept { return magnitude == 0; }
  // This offset plus `plus` minus `minus`.
  rank_offset shifted(std::uint64_t plus, std::uint64_t minus) const noexcept;

  friend bool operator==(rank_offset a, rank_offset b) noexcept {
    return a.magnitude == b.magnitude && (a.negative == b.negative || a.magnitude == 0);
  }
  friend bool operator!=(rank_offset a, rank_offset b) noexcept { return !(a == b); }
};

class rank_agreement {
 public:
  // The number of the state's strings that come before those that begin
  // with c through t: every earlier transition's width times its target's
  // count (the end transition counts once), plus t's characters below c
  // times t's target's count. t must be a transition of s.
  static std::uint64_t contribution(const state& s, const transition& t, char c) noexcept;

  // 0 when the maps rank every string they share alike, 1 when some shared
  // string has two ranks, 2 when undecided: either map overflowed, or more
  // than `budget` pairs of states would be needed.
  static int compare(const state_map& left, const state_map& right, int budget);
};

}  // namespace velto::detail
