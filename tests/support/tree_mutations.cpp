// Tree mutations: collect the nodes outside unified elements, pick one, and
// rebuild the path above it around its replacement.
#include "support/tree_mutations.hpp"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace velto::detail {

namespace {

using path = std::vector<ast_ptr>;  // from the root down to the node

// Walks in preorder and records one path per node. `above` is a single stack shared by the whole
// recursion, so each push needs its matching pop, and each recorded path is a copy ending in the
// node itself.
void collect(const ast_ptr& node, path& above, std::vector<path>& out) {
  above.push_back(node);
  out.push_back(above);
  switch (node->kind) {
    case ast_kind::sequence:
      for (const ast_ptr& c : static_cast<const ast_sequence&>(*node).children) collect(c, above, out);
      break;
    case ast_kind::alternation:
      for (const ast_ptr& c : static_cast<const ast_alternation&>(*node).children) collect(c, above, out);
      break;
    case ast_kind::optional:
      collect(static_cast<const ast_optional&>(*node).child, above, out);
      break;
    case ast_kind::interval:
      collect(static_cast<const ast_interval&>(*node).child, above, out);
      break;
    // A unified element gets its own path but is not entered, so its subject and rendering can't
    // be picked separately.
    default:
      break;
  }
  above.pop_back();
}

// The parent with `from` (one of its children) replaced by `to`.
ast_ptr replace_child(const ast_ptr& parent, const ast_ptr& from, const ast_ptr& to) {
  const auto swap_in = [&](std::vector<ast_ptr> children) {
    // Compares pointers, not contents: an equal but distinct sibling stays, while a node shared
    // between two positions is replaced in both. The vector is a copy, so the original parent is
    // untouched.
    std::replace(children.begin(), children.end(), from, to);
    return children;
  };
  switch (parent->kind) {
    case ast_kind::sequence:
      return std::make_shared<ast_sequence>(0, swap_in(static_cast<const ast_sequence&>(*parent).children));
    case ast_kind::alternation:
      return std::make_shared<ast_alternation>(0, swap_in(static_cast<const ast_alternation&>(*parent).children));
    case ast_kind::optional:
      return std::make_shared<ast_optional>(0, to);
    // Only an interval can arrive here, because collect descends into no other kinds; the cast
    // depends on that.
    default: {
      const auto& i = static_cast<const ast_interval&>(*parent);
      return std::make_shared<ast_interval>(0, to, i.min, i.max);
    }
  }
}

ast_ptr single_char(char c) { return std::make_shared<ast_chars>(0, ascii_char_set::single(c)); }

ast_ptr other_case(char c) {
  if (c >= 'a' && c <= 'z') return single_char(static_cast<char>(c - 'a' + 'A'));
  if (c >= 'A' && c <= 'Z') return single_char(static_cast<char>(c - 'A' + 'a'));
  return single_char(c);
}

// The changed node, or null when the drawn change does not apply to it.
ast_ptr change(const ast_ptr& node, random_ast& generator) {
  // Draws 0 and 1 wrap the node whatever its kind; 2 and 3 go on to the edits specific to its
  // kind.
  switch (generator.below(4)) {
    case 0:
      return std::make_shared<ast_optional>(0, node);
    case 1: {
      std::vector<ast_ptr> children{node, generator.next()};
      if (generator.below(2) == 0) std::swap(children[0], children[1]);
      return std::make_shared<ast_alternation>(0, std::move(children));
    }
    default:
      break;
  }
  switch (node->kind) {
    case ast_kind::alternation: {
      std::vector<ast_ptr> children = static_cast<const ast_alternation&>(*node).children;
      if (generator.below(2) == 0) {
        std::rotate(children.begin(), children.begin() + 1, children.end());
        return std::make_shared<ast_alternation>(0, std::move(children));
      }
      children.erase(children.begin() + static_cast<std::ptrdiff_t>(generator.below(children.size())));
      // Dropping one side of a|b leaves the other bare rather than an alternation with a single
      // child.
      if (children.size() == 1) return children.front();
      return std::make_shared<ast_alternation>(0, std::move(children));
    }
    case ast_kind::chars: {
      const ascii_char_set set = static_cast<const ast_chars&>(*node).chars;
      // With one member, removing it would empty the set and unifying to it would change nothing.
      if (set.size() < 2) return nullptr;
      const char c = set.at(static_cast<int>(generator.below(static_cast<std::uint64_t>(set.size()))));
      if (generator.below(2) == 0) return std::make_shared<ast_unified>(0, node, single_char(c), form_replace);
      return std::make_shared<ast_chars>(0, set.minus(ascii_char_set::single(c)));
    }
    case ast_kind::unified: {
      const auto& u = static_cast<const ast_unified&>(*node);
      if (generator.below(3) == 0) return u.subject;
      if (u.form == form_keep)
        return std::make_shared<ast_unified>(0, u.subject, std::make_shared<ast_empty>(0), form_delete);
      // The cast relies on a form_delete subject being an optional; its child becomes the
      // rendering, while the subject stays the same in both directions.
      if (u.form == form_delete)
        return std::make_shared<ast_unified>(0, u.subject, static_cast<const ast_optional&>(*u.subject).child,
                                             form_keep);
      if (u.subject->kind != ast_kind::chars || u.rendering->kind != ast_kind::chars) return nullptr;
      const ascii_char_set members = static_cast<const ast_chars&>(*u.subject).chars;
      const char now = static_cast<const ast_chars&>(*u.rendering).chars.lowest();
      // A folded a becomes A and the reverse; a character that is not a letter comes back as it
      // was.
      if (u.form == form_fold) return std::make_shared<ast_unified>(0, u.subject, other_case(now), form_fold);
      const char c = members.at(static_cast<int>(generator.below(static_cast<std::uint64_t>(members.size()))));
      return std::make_shared<ast_unified>(0, u.subject, single_char(c), form_replace);
    }
    default:
      return nullptr;
  }
}

}  // namespace

ast_ptr mutate_tree(const ast_ptr& tree, random_ast& generator) {
  std::vector<path> nodes;
  path above;
  collect(tree, above, nodes);
  for (;;) {
    const path& chosen = nodes[generator.below(nodes.size())];
    ast_ptr replacement = change(chosen.back(), generator);
    // Draws a fresh node as well as a fresh change. The two wrapping changes suit any node, so no
    // tree can leave this loop without a usable draw.
    if (!replacement) continue;
    // Rebuilds from the bottom up, finding each old child by its original pointer. For a path
    // root, p, n, it rebuilds p around the replacement, then root around the new p; when the root
    // itself is chosen, nothing is rebuilt.
    for (std::size_t i = chosen.size() - 1; i > 0; --i) replacement = replace_child(chosen[i - 1], chosen[i], replacement);
    return replacement;
  }
}

}  // namespace velto::detail
