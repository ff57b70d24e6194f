// Rules W1 and W2 on the syntax tree: no unification inside another, and
// every rendering is exactly one string that its subject generates.
//
// Both rules walk the tree in pre-order (a node before its children; a
// unified node's subject before its rendering) and stop at the first failure.
// Their diagnostics belong to the pattern as a whole: offset 0, length 0.
#include "front_end/well_formedness.hpp"

#include <stdexcept>
#include <string>

#include "front_end/tree_walker.hpp"

namespace velto::detail {

namespace {

// Calls check on every node in pre-order until it returns false.
template <typename Check>
bool visit(const ast& node, const Check& check) {
  if (!check(node)) return false;
  switch (node.kind) {
    case ast_kind::empty:
    case ast_kind::chars:
    case ast_kind::decimal_range:
      return true;
    case ast_kind::sequence:
      for (const auto& child : static_cast<const ast_sequence&>(node).children)
        if (!visit(*child, check)) return false;
      return true;
    case ast_kind::alternation:
      for (const auto& child : static_cast<const ast_alternation&>(node).children)
        if (!visit(*child, check)) return false;
      return true;
    case ast_kind::optional:
      return visit(*static_cast<const ast_optional&>(node).child, check);
    case ast_kind::interval:
      return visit(*static_cast<const ast_interval&>(node).child, check);
    case ast_kind::unified: {
      const auto& unified = static_cast<const ast_unified&>(node);
      return visit(*unified.subject, check) && visit(*unified.rendering, check);
    }
  }
  throw std::logic_error("Unhandled node kind.");
}

bool fail(std::optional<zarn_error>& error, zarn_message message, std::string argument = {}) {
  error.emplace(message, 0, 0);
  error->argument = std::move(argument);
  return false;
}

// W1: neither side of a unification holds another one.
bool check_not_nested(const ast& node, std::optional<zarn_error>& error) {
  if (node.kind != ast_kind::unified) return true;
  const auto& unified = static_cast<const ast_unified&>(node);
  if (ast::contains_unified(*unified.subject) || ast::contains_unified(*unified.rendering))
    return fail(error, zarn_message::unification_nested);
  return true;
}

// W2: the rendering is one string, not too long, that the subject generates.
bool check_rendering(const ast& node, std::optional<zarn_error>& error) {
  if (node.kind != ast_kind::unified) return true;
  const auto& unified = static_cast<const ast_unified&>(node);
  std::string rendering;
  const int single = tree_walker::try_get_single_string(*unified.rendering, rendering);
  if (single == 2) return fail(error, zarn_message::string_too_long);
  if (single == 1)
    return fail(error, unified.form == form_keep ? zarn_message::keep_subject_not_single
                                                 : zarn_message::rendering_not_single);
  bool too_long = false;
  if (tree_walker::generates(*unified.subject, rendering, too_long)) return true;
  if (too_long) return fail(error, zarn_message::string_too_long);
  if (!rendering.empty()) return fail(error, zarn_message::rendering_not_generated, rendering);
  return fail(error, zarn_message::element_not_deletable);
}

}  // namespace

bool well_formedness::try_check(const ast& tree, std::optional<zarn_error>& error) {
  error.reset();
  if (!visit(tree, [&error](const ast& node) { return check_not_nested(node, error); })) return false;
  return visit(tree, [&error](const ast& node) { return check_rendering(node, error); });
}

}  // namespace velto::detail
