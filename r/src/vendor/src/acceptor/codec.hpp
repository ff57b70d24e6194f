// codec: ranks accepted texts to 1..count and unranks values back.
//
// The order at a state: the empty continuation first when the state accepts,
// then the transitions in stored order, and within a transition its
// characters ascending, each followed by the target's continuations.
#pragma once

#include <cstdint>
#include <string_view>

#include "acceptor/state_map.hpp"

namespace velto::detail {

class codec {
 public:
  // The value of the text, or 0 when the map does not accept it.
  static std::uint64_t encode(const state_map& map, std::string_view text) noexcept;
  // Writes the text of the value (no NUL) and returns its length, or -1 for
  // 0 or a value above the start count. The buffer must hold the longest text.
  static int decode(const state_map& map, std::uint64_t value, char* buffer) noexcept;

  // One step of encode: the state after c, adding to `rank` what the
  // transitions before c's and the characters below c in it contribute;
  // null when the state has no transition on c.
  static const state* step(const state* from, char c, std::uint64_t& rank) noexcept {
    for (const transition& t : from->transitions) {
      if (t.chars.contains(c)) {
        rank += static_cast<std::uint64_t>(t.chars.count_below(c)) * t.target->count;
        return t.target;
      }
      rank += width(t) * t.target->count;
    }
    return nullptr;
  }
  // The number of characters that take a transition; the end transition
  // counts once.
  static std::uint64_t width(const transition& t) noexcept {
    return t.chars.empty() ? 1 : static_cast<std::uint64_t>(t.chars.size());
  }
};

}  // namespace velto::detail
