// tx_machine_builder: determinises a transducer term into a canonicalising
// machine by output-delaying subset construction.
//
// A builder state is a set of configurations, each a term with the output
// it has produced but that cannot be written yet because other
// configurations may still produce something else. Each transition writes
// the longest output all configurations agree on and keeps the rest pending;
// copies of input characters are held as references, so a class of many
// characters needs one transition.
#pragma once

#include <memory>
#include <optional>

#include "canonical/tx.hpp"
#include "canonical/tx_factory.hpp"
#include "canonical/tx_machine.hpp"
#include "foundation/diagnostics.hpp"

namespace velto::detail {

class tx_machine_builder {
 public:
  // On success the merged machine, `error` emptied and true; otherwise
  // `machine` empty, one diagnostic (ZARN1044 or ZARN1049, offset 0,
  // length 0) and false. `machine` is emptied on entry.
  static bool try_build(tx const* term, tx_factory& factory, std::unique_ptr<tx_machine>& machine,
                        std::optional<zarn_error>& error, int budget);
};

}  // namespace velto::detail
