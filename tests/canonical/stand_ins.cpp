// Stand-ins for two operations owned by other subsystems that this suite
// needs before their implementations arrive: the minterms of first sets and
// the single string of a syntax-tree node.
#include <string>

#include "acceptor/state_map_builder.hpp"
#include "front_end/tree_walker.hpp"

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

namespace {

int single_string(const ast& node, std::string& out) {
  constexpr std::size_t limit = 2000;
  switch (node.kind) {
    case ast_kind::empty:
      return 0;
    case ast_kind::chars: {
      const auto& set = static_cast<const ast_chars&>(node).chars;
      if (set.size() != 1) return 1;
      out.push_back(set.lowest());
      return out.size() >= limit ? 2 : 0;
    }
    case ast_kind::decimal_range: {
      const auto& r = static_cast<const ast_decimal_range&>(node);
      if (r.low != r.high || r.low_digits != r.high_digits) return 1;
      std::string digits = std::to_string(r.low);
      out.append(static_cast<std::size_t>(r.low_digits) - std::min(digits.size(), static_cast<std::size_t>(r.low_digits)), '0');
      out += digits;
      return out.size() >= limit ? 2 : 0;
    }
    case ast_kind::sequence:
      for (const auto& child : static_cast<const ast_sequence&>(node).children) {
        const int r = single_string(*child, out);
        if (r != 0) return r;
      }
      return 0;
    case ast_kind::alternation: {
      std::string common;
      bool first = true;
      for (const auto& child : static_cast<const ast_alternation&>(node).children) {
        std::string s;
        const int r = single_string(*child, s);
        if (r != 0) return r;
        if (!first && s != common) return 1;
        common = s;
        first = false;
      }
      out += common;
      return out.size() >= limit ? 2 : 0;
    }
    case ast_kind::optional: {
      std::string s;
      const int r = single_string(*static_cast<const ast_optional&>(node).child, s);
      if (r != 0) return r;
      return s.empty() ? 0 : 1;
    }
    case ast_kind::interval: {
      const auto& i = static_cast<const ast_interval&>(node);
      std::string s;
      const int r = single_string(*i.child, s);
      if (r != 0) return r;
      if (s.empty()) return 0;
      if (i.min != i.max) return 1;
      if (s.size() * static_cast<std::size_t>(i.min) >= limit) return 2;
      for (int k = 0; k < i.min; ++k) out += s;
      return out.size() >= limit ? 2 : 0;
    }
    case ast_kind::unified:
      return single_string(*static_cast<const ast_unified&>(node).subject, out);
  }
  return 1;
}

}  // namespace

int tree_walker::try_get_single_string(const ast& node, std::string& out) {
  out.clear();
  const int r = single_string(node, out);
  if (r != 0) out.clear();
  return r;
}

}  // namespace velto::detail
