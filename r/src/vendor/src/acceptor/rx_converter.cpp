// Conversion of syntax trees into derivative terms, including the digit
// terms of decimal ranges, optionally remembering each node's conversion.
#include "acceptor/rx_converter.hpp"

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "foundation/value_helpers.hpp"

namespace velto::detail {

namespace {

// Converts a syntax tree into an rx term from the leaves up, building each term through the
// factory. At a unified node the canonical flag chooses between rendering and subject, and a
// depends mark travels up with each term to tell whether the flag mattered. An optional memo,
// keyed by node address, uses that mark to share one term between both settings. Its nodes must
// therefore stay alive and unchanged, and its terms belong to the factory that made them. Decimal
// ranges are split by length and then by leading digit.
std::uint64_t node_hash(const ast* node) { return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(node)); }

ascii_char_set digit_range(std::uint64_t first, std::uint64_t last) {
  return ascii_char_set::character_range(static_cast<char>('0' + first), static_cast<char>('0' + last));
}

}  // namespace

// Matches the texts of exactly n digits, leading zeros included, with values a to b; needs a <= b
// < 10^n. For 17 to 42 with n = 2, p is 10, d is 1 and e is 4, giving the parts 17 to 19, 20 to 39
// and 40 to 42.
rx const* rx_converter::digits(rx_factory& factory, std::uint64_t a, std::uint64_t b, int n) {
  if (n == 0) return factory.epsilon();
  const std::uint64_t full = power_of_ten(n);
  // A full block needs no split, which ends the recursion early: 0 to 99 with n = 2 is simply two
  // digits.
  if (a == 0 && b == full - 1) return factory.interval(factory.chars(all_digits), n, n);
  const std::uint64_t p = full / 10;
  const std::uint64_t d = a / p;
  const std::uint64_t e = b / p;
  if (d == e) {
    rx const* head = factory.chars(digit_range(d, d));
    return factory.concat(head, digits(factory, a % p, b % p, n - 1));
  }
  std::vector<rx const*> parts;
  {
    rx const* head = factory.chars(digit_range(d, d));
    parts.push_back(factory.concat(head, digits(factory, a % p, p - 1, n - 1)));
  }
  // Only leading digits strictly between d and e allow any tail. For 17 to 23 there are none, and
  // the set would run backwards from 2 to 1.
  if (e - d > 1) {
    rx const* head = factory.chars(digit_range(d + 1, e - 1));
    rx const* tail = factory.interval(factory.chars(all_digits), n - 1, n - 1);
    parts.push_back(factory.concat(head, tail));
  }
  {
    rx const* head = factory.chars(digit_range(e, e));
    parts.push_back(factory.concat(head, digits(factory, 0, b % p, n - 1)));
  }
  return factory.union_(parts);
}

const rx_conversions::entry* rx_conversions::find(const ast* node) const {
  const std::uint32_t found = index_.find(node_hash(node), [&](std::uint32_t i) { return entries_[i].node == node; });
  return found == flat_index::absent ? nullptr : &entries_[found];
}

// Slot 1 holds the canonical term and slot 0 the other. The depends mark is stored only with a new
// entry, as it follows from the tree below the node and not from the flag.
void rx_conversions::remember(const ast* node, bool canonical, rx const* term, bool depends) {
  const std::uint32_t found = index_.find(node_hash(node), [&](std::uint32_t i) { return entries_[i].node == node; });
  if (found == flat_index::absent) {
    // The size before the push is the new entry's position, so the index must be updated first.
    index_.insert(node_hash(node), static_cast<std::uint32_t>(entries_.size()));
    entries_.push_back({node, {nullptr, nullptr}, depends});
  }
  // On a new node found is still absent, and the entry is the one just appended.
  entry& e = entries_[found == flat_index::absent ? entries_.size() - 1 : found];
  if (depends)
    e.of[canonical ? 1 : 0] = term;
  else
    e.of[0] = e.of[1] = term;
}

namespace {

struct converted {
  rx const* term;
  bool depends;  // on canonical
};

converted convert_node(const ast& node, rx_factory& factory, bool canonical, rx_conversions* memo);

converted convert_fresh(const ast& node, rx_factory& factory, bool canonical, rx_conversions* memo) {
  switch (node.kind) {
    case ast_kind::empty:
      return {factory.epsilon(), false};
    case ast_kind::chars:
      return {factory.chars(static_cast<const ast_chars&>(node).chars), false};
    case ast_kind::decimal_range: {
      const auto& range = static_cast<const ast_decimal_range&>(node);
      std::vector<rx const*> parts;
      // One part per length. From 5 to 120, with lengths 1 to 3, the spans are 5 to 9, 10 to 99
      // and 100 to 120.
      for (int i = range.low_digits; i <= range.high_digits; ++i) {
        const std::uint64_t v = i == range.low_digits ? range.low : power_of_ten(i - 1);
        const std::uint64_t w = i == range.high_digits ? range.high : power_of_ten(i) - 1;
        if (w < v) continue;
        parts.push_back(rx_converter::digits(factory, v, w, i));
      }
      return {factory.union_(parts), false};
    }
    case ast_kind::sequence:
    case ast_kind::alternation: {
      const auto& children = node.kind == ast_kind::sequence ? static_cast<const ast_sequence&>(node).children
                                                             : static_cast<const ast_alternation&>(node).children;
      std::vector<rx const*> parts;
      parts.reserve(children.size());
      bool depends = false;
      for (const auto& child : children) {
        // Children go through convert_node, not convert_fresh, so that the memo serves subtrees as
        // well.
        const converted c = convert_node(*child, factory, canonical, memo);
        parts.push_back(c.term);
        depends = depends || c.depends;
      }
      return {node.kind == ast_kind::sequence ? factory.concat(parts) : factory.union_(parts), depends};
    }
    case ast_kind::optional: {
      const converted child = convert_node(*static_cast<const ast_optional&>(node).child, factory, canonical, memo);
      return {factory.union_(factory.epsilon(), child.term), child.depends};
    }
    case ast_kind::interval: {
      const auto& interval = static_cast<const ast_interval&>(node);
      const converted child = convert_node(*interval.child, factory, canonical, memo);
      return {factory.interval(child.term, interval.min, interval.max), child.depends};
    }
    case ast_kind::unified: {
      const auto& unified = static_cast<const ast_unified&>(node);
      // Marked as dependent even if both sides would give the same term, since only the chosen
      // side is converted.
      return {convert_node(canonical ? *unified.rendering : *unified.subject, factory, canonical, memo).term, true};
    }
  }
  throw std::logic_error("Unhandled node kind.");
}

converted convert_node(const ast& node, rx_factory& factory, bool canonical, rx_conversions* memo) {
  if (memo == nullptr) return convert_fresh(node, factory, canonical, nullptr);
  // An entry may exist with this slot still null, when a dependent node was converted only under
  // the other flag; it is then converted afresh.
  if (const rx_conversions::entry* e = memo->find(&node))
    if (rx const* term = e->of[canonical ? 1 : 0]) return {term, e->depends};
  const converted c = convert_fresh(node, factory, canonical, memo);
  memo->remember(&node, canonical, c.term, c.depends);
  return c;
}

}  // namespace

rx const* rx_converter::convert(const ast& node, rx_factory& factory, bool canonical, rx_conversions* memo) {
  return convert_node(node, factory, canonical, memo).term;
}

}  // namespace velto::detail
