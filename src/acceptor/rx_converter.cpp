// Conversion of syntax trees into derivative terms, including the digit
// terms of decimal ranges.
#include "acceptor/rx_converter.hpp"

#include <stdexcept>
#include <vector>

namespace velto::detail {

namespace {

// Exact up to n = 19, because 10^20 no longer fits in 64 bits.
std::uint64_t power_of_ten(int n) {
  std::uint64_t p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

ascii_char_set digit_range(std::uint64_t first, std::uint64_t last) {
  return ascii_char_set::character_range(static_cast<char>('0' + first), static_cast<char>('0' + last));
}

}  // namespace

// Splits on the leading digit and recurses on the other n - 1. For 15 to 32 with n = 2, p is 10, d
// is 1 and e is 3, which gives 1[5-9], 2[0-9] and 3[0-2].
rx const* rx_converter::digits(rx_factory& factory, std::uint64_t a, std::uint64_t b, int n) {
  if (n == 0) return factory.epsilon();
  const std::uint64_t full = power_of_ten(n);
  // A full block becomes one interval instead of being split further: 0 to 999 with n = 3 is just
  // three free digits.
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
    // After the lowest leading digit, the rest runs from a's remainder up to all nines.
    rx const* head = factory.chars(digit_range(d, d));
    parts.push_back(factory.concat(head, digits(factory, a % p, p - 1, n - 1)));
  }
  // Leading digits strictly between d and e leave the tail free. When e is d + 1 there are none,
  // and the range d + 1 to e - 1 would run backwards.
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

rx const* rx_converter::convert(const ast& node, rx_factory& factory, bool canonical) {
  switch (node.kind) {
    case ast_kind::empty:
      return factory.epsilon();
    case ast_kind::chars:
      return factory.chars(static_cast<const ast_chars&>(node).chars);
    case ast_kind::decimal_range: {
      const auto& range = static_cast<const ast_decimal_range&>(node);
      std::vector<rx const*> parts;
      // One part per text length, since the bounds cut only the first and last lengths: 7 to 120,
      // with 1 and 3 digits, gives 7 to 9, 10 to 99 and 100 to 120.
      for (int i = range.low_digits; i <= range.high_digits; ++i) {
        const std::uint64_t v = i == range.low_digits ? range.low : power_of_ten(i - 1);
        const std::uint64_t w = i == range.high_digits ? range.high : power_of_ten(i) - 1;
        // With high 5 written in 2 digits after a 1-digit low, v is 10 and w is 5. Such a length
        // adds nothing, and digits needs a <= b.
        if (w < v) continue;
        parts.push_back(digits(factory, v, w, i));
      }
      return factory.union_(parts);
    }
    case ast_kind::sequence: {
      std::vector<rx const*> parts;
      for (const auto& child : static_cast<const ast_sequence&>(node).children)
        parts.push_back(convert(*child, factory, canonical));
      return factory.concat(parts);
    }
    case ast_kind::alternation: {
      std::vector<rx const*> parts;
      for (const auto& child : static_cast<const ast_alternation&>(node).children)
        parts.push_back(convert(*child, factory, canonical));
      return factory.union_(parts);
    }
    case ast_kind::optional: {
      rx const* child = convert(*static_cast<const ast_optional&>(node).child, factory, canonical);
      return factory.union_(factory.epsilon(), child);
    }
    case ast_kind::interval: {
      const auto& interval = static_cast<const ast_interval&>(node);
      return factory.interval(convert(*interval.child, factory, canonical), interval.min, interval.max);
    }
    case ast_kind::unified: {
      const auto& unified = static_cast<const ast_unified&>(node);
      // The flag is passed down, so unified nodes nested in the chosen side make the same choice.
      return convert(canonical ? *unified.rendering : *unified.subject, factory, canonical);
    }
  }
  throw std::logic_error("Unhandled node kind.");
}

}  // namespace velto::detail
