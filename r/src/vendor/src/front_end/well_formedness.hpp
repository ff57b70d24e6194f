// well_formedness: rules W1 (no unification inside another) and W2 (every
// rendering is one string its subject generates), checked on the tree.
#pragma once

#include <optional>

#include "foundation/diagnostics.hpp"
#include "front_end/ast.hpp"

namespace velto::detail {

class well_formedness {
 public:
  // W1 over the whole tree, then W2; every diagnostic has offset 0, length 0.
  static bool try_check(const ast& tree, std::optional<zarn_error>& error);
};

}  // namespace velto::detail
