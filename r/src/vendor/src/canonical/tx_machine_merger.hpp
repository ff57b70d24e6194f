// tx_machine_merger: reduces a canonicalising machine to the unique smallest
// equivalent one, in which no two states have the same end output and the
// same transitions.
#pragma once

#include <memory>

#include "canonical/tx_machine.hpp"

namespace velto::detail {

class tx_machine_merger {
 public:
  // States are renumbered in post-order from the start, so every transition
  // leads to a smaller id; unreachable states are dropped. The argument is
  // left unchanged; its states' ids are their indexes, as tx_machine
  // requires.
  static std::unique_ptr<tx_machine> merge(const tx_machine& machine);
};

}  // namespace velto::detail
