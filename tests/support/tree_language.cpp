// Enumeration of the texts a syntax tree accepts and prints.
#include "support/tree_language.hpp"

#include <stdexcept>
#include <utility>
#include <vector>

namespace velto::detail {

namespace {

using pairs = std::set<std::pair<std::string, std::string>>;

// Thrown from any depth of the recursion to abandon the whole expansion; enumerate_relation()
// turns it into a false result.
struct too_large {};

std::uint64_t power_of_ten(int n) {
  std::uint64_t p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

void check_size(std::size_t size, std::size_t limit) {
  if (size > limit) throw too_large{};
}

// The product of the sizes is checked before any text is built, so the limit counts combinations
// rather than distinct pairs: two relations of two pairs count as 4 even if the result holds 3.
pairs concatenate(const pairs& left, const pairs& right, std::size_t limit) {
  check_size(left.size() * right.size(), limit);
  pairs out;
  for (const auto& l : left)
    for (const auto& r : right) out.emplace(l.first + r.first, l.second + r.second);
  return out;
}

pairs relation(const ast& node, std::size_t limit) {
  switch (node.kind) {
    case ast_kind::empty:
      return {{"", ""}};
    case ast_kind::chars: {
      pairs out;
      const ascii_char_set set = static_cast<const ast_chars&>(node).chars;
      for (int i = 0; i < set.size(); ++i) out.emplace(std::string(1, set.at(i)), std::string(1, set.at(i)));
      return out;
    }
    case ast_kind::decimal_range: {
      // For each digit count, the numbers from v to w written with exactly
      // that many digits.
      const auto& r = static_cast<const ast_decimal_range&>(node);
      pairs out;
      for (int digits = r.low_digits; digits <= r.high_digits; ++digits) {
        const std::uint64_t v = digits == r.low_digits ? r.low : power_of_ten(digits - 1);
        const std::uint64_t w = digits == r.high_digits ? r.high : power_of_ten(digits) - 1;
        // Skips a digit count without numbers; otherwise the unsigned count on the next line would
        // wrap.
        if (w < v) continue;
        // Counts the numbers in advance. Texts of different digit counts differ in length, so none
        // of them merges with an earlier one.
        check_size(out.size() + (w - v + 1), limit);
        for (std::uint64_t x = v; x <= w; ++x) {
          std::string text = std::to_string(x);
          text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
          out.emplace(text, text);
        }
      }
      return out;
    }
    case ast_kind::sequence: {
      // Starting from the single empty pair makes the first product equal to the first child's
      // relation.
      pairs out{{"", ""}};
      for (const auto& child : static_cast<const ast_sequence&>(node).children)
        out = concatenate(out, relation(*child, limit), limit);
      return out;
    }
    case ast_kind::alternation: {
      pairs out;
      for (const auto& child : static_cast<const ast_alternation&>(node).children) {
        const pairs more = relation(*child, limit);
        out.insert(more.begin(), more.end());
        // Tested after the insertion, so that pairs shared with earlier alternatives count once.
        check_size(out.size(), limit);
      }
      return out;
    }
    case ast_kind::optional: {
      pairs out = relation(*static_cast<const ast_optional&>(node).child, limit);
      out.emplace("", "");
      return out;
    }
    case ast_kind::interval: {
      const auto& r = static_cast<const ast_interval&>(node);
      const pairs once = relation(*r.child, limit);
      pairs out;
      pairs power{{"", ""}};
      for (int k = 0; k <= r.max; ++k) {
        // power is the child repeated k times. With bounds 0 and 2 the empty text, the child and
        // its square are all collected.
        if (k >= r.min) out.insert(power.begin(), power.end());
        check_size(out.size(), limit);
        // No product is formed after the last count, as its size could exceed the limit without
        // belonging to the result.
        if (k < r.max) power = concatenate(power, once, limit);
      }
      return out;
    }
    case ast_kind::unified: {
      // Accepts what the subject accepts; prints what the rendering accepts.
      const auto& u = static_cast<const ast_unified&>(node);
      const pairs subject = relation(*u.subject, limit);
      const pairs rendering = relation(*u.rendering, limit);
      check_size(subject.size() * rendering.size(), limit);
      pairs out;
      for (const auto& s : subject)
        for (const auto& r : rendering) out.emplace(s.first, r.first);
      return out;
    }
  }
  throw std::logic_error("Unhandled node kind.");
}

}  // namespace

// Groups the pairs into a set of printed texts for each accepted text. The relation is complete
// before the first entry is written, and out is empty whenever false is returned. Only too_large
// is caught, so the error for an unhandled node kind reaches the caller.
bool enumerate_relation(const ast& node, text_relation& out, std::size_t limit) {
  out.clear();
  try {
    for (const auto& [accepted, printed] : relation(node, limit)) out[accepted].insert(printed);
  } catch (const too_large&) {
    out.clear();
    return false;
  }
  return true;
}

}  // namespace velto::detail
