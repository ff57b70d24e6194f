// w3_checker: proves that text unification is single valued (rule W3): no
// accepted text has two different canonical forms.
//
// The check runs two copies of the transducer side by side over every input
// both can read, tracking how far the output of one is ahead of the other,
// and fails as soon as both can end the same input with different outputs.
// A failure caused by a concrete input names it as the witness.
#pragma once

#include <optional>

#include "acceptor/rx_factory.hpp"
#include "canonical/tx.hpp"
#include "canonical/tx_factory.hpp"
#include "foundation/diagnostics.hpp"
#include "front_end/ast.hpp"

namespace velto::detail {

class w3_checker {
 public:
  // True with `error` emptied when unification is single valued; otherwise
  // false with ZARN1045 (the witness as argument), ZARN1050 or ZARN1051, all
  // with offset 0 and length 0. The derivatives taken stay in the factory's
  // cache for the machine builder.
  static bool try_check(tx const* term, tx_factory& factory, std::optional<zarn_error>& error, int budget);
  // True at once for a tree without unification; otherwise converts the
  // tree with a fresh tx_factory on `factory` and checks its term.
  static bool try_check(const ast& tree, rx_factory& factory, std::optional<zarn_error>& error, int budget);
};

}  // namespace velto::detail
