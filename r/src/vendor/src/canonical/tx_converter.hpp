// tx_converter: turns the syntax tree of a unifying pattern into its
// transducer term.
//
// Every element copies what it reads except the unified ones, which become
// `repl` terms: their subject as an rx term of the accepted language and
// their one rendering string.
#pragma once

#include "acceptor/rx_converter.hpp"
#include "acceptor/rx_factory.hpp"
#include "canonical/tx.hpp"
#include "canonical/tx_factory.hpp"
#include "front_end/ast.hpp"

namespace velto::detail {

class tx_converter {
 public:
  // Throws std::logic_error for a node kind it does not know and for a
  // unified element whose rendering is not one string (which W2 refuses).
  // With `memo`, the subjects' conversions are remembered there and reused.
  static tx const* convert(const ast& node, tx_factory& factory, rx_factory& subjects,
                           rx_conversions* memo = nullptr);
};

}  // namespace velto::detail
