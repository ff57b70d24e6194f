// The syntax tree of a pattern.
//
// Eight node kinds describe every pattern once the parser has rewritten case
// folds and marked decimal ranges into unified elements. Nodes are held
// through shared pointers: the x!! form uses one node as both subject and
// rendering, and rewriting shares unchanged subtrees. Consumers dispatch on
// `kind`; the only virtual member is the destructor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/ascii_char_set.hpp"

namespace velto::detail {

enum class ast_kind : int {
  empty = 0,
  chars = 1,
  decimal_range = 2,
  sequence = 3,
  alternation = 4,
  optional = 5,
  interval = 6,
  unified = 7,
};

struct ast {
  std::size_t offset;  // pattern position where the node's text starts
  ast_kind kind;

  virtual ~ast() = default;

  // Whether the tree holds a unified node; looks through sequences,
  // alternations, optionals and intervals and stops at the first one.
  static bool contains_unified(const ast& node);

 protected:
  ast(ast_kind k, std::size_t off) : offset(off), kind(k) {}
  ast(const ast&) = default;
  ast& operator=(const ast&) = default;
};

using ast_ptr = std::shared_ptr<ast>;

// Generates only the empty string.
struct ast_empty final : ast {
  explicit ast_empty(std::size_t off) : ast(ast_kind::empty, off) {}
};

// One character of a non-empty set.
struct ast_chars final : ast {
  ascii_char_set chars;
  ast_chars(std::size_t off, ascii_char_set set) : ast(ast_kind::chars, off), chars(set) {}
};

// For each digit count i from low_digits to high_digits, the numbers written
// with exactly i digits from (i == low_digits ? low : 10^(i-1)) to
// (i == high_digits ? high : 10^i - 1).
struct ast_decimal_range final : ast {
  std::uint64_t low;
  int low_digits;
  std::uint64_t high;
  int high_digits;
  ast_decimal_range(std::size_t off, std::uint64_t lo, int lo_digits, std::uint64_t hi, int hi_digits)
      : ast(ast_kind::decimal_range, off), low(lo), low_digits(lo_digits), high(hi), high_digits(hi_digits) {}
};

// At least two children, in pattern order.
struct ast_sequence final : ast {
  std::vector<ast_ptr> children;
  ast_sequence(std::size_t off, std::vector<ast_ptr> items) : ast(ast_kind::sequence, off), children(std::move(items)) {}
};

// At least two alternatives, in pattern order.
struct ast_alternation final : ast {
  std::vector<ast_ptr> children;
  ast_alternation(std::size_t off, std::vector<ast_ptr> items)
      : ast(ast_kind::alternation, off), children(std::move(items)) {}
};

// The child or nothing.
struct ast_optional final : ast {
  ast_ptr child;
  ast_optional(std::size_t off, ast_ptr c) : ast(ast_kind::optional, off), child(std::move(c)) {}
};

// From min to max repetitions, 0 <= min <= max <= 99, max >= 1.
struct ast_interval final : ast {
  ast_ptr child;
  int min;
  int max;
  ast_interval(std::size_t off, ast_ptr c, int lo, int hi)
      : ast(ast_kind::interval, off), child(std::move(c)), min(lo), max(hi) {}
};

// How a unified element was written.
enum unified_form : int {
  form_replace = 0,  // x!y
  form_keep = 1,     // x!! (also a zero marked '!')
  form_delete = 2,   // x!? (also a zero marked '?')
  form_fold = 3,     // one letter of a case fold
};

// Accepts any string of the subject and prints the one string of the rendering.
struct ast_unified final : ast {
  ast_ptr subject;
  ast_ptr rendering;
  int form;
  ast_unified(std::size_t off, ast_ptr subj, ast_ptr rend, int f)
      : ast(ast_kind::unified, off), subject(std::move(subj)), rendering(std::move(rend)), form(f) {}
};

}  // namespace velto::detail
