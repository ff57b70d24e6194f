// Short builders for hand-written syntax trees in the acceptor tests, and
// the build of a state map from a tree through a fresh factory.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "acceptor/rx_converter.hpp"
#include "acceptor/rx_factory.hpp"
#include "acceptor/state_map.hpp"
#include "acceptor/state_map_builder.hpp"
#include "foundation/diagnostics.hpp"
#include "front_end/ast.hpp"

namespace velto::detail::trees {

inline ascii_char_set set_of(std::string_view members) {
  ascii_char_set s;
  for (const char c : members) s = s.union_with(ascii_char_set::single(c));
  return s;
}

inline ast_ptr empty() { return std::make_shared<ast_empty>(0); }
// One character of the listed members.
inline ast_ptr one_of(std::string_view members) { return std::make_shared<ast_chars>(0, set_of(members)); }
inline ast_ptr range(char first, char last) {
  return std::make_shared<ast_chars>(0, ascii_char_set::character_range(first, last));
}
inline ast_ptr seq(std::vector<ast_ptr> children) { return std::make_shared<ast_sequence>(0, std::move(children)); }
inline ast_ptr alt(std::vector<ast_ptr> children) { return std::make_shared<ast_alternation>(0, std::move(children)); }
inline ast_ptr opt(ast_ptr child) { return std::make_shared<ast_optional>(0, std::move(child)); }
inline ast_ptr rep(ast_ptr child, int min, int max) { return std::make_shared<ast_interval>(0, std::move(child), min, max); }
inline ast_ptr dec(std::uint64_t low, int low_digits, std::uint64_t high, int high_digits) {
  return std::make_shared<ast_decimal_range>(0, low, low_digits, high, high_digits);
}
// The literal text, one single-member set per character.
inline ast_ptr text(std::string_view s) {
  if (s.empty()) return empty();
  if (s.size() == 1) return one_of(s);
  std::vector<ast_ptr> children;
  for (const char c : s) children.push_back(one_of(std::string(1, c)));
  return seq(std::move(children));
}
// x!y, x!! and x!? as the parser builds them.
inline ast_ptr replace(ast_ptr subject, ast_ptr rendering) {
  return std::make_shared<ast_unified>(0, std::move(subject), std::move(rendering), form_replace);
}
inline ast_ptr keep(const ast_ptr& x) { return std::make_shared<ast_unified>(0, opt(x), x, form_keep); }
inline ast_ptr drop(const ast_ptr& x) { return std::make_shared<ast_unified>(0, opt(x), empty(), form_delete); }

// The state map of the tree's canonical (or accepted) language.
struct build_result {
  std::unique_ptr<state_map> map;
  std::optional<zarn_error> error;
};

inline build_result build(const ast& tree, bool canonical = true, int budget = state_budget) {
  rx_factory factory;
  build_result out;
  state_map_builder::try_build(rx_converter::convert(tree, factory, canonical), factory, out.map, out.error, budget);
  return out;
}

}  // namespace velto::detail::trees
