// Acceptance on a state map: one walk from the start state, taking at each
// byte the transition whose set holds it.
#include "acceptor/state_map.hpp"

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

}  // namespace velto::detail
