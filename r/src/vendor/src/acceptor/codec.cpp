// The codec: ranks a text among the texts a state map accepts and turns a
// rank back into its text, each in one walk over the map.
#include "acceptor/codec.hpp"

namespace velto::detail {

std::uint64_t codec::encode(const state_map& map, std::string_view text) noexcept {
  std::uint64_t sum = 0;
  const state* current = map.start;
  for (const char c : text) {
    current = step(current, c, sum);
    if (current == nullptr) return 0;
  }
  if (!current->accepting()) return 0;
  return sum + 1;
}

int codec::decode(const state_map& map, std::uint64_t value, char* buffer) noexcept {
  if (value == 0 || value > map.start->count) return -1;
  std::uint64_t a = value;
  const state* current = map.start;
  int i = 0;
  while (!current->transitions.empty()) {
    const transition* chosen = nullptr;
    for (const transition& t : current->transitions) {
      if (t.chars.empty()) {
        if (a == 1) return i;
        a -= 1;
        continue;
      }
      // A product beyond 64 bits is certainly at least a; the check keeps
      // the choice right even on a map whose counts saturated.
      std::uint64_t covered;
      if (__builtin_mul_overflow(width(t), t.target->count, &covered) || covered >= a) {
        chosen = &t;
        break;
      }
      a -= covered;
    }
    if (chosen == nullptr) return -1;
    const std::uint64_t k = chosen->target->count;
    buffer[i++] = chosen->chars.at(static_cast<int>((a - 1) / k));
    a = (a - 1) % k + 1;
    current = chosen->target;
  }
  return i;
}

}  // namespace velto::detail
