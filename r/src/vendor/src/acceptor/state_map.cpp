// Acceptance on a state map: one walk from the start state, taking at each
// byte the transition whose set holds it.
#include "acceptor/state_map.hpp"

#include <algorithm>
#include <vector>

namespace velto::detail {

bool state_map::accepts(std::string_view text) const noexcept {
  const state* current = start;
  for (const char c : text) {
    const state* next = nullptr;
    // A byte at or above 0x80 is in no set, so it finds no transition.
    for (const transition& t : current->transitions) {
      if (t.chars.contains(c)) {
        next = t.target;
        break;
      }
    }
    if (next == nullptr) return false;
    current = next;
  }
  return current->accepting();
}

// Targets have smaller indices, so one ascending pass sees every target
// before its sources.
std::size_t longest_text(const state_map& map) {
  std::vector<std::size_t> longest(map.states.size(), 0);
  for (const auto& s : map.states) {
    std::size_t& here = longest[static_cast<std::size_t>(s->index)];
    for (const transition& t : s->transitions)
      if (!t.chars.empty()) here = std::max(here, longest[static_cast<std::size_t>(t.target->index)] + 1);
  }
  return longest[static_cast<std::size_t>(map.start->index)];
}

}  // namespace velto::detail
