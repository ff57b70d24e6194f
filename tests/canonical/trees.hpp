// Small builders of syntax trees for the canonicalisation tests, written to
// mirror what the parser builds for the pattern named beside each use.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "front_end/ast.hpp"

namespace velto::detail::trees {

inline ast_ptr set(ascii_char_set s) { return std::make_shared<ast_chars>(0, s); }
inline ast_ptr ch(char c) { return set(ascii_char_set::single(c)); }
inline ast_ptr digit() { return set(all_digits); }
inline ast_ptr upper() { return set(upper_letters); }
inline ast_ptr lower() { return set(lower_letters); }
inline ast_ptr space() { return ch(' '); }
inline ast_ptr nothing() { return std::make_shared<ast_empty>(0); }

inline ast_ptr seq(std::vector<ast_ptr> items) {
  if (items.size() == 1) return items.front();
  return std::make_shared<ast_sequence>(0, std::move(items));
}
inline ast_ptr alt(std::vector<ast_ptr> items) {
  if (items.size() == 1) return items.front();
  return std::make_shared<ast_alternation>(0, std::move(items));
}
// The characters of s one after the other; () when s is empty.
inline ast_ptr text(std::string_view s) {
  if (s.empty()) return nothing();
  std::vector<ast_ptr> items;
  for (char c : s) items.push_back(ch(c));
  return seq(std::move(items));
}
inline ast_ptr opt(ast_ptr x) { return std::make_shared<ast_optional>(0, std::move(x)); }
inline ast_ptr rep(ast_ptr x, int min, int max) { return std::make_shared<ast_interval>(0, std::move(x), min, max); }
inline ast_ptr rep(ast_ptr x, int n) { return rep(std::move(x), n, n); }
// x!y
inline ast_ptr replace(ast_ptr x, ast_ptr y) { return std::make_shared<ast_unified>(0, std::move(x), std::move(y), form_replace); }
// x!!
inline ast_ptr keep(const ast_ptr& x) { return std::make_shared<ast_unified>(0, opt(x), x, form_keep); }
// x!?
inline ast_ptr drop(const ast_ptr& x) { return std::make_shared<ast_unified>(0, opt(x), nothing(), form_delete); }
inline ast_ptr range(std::uint64_t low, int low_digits, std::uint64_t high, int high_digits) {
  return std::make_shared<ast_decimal_range>(0, low, low_digits, high, high_digits);
}

// #[0!0!0!1-9999]: per count of significant digits, the optional printed
// zeros that pad it to four digits, then the digits.
inline ast_ptr padded_to_four() {
  std::vector<ast_ptr> alternatives;
  const std::uint64_t lows[] = {1, 10, 100, 1000};
  const std::uint64_t highs[] = {9, 99, 999, 9999};
  for (int i = 1; i <= 4; ++i) {
    std::vector<ast_ptr> items;
    for (int j = 0; j < 4 - i; ++j) items.push_back(std::make_shared<ast_unified>(0, opt(ch('0')), ch('0'), form_keep));
    items.push_back(range(lows[i - 1], i, highs[i - 1], i));
    alternatives.push_back(seq(std::move(items)));
  }
  return alt(std::move(alternatives));
}

// \C or \c applied to one set: the non-letters, then per target letter a
// unified element accepting both cases and printing the target case.
inline ast_ptr fold_set(ascii_char_set s, bool to_upper) {
  std::vector<ast_ptr> alternatives;
  ascii_char_set others;
  ascii_char_set targets;
  for (int i = 0; i < s.size(); ++i) {
    const char c = s.at(i);
    const bool is_upper = c >= 'A' && c <= 'Z';
    const bool is_lower = c >= 'a' && c <= 'z';
    if (!is_upper && !is_lower) {
      others = others.union_with(ascii_char_set::single(c));
      continue;
    }
    const char u = is_upper ? c : static_cast<char>(c - 'a' + 'A');
    targets = targets.union_with(ascii_char_set::single(to_upper ? u : static_cast<char>(u - 'A' + 'a')));
  }
  if (!others.empty()) alternatives.push_back(set(others));
  for (int i = 0; i < targets.size(); ++i) {
    const char t = targets.at(i);
    const char other = t >= 'a' ? static_cast<char>(t - 'a' + 'A') : static_cast<char>(t - 'A' + 'a');
    alternatives.push_back(std::make_shared<ast_unified>(
        0, set(ascii_char_set::single(t).union_with(ascii_char_set::single(other))), ch(t), form_fold));
  }
  return alt(std::move(alternatives));
}

}  // namespace velto::detail::trees
