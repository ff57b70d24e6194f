// tree_mutations: small seeded edits of a syntax tree, so that two patterns
// compared in tests are often related rather than incomparable.
//
// One node outside every unified element is picked and changed in one of
// these ways, sharing the rest of the tree:
//   - the alternatives of an alternation rotated (same language);
//   - an alternative dropped (a sublanguage, often);
//   - the node made optional, or put in an alternation with another tree
//     (a superlanguage, often);
//   - a set of several characters unified to one of them, or a member
//     dropped from it;
//   - a unified element given another rendering (another member of a set,
//     the other case of a folded letter, x!! turned into x!? and back), or
//     replaced by its subject (the same accepted texts, other values).
// The result may break a well-formedness rule; callers compile its printed
// text and skip the trees the compiler refuses.
//
//   ast_ptr right = mutate_tree(left, generator);
#pragma once

#include "front_end/ast.hpp"
#include "support/random_ast.hpp"

namespace velto::detail {

// `generator` supplies the choices and the trees that are added.
ast_ptr mutate_tree(const ast_ptr& tree, random_ast& generator);

}  // namespace velto::detail
