// First sets of derivative terms: the character sets a term's strings can
// begin with, which the state map builder splits into minterms.
#include "acceptor/rx.hpp"

#include <stdexcept>

namespace velto::detail {

const std::vector<ascii_char_set>& rx::get_first_sets() const {
  if (!first_sets_filled_) {
    collect_first_sets(first_sets_);
    first_sets_filled_ = true;
  }
  return first_sets_;
}

void rx::collect_first_sets(std::vector<ascii_char_set>& out) const {
  switch (kind) {
    case rx_kind::empty:
    case rx_kind::epsilon:
      return;
    case rx_kind::chars:
      out.push_back(chars);
      return;
    case rx_kind::concat:
      for (rx const* child : children) {
        child->collect_first_sets(out);
        if (!child->nullable) return;
      }
      return;
    case rx_kind::union_:
      for (rx const* child : children) child->collect_first_sets(out);
      return;
    case rx_kind::interval:
      children.front()->collect_first_sets(out);
      return;
  }
  throw std::logic_error("Unhandled rx kind.");
}

}  // namespace velto::detail
