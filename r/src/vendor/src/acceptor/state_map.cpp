// Acceptance on a state map: one walk from the start state, taking at each
// byte the transition whose set holds it; the same walk tells how far a
// refused text gets.
#include "acceptor/state_map.hpp"

#include <algorithm>
#include <vector>

namespace velto::detail {

namespace {

// The state that reads c from `from`, or null. A byte at or above 0x80 is
// in no set, so it finds no transition.
const state* step(const state* from, char c) noexcept {
  for (const transition& t : from->transitions)
    if (t.chars.contains(c)) return t.target;
  return nullptr;
}

}  // namespace

bool state_map::accepts(std::string_view text) const noexcept {
  const state* current = start;
  for (const char c : text) {
    current = step(current, c);
    if (current == nullptr) return false;
  }
  return current->accepting();
}

std::size_t state_map::viable_prefix_length(std::string_view text) const noexcept {
  const state* current = start;
  std::size_t read = 0;
  for (; read < text.size(); ++read) {
    current = step(current, text[read]);
    if (current == nullptr) break;
  }
  return read;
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
