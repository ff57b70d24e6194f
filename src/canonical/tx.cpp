// End-of-text outputs and first sets of transducer terms.
//
// An end-of-text output says what a term prints when the text ends where it
// stands; outputs of 2000 characters or more are never built, they become
// `too_long` so that the callers can refuse the pattern with a diagnostic.
#include "canonical/tx.hpp"

#include <algorithm>
#include <stdexcept>

#include "foundation/diagnostics.hpp"
#include "foundation/distinct_sets.hpp"

namespace velto::detail {

eot eot::single(std::string text) {
  if (text.size() > static_cast<std::size_t>(max_text_length)) return {eot_kind::too_long, {}};
  return {eot_kind::single, std::move(text)};
}

eot eot::concat(const eot& a, const eot& b) {
  if (a.kind == eot_kind::none || b.kind == eot_kind::none) return {};
  if (a.kind == eot_kind::too_long || b.kind == eot_kind::too_long) return {eot_kind::too_long, {}};
  if (a.kind == eot_kind::many || b.kind == eot_kind::many) return {eot_kind::many, {}};
  return single(a.text + b.text);
}

eot eot::union_(const eot& a, const eot& b) {
  if (a.kind == eot_kind::none) return b;
  if (b.kind == eot_kind::none) return a;
  if (a.kind == eot_kind::too_long || b.kind == eot_kind::too_long) return {eot_kind::too_long, {}};
  if (a.kind == eot_kind::many || b.kind == eot_kind::many) return {eot_kind::many, {}};
  if (a.text == b.text) return a;
  return {eot_kind::many, {}};
}

const eot& tx::get_eot() const {
  if (!eot_) eot_ = compute_eot();
  return *eot_;
}

eot tx::compute_eot() const {
  switch (kind) {
    case tx_kind::empty:
    case tx_kind::chars:
      return {};
    case tx_kind::epsilon:
      return eot::single({});
    case tx_kind::repl:
      return subject->nullable ? eot::single(rendering) : eot{};
    case tx_kind::concat: {
      eot result = eot::single({});
      for (tx const* child : children) result = eot::concat(result, child->get_eot());
      return result;
    }
    case tx_kind::union_: {
      eot result;
      for (tx const* child : children) result = eot::union_(result, child->get_eot());
      return result;
    }
    case tx_kind::interval: {
      tx const* child = children.front();
      if (!child->nullable) return min == 0 ? eot::single({}) : eot{};
      const eot& e = child->get_eot();
      if (e.kind != eot_kind::single) return e;
      if (e.text.empty()) return eot::single({});
      // Ending after a different number of empty repetitions prints a
      // different number of copies.
      if (min != max) return {eot_kind::many, {}};
      if (e.text.size() * static_cast<std::size_t>(min) > static_cast<std::size_t>(max_text_length))
        return {eot_kind::too_long, {}};
      std::string text;
      text.reserve(e.text.size() * static_cast<std::size_t>(min));
      for (int i = 0; i < min; ++i) text += e.text;
      return eot::single(std::move(text));
    }
  }
  throw std::logic_error("Unhandled tx kind.");
}

const std::vector<ascii_char_set>& tx::get_first_sets() const {
  if (!first_sets_filled_) {
    // A term that can only begin where one part begins has that part's
    // sets, each already once.
    if (kind == tx_kind::repl)
      first_sets_ = subject->get_first_sets();
    else if (kind == tx_kind::interval || (kind == tx_kind::concat && !children.front()->nullable))
      first_sets_ = children.front()->get_first_sets();
    else
      collect_first_sets(first_sets_);
    first_sets_filled_ = true;
  }
  return first_sets_;
}

void tx::collect_first_sets(std::vector<ascii_char_set>& out) const {
  distinct_sets sets(out);
  switch (kind) {
    case tx_kind::empty:
    case tx_kind::epsilon:
      return;
    case tx_kind::chars:
      sets.add(chars);
      return;
    case tx_kind::repl:
      sets.add_all(subject->get_first_sets());
      return;
    case tx_kind::concat:
      for (tx const* child : children) {
        sets.add_all(child->get_first_sets());
        if (!child->nullable) return;
      }
      return;
    case tx_kind::union_: {
      // Room for the children's sets up to a bound: repeats are common.
      std::size_t room = 0;
      for (tx const* child : children) room += child->get_first_sets().size();
      out.reserve(out.size() + std::min<std::size_t>(room, 64));
      for (tx const* child : children) sets.add_all(child->get_first_sets());
      return;
    }
    case tx_kind::interval:
      sets.add_all(children.front()->get_first_sets());
      return;
  }
  throw std::logic_error("Unhandled tx kind.");
}

}  // namespace velto::detail
