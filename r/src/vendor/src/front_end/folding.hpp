// folding: rewrites the part of a group governed by a case fold (\C, \c) into
// unified elements that accept either case and print the target case.
#pragma once

#include <memory>

#include "front_end/ast.hpp"

namespace velto::detail {

class folding {
 public:
  // Builds new nodes and never changes the ones given; unchanged subtrees are
  // shared. `upper` is true for \C and false for \c.
  static std::shared_ptr<ast> apply(const std::shared_ptr<ast>& node, bool upper);
};

}  // namespace velto::detail
