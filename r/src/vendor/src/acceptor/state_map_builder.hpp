// state_map_builder: explores the derivatives of a term breadth first and
// builds its minimal state map, numbering states by height and then by order
// of discovery.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "acceptor/rx.hpp"
#include "acceptor/rx_factory.hpp"
#include "acceptor/state_map.hpp"
#include "foundation/array_view.hpp"
#include "foundation/diagnostics.hpp"

namespace velto::detail {

class state_map_builder {
 public:
  // Disjoint, non-empty classes covering the union of the sets, in the order
  // of the refinement: [U], then each set splits every entry it cuts in place,
  // appending the remainder.
  static std::vector<ascii_char_set> minterms(array_view<ascii_char_set> sets);
  static void minterms(array_view<ascii_char_set> sets, std::vector<ascii_char_set>& out);

  // Fails with ZARN1048 (offset 0, length 0) when more than `budget`
  // distinct derivative terms are discovered.
  static bool try_build(rx const* term, rx_factory& factory, std::unique_ptr<state_map>& result,
                        std::optional<zarn_error>& error, int budget);
};

}  // namespace velto::detail
