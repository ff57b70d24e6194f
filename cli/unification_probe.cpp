// Parses the pattern again with the internal parser and looks for a unified
// node in its tree.
#include "unification_probe.hpp"

#include <memory>
#include <optional>

#include "front_end/ast.hpp"
#include "front_end/parser.hpp"

namespace velto::detail {

bool pattern_unifies(std::string_view pattern) {
  std::shared_ptr<ast> tree;
  std::optional<zarn_error> error;
  return try_parse(pattern, tree, error) && ast::contains_unified(*tree);
}

}  // namespace velto::detail
