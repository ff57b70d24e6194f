// The compiler pipeline: every stage in its fixed order, the first failure
// ending the call with its one diagnostic.
//
// The term factories live only for one call; the compilation keeps the
// machines, the tree and the pattern.
#include "compile/compiler.hpp"

#include <string>

#include "acceptor/rx_converter.hpp"
#include "acceptor/rx_factory.hpp"
#include "acceptor/state_map_builder.hpp"
#include "canonical/tx_converter.hpp"
#include "canonical/tx_factory.hpp"
#include "canonical/tx_machine_builder.hpp"
#include "canonical/w3_checker.hpp"
#include "front_end/parser.hpp"
#include "front_end/well_formedness.hpp"

namespace velto::detail {

// Turns a pattern into a compilation by parsing and checking it, then building its machines; a
// stage that fails leaves its diagnostic in error and result empty. The tree, the term factory and
// the conversions are passed from stage to stage. Only a tree that unifies text takes the
// transducer path, which adds the W3 check, the accept map and the canonicaliser.
bool compiler::try_compile(std::string_view pattern, std::unique_ptr<compilation>& result,
                           std::optional<zarn_error>& error) {
  result.reset();
  std::shared_ptr<ast> tree;
  if (!try_parse(pattern, tree, error)) return false;
  if (!well_formedness::try_check(*tree, error)) return false;

  rx_factory terms;
  rx_conversions conversions;
  const bool unifies = ast::contains_unified(*tree);
  std::unique_ptr<tx_factory> transducers;
  tx const* transducer = nullptr;
  if (unifies) {
    transducers = std::make_unique<tx_factory>(terms);
    transducer = tx_converter::convert(*tree, *transducers, terms, &conversions);
    // The machine builder below must be given this same factory to find the derivatives taken here
    // in its cache.
    if (!w3_checker::try_check(transducer, *transducers, error, state_budget)) return false;
  }

  std::unique_ptr<state_map> canonical_map;
  if (!state_map_builder::try_build(rx_converter::convert(*tree, terms, true, &conversions), terms, canonical_map, error,
                                    state_budget))
    return false;
  // A build can succeed with overflowed counts, so the flag needs its own test. The accept map
  // gets none because it decides acceptance only and is not used for ranking.
  if (canonical_map->overflow) {
    error.emplace(zarn_message::too_many_values, 0, 0);
    return false;
  }

  std::unique_ptr<state_map> accept_map;
  std::unique_ptr<tx_machine> canonicaliser;
  if (unifies) {
    if (!state_map_builder::try_build(rx_converter::convert(*tree, terms, false, &conversions), terms, accept_map, error,
                                      state_budget))
      return false;
    if (!tx_machine_builder::try_build(transducer, *transducers, canonicaliser, error, state_budget)) return false;
  }

  // The tree is given away only here, after the last conversion that reads it.
  result = std::make_unique<compilation>(std::string(pattern), std::move(tree), std::move(accept_map),
                                         std::move(canonical_map), std::move(canonicaliser));
  error.reset();
  return true;
}

}  // namespace velto::detail
