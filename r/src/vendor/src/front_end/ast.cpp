// Queries on the syntax tree that every later stage shares.
#include "front_end/ast.hpp"

#include <stdexcept>

namespace velto::detail {

// Searches a syntax tree depth first by recursion. The kind field alone selects each static_cast,
// so it must agree with the node's real type.
bool ast::contains_unified(const ast& node) {
  switch (node.kind) {
    case ast_kind::unified:
      return true;
    case ast_kind::sequence:
      for (const auto& child : static_cast<const ast_sequence&>(node).children)
        if (contains_unified(*child)) return true;
      return false;
    case ast_kind::alternation:
      for (const auto& child : static_cast<const ast_alternation&>(node).children)
        if (contains_unified(*child)) return true;
      return false;
    case ast_kind::optional:
      return contains_unified(*static_cast<const ast_optional&>(node).child);
    case ast_kind::interval:
      return contains_unified(*static_cast<const ast_interval&>(node).child);
    case ast_kind::empty:
    case ast_kind::chars:
    case ast_kind::decimal_range:
      return false;
  }
  // Every case above returns, so only a kind outside the listed enumerators gets here. With no
  // default label, compilers can warn when a new kind is left out.
  throw std::logic_error("Unhandled node kind.");
}

}  // namespace velto::detail
