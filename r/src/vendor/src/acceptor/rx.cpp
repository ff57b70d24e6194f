// First sets of derivative terms: the character sets a term's strings can
// begin with, which the state map builder splits into minterms. Each term
// builds on its children's cached sets and keeps every set once.
#include "acceptor/rx.hpp"

#include <algorithm>
#include <stdexcept>

#include "foundation/distinct_sets.hpp"

namespace velto::detail {

const std::vector<ascii_char_set>& rx::get_first_sets() const {
  if (!first_sets_filled_) {
    // A term that can only begin where one child begins has that child's
    // sets, each already once.
    if (kind == rx_kind::interval || (kind == rx_kind::concat && !children.front()->nullable))
      first_sets_ = children.front()->get_first_sets();
    else
      collect_first_sets(first_sets_);
    first_sets_filled_ = true;
  }
  return first_sets_;
}

void rx::collect_first_sets(std::vector<ascii_char_set>& out) const {
  distinct_sets sets(out);
  switch (kind) {
    case rx_kind::empty:
    case rx_kind::epsilon:
      return;
    case rx_kind::chars:
      sets.add(chars);
      return;
    case rx_kind::concat:
      for (rx const* child : children) {
        sets.add_all(child->get_first_sets());
        if (!child->nullable) return;
      }
      return;
    case rx_kind::union_: {
      // Room for the children's sets up to a bound: repeats are common.
      std::size_t room = 0;
      for (rx const* child : children) room += child->get_first_sets().size();
      out.reserve(out.size() + std::min<std::size_t>(room, 64));
      for (rx const* child : children) sets.add_all(child->get_first_sets());
      return;
    }
    case rx_kind::interval:
      sets.add_all(children.front()->get_first_sets());
      return;
  }
  throw std::logic_error("Unhandled rx kind.");
}

}  // namespace velto::detail
