// random_ast: a seeded generator of small syntax trees for comparing the
// engines against the reference model (reference_language.hpp).
//
// Trees are built over a small alphabet (a, b, their upper cases, a few
// digits and, rarely, characters that must be escaped in pattern text) and
// use every node kind: the empty element, character sets of one and of
// several members, decimal ranges (small bounds, leading zeros, one to three
// digit counts), sequences, alternations, optionals and intervals (small
// bounds, max >= 1). With `unified` set they also hold unified nodes of
// every form, shaped as the parser builds them, never one inside another:
//   form 0  x!y  subject any tree, rendering a tree of exactly one string
//                that the subject generates;
//   form 1  x!!  subject ast_optional of x, rendering the same node x, where
//                x generates exactly one string;
//   form 2  x!?  subject ast_optional of x, rendering ast_empty;
//   form 3  a case-folded letter: subject {t, T}, rendering {t} or {T}.
// Every tree passes the well-formedness rules, and its relation has at most
// `max_texts` pairs (larger draws are discarded and drawn again). Whether
// unification is single valued is left to chance; the reference reports it.
//
// The same seed and options give the same trees on every platform.
//
//   random_ast generator(42, {/*unified=*/true});
//   for (int i = 0; i < 1000; ++i) { ast_ptr tree = generator.next(); ... }
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "front_end/ast.hpp"

namespace velto::detail {

struct random_ast_options {
  bool unified = false;          // also generate unified nodes
  int max_depth = 3;             // levels of compound nodes above the leaves
  std::size_t max_texts = 2000;  // largest relation (pairs) of a tree kept
};

class random_ast {
 public:
  explicit random_ast(std::uint64_t seed, random_ast_options options = {});

  // The next tree of the sequence.
  ast_ptr next();

  // A number from 0 to n - 1 (n > 0) from the generator's own sequence, for
  // tests that want to vary other inputs along with the trees.
  std::uint64_t below(std::uint64_t n);

 private:
  ast_ptr node(int depth, bool unified_allowed);
  ast_ptr leaf();
  ast_ptr chars();
  ast_ptr decimal_range();
  ast_ptr unified(int depth);
  ast_ptr single_string(int depth);
  static ast_ptr literal(const std::string& text);
  std::uint64_t draw();

  random_ast_options options_;
  std::uint64_t state_;
};

}  // namespace velto::detail
