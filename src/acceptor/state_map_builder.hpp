// state_map_builder: builds the minimal acyclic automaton of a term by
// exploring its derivatives, and splits first sets into character classes.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "acceptor/rx.hpp"
#include "acceptor/rx_factory.hpp"
#include "acceptor/state_map.hpp"
#include "foundation/array_view.hpp"
#include "foundation/ascii_char_set.hpp"
#include "foundation/diagnostics.hpp"

namespace velto::detail {

class state_map_builder {
 public:
  static bool try_build(rx const* term, rx_factory& factory, std::unique_ptr<state_map>& result,
                        std::optional<zarn_error>& error, int budget);

  // Disjoint, non-empty classes covering the union of the sets.
  static std::vector<ascii_char_set> minterms(array_view<ascii_char_set> sets);
  static void minterms(array_view<ascii_char_set> sets, std::vector<ascii_char_set>& out);
};

}  // namespace velto::detail
