// A stand-in for the minterms of first sets, owned by the acceptor, until
// its implementation arrives.
#include "acceptor/state_map_builder.hpp"

namespace velto::detail {

std::vector<ascii_char_set> state_map_builder::minterms(array_view<ascii_char_set> sets) {
  std::vector<ascii_char_set> out;
  minterms(sets, out);
  return out;
}

void state_map_builder::minterms(array_view<ascii_char_set> sets, std::vector<ascii_char_set>& out) {
  out.clear();
  ascii_char_set all;
  for (ascii_char_set s : sets) all = all.union_with(s);
  if (all.empty()) return;
  out.push_back(all);
  for (ascii_char_set s : sets) {
    if (out.size() == static_cast<std::size_t>(all.size())) break;
    const std::size_t n = out.size();
    for (std::size_t i = 0; i < n; ++i) {
      const ascii_char_set e = out[i];
      if (e.intersects(s) && !e.is_subset_of(s)) {
        out[i] = e.intersect(s);
        out.push_back(e.minus(s));
      }
    }
  }
}

}  // namespace velto::detail
