// Conversion of syntax trees into transducer terms.
//
// A decimal range is converted by the acceptor's converter and its rx term
// copied shape for shape, so that its digits are copied like any other
// characters.
#include "canonical/tx_converter.hpp"

#include <stdexcept>
#include <string>
#include <vector>

#include "acceptor/rx_converter.hpp"
#include "front_end/tree_walker.hpp"

namespace velto::detail {

namespace {

// Rebuilds the term bottom-up, children before their parent. An rx subterm that occurs twice is
// walked twice, but interning in the factory returns the same tx for both.
tx const* copy(rx const* term, tx_factory& factory) {
  switch (term->kind) {
    case rx_kind::empty:
      return factory.empty();
    case rx_kind::epsilon:
      return factory.epsilon();
    case rx_kind::chars:
      return factory.chars(term->chars);
    case rx_kind::concat:
    case rx_kind::union_: {
      std::vector<tx const*> parts;
      parts.reserve(term->children.size());
      // The children are copied in their order because new terms take ascending ids, and union_
      // sorts its children by id.
      for (rx const* child : term->children) parts.push_back(copy(child, factory));
      return term->kind == rx_kind::concat ? factory.concat(parts) : factory.union_(parts);
    }
    case rx_kind::interval:
      return factory.interval(copy(term->children.front(), factory), term->min, term->max);
  }
  throw std::logic_error("Unhandled rx kind.");
}

}  // namespace

// `subjects` must be the rx_factory that `factory` was constructed with: tx_factory takes
// derivatives of the repl subjects there and recognises the empty term by its address.
tx const* tx_converter::convert(const ast& node, tx_factory& factory, rx_factory& subjects, rx_conversions* memo) {
  switch (node.kind) {
    case ast_kind::empty:
      // An empty node reads nothing and succeeds, so it becomes epsilon; the factory's empty()
      // matches no text and would wipe out any sequence containing it.
      return factory.epsilon();
    case ast_kind::chars:
      return factory.chars(static_cast<const ast_chars&>(node).chars);
    case ast_kind::decimal_range:
      return copy(rx_converter::convert(node, subjects, false, memo), factory);
    case ast_kind::sequence: {
      std::vector<tx const*> parts;
      for (const auto& child : static_cast<const ast_sequence&>(node).children)
        parts.push_back(convert(*child, factory, subjects, memo));
      return factory.concat(parts);
    }
    case ast_kind::alternation: {
      std::vector<tx const*> parts;
      for (const auto& child : static_cast<const ast_alternation&>(node).children)
        parts.push_back(convert(*child, factory, subjects, memo));
      return factory.union_(parts);
    }
    case ast_kind::optional: {
      tx const* child = convert(*static_cast<const ast_optional&>(node).child, factory, subjects, memo);
      // Leaving the element out prints nothing. If the child is itself nullable and prints "-"
      // when nothing is read, the end-of-text outputs "" and "-" differ and the union's eot is
      // many.
      return factory.union_(child, factory.epsilon());
    }
    case ast_kind::interval: {
      const auto& interval = static_cast<const ast_interval&>(node);
      return factory.interval(convert(*interval.child, factory, subjects, memo), interval.min, interval.max);
    }
    case ast_kind::unified: {
      const auto& unified = static_cast<const ast_unified&>(node);
      std::string rendering;
      // Zero means that the one rendering was found and stored in `rendering`; any other result
      // ends the conversion.
      if (tree_walker::try_get_single_string(*unified.rendering, rendering) != 0)
        throw std::logic_error("A unified element passed W1 but has no single rendering.");
      // Only the subject becomes an rx term, so its characters are read without being copied, and
      // the rendering is printed in their place.
      return factory.repl(rx_converter::convert(*unified.subject, subjects, false, memo), rendering);
    }
  }
  throw std::logic_error("Unhandled node kind.");
}

}  // namespace velto::detail
