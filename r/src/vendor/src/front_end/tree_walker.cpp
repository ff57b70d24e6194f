// The tree walker: single strings and text matching directly on the syntax
// tree, used by the well-formedness rules before any automaton exists.
//
// Matching simulates the tree on a text with sets of positions, so a check is
// linear in the size of the tree times the length of the text.
#include "front_end/tree_walker.hpp"

#include <stdexcept>
#include <vector>

#include "foundation/diagnostics.hpp"
#include "foundation/value_helpers.hpp"

namespace velto::detail {

namespace {

constexpr std::size_t string_limit = max_text_length + 1;  // a single string this long is refused

// The values are the ints that try_get_single_string returns, and check_rendering compares them
// with plain 1 and 2, so a change here must be made there too.
enum single_result : int { single = 0, several = 1, too_long = 2 };

// Appends the single string of `node` to `out`; the result is single only
// when the node generates exactly one string and `out` stays below the limit.
int append_single(const ast& node, std::string& out) {
  // Tests the whole of `out`, not just the piece added last, so a sequence is stopped by its
  // running total.
  const auto within_limit = [&out] { return out.size() >= string_limit ? too_long : single; };
  switch (node.kind) {
    case ast_kind::empty:
      return single;
    case ast_kind::chars: {
      const ascii_char_set set = static_cast<const ast_chars&>(node).chars;
      // An empty set also lands here, since only a set of one character has a single string.
      if (set.size() != 1) return several;
      out.push_back(set.lowest());
      return within_limit();
    }
    case ast_kind::decimal_range: {
      const auto& range = static_cast<const ast_decimal_range&>(node);
      // Equal bounds are not enough: 7 to 7 with widths 1 and 2 would allow both 7 and 07.
      if (range.low != range.high || range.low_digits != range.high_digits) return several;
      const std::string digits = decimal(range.low);
      // Restores the leading zeros that the number lost: 7 at width 3 gets two zeros and becomes
      // 007.
      if (digits.size() < static_cast<std::size_t>(range.low_digits))
        out.append(static_cast<std::size_t>(range.low_digits) - digits.size(), '0');
      out += digits;
      return within_limit();
    }
    case ast_kind::sequence:
      for (const auto& child : static_cast<const ast_sequence&>(node).children) {
        const int result = append_single(*child, out);
        if (result != single) return result;
      }
      return single;
    case ast_kind::alternation: {
      const auto& children = static_cast<const ast_alternation&>(node).children;
      // Each alternative gets its own buffer so the strings can be compared. The limit then sees
      // only that buffer, hence the second check once the common string joins `out`.
      std::vector<std::string> strings(children.size());
      for (std::size_t i = 0; i < children.size(); ++i) {
        const int result = append_single(*children[i], strings[i]);
        if (result != single) return result;
      }
      for (const auto& s : strings)
        if (s != strings.front()) return several;
      out += strings.front();
      return within_limit();
    }
    case ast_kind::optional: {
      std::string child;
      const int result = append_single(*static_cast<const ast_optional&>(node).child, child);
      if (result != single) return result;
      // An optional child adds the empty string as a choice, so the node stays single only if the
      // child's string is empty as well.
      return child.empty() ? single : several;
    }
    case ast_kind::interval: {
      const auto& interval = static_cast<const ast_interval&>(node);
      // Zero repetitions give the empty string whatever the child is, so this comes before the
      // child is examined.
      if (interval.max == 0) return single;
      std::string child;
      const int result = append_single(*interval.child, child);
      if (result != single) return result;
      // Repeating the empty string changes nothing, so differing bounds do not matter and must not
      // be tested first.
      if (child.empty()) return single;
      if (interval.min != interval.max) return several;
      // Checked before the loop so that a large count builds nothing: with a limit of 2000, 500
      // characters repeated 4 times are refused here.
      if (child.size() * static_cast<std::size_t>(interval.min) >= string_limit) return too_long;
      for (int i = 0; i < interval.min; ++i) out += child;
      return within_limit();
    }
    case ast_kind::unified:
      return append_single(*static_cast<const ast_unified&>(node).subject, out);
  }
  throw std::logic_error("Unhandled node kind.");
}

}  // namespace

// Rounds n + 1 positions up to whole words: n = 63 needs one word, n = 64 needs two.
tree_walker::position_set::position_set(std::size_t text_length)
    : words_((text_length + 64) / 64), bits_count_(text_length + 1) {}

// Unlike contains, this does no range check; the position must not exceed the text length.
void tree_walker::position_set::add(std::size_t position) {
  words_[position / 64] |= std::uint64_t{1} << (position % 64);
}

bool tree_walker::position_set::contains(std::size_t position) const {
  return position < bits_count_ && ((words_[position / 64] >> (position % 64)) & 1) != 0;
}

void tree_walker::position_set::add_all(const position_set& other) {
  for (std::size_t i = 0; i < words_.size() && i < other.words_.size(); ++i) words_[i] |= other.words_[i];
}

bool tree_walker::position_set::empty() const {
  for (const std::uint64_t word : words_)
    if (word != 0) return false;
  return true;
}

int tree_walker::try_get_single_string(const ast& node, std::string& out) {
  out.clear();
  const int result = append_single(node, out);
  // A failed walk may have appended part of a string already, so it is dropped here.
  if (result != single) out.clear();
  return result;
}

bool tree_walker::generates(const ast& node, std::string_view text, bool& too_long) {
  too_long = text.size() > static_cast<std::size_t>(max_text_length);
  if (too_long) return false;
  position_set start(text.size());
  start.add(0);
  return advance(node, text, start).contains(text.size());
}

// Each case returns a new set and leaves `from` as it was. `from` must be made for the same text
// length, because positions are compared across the sets.
tree_walker::position_set tree_walker::advance(const ast& node, std::string_view text, const position_set& from) {
  const std::size_t length = text.size();
  switch (node.kind) {
    case ast_kind::empty:
      return from;
    case ast_kind::chars: {
      const ascii_char_set set = static_cast<const ast_chars&>(node).chars;
      position_set ends(length);
      for (std::size_t p = 0; p < length; ++p)
        if (from.contains(p) && set.contains(text[p])) ends.add(p + 1);
      return ends;
    }
    case ast_kind::decimal_range: {
      const auto& range = static_cast<const ast_decimal_range&>(node);
      position_set ends(length);
      for (std::size_t p = 0; p < length; ++p) {
        if (!from.contains(p)) continue;
        std::uint64_t value = 0;
        // Grows the number digit by digit and records each valid end. For 5 to 120 on the text
        // 120, the 1 is below 5, while 12 and 120 both end a match.
        for (int i = 1; i <= range.high_digits; ++i) {
          const std::size_t at = p + static_cast<std::size_t>(i) - 1;
          if (at >= length || text[at] < '0' || text[at] > '9') break;
          value = value * 10 + static_cast<std::uint64_t>(text[at] - '0');
          if (i == range.high_digits && value > range.high) break;
          // Leading zeros are accepted only at the lower bound's width. A longer number that
          // starts with a nonzero digit already exceeds a lower bound of fewer digits, so its
          // value needs no test.
          if ((i == range.low_digits && value >= range.low) || (i > range.low_digits && text[p] != '0'))
            ends.add(at + 1);
        }
      }
      return ends;
    }
    case ast_kind::sequence: {
      position_set current = from;
      for (const auto& child : static_cast<const ast_sequence&>(node).children) {
        if (current.empty()) break;
        current = advance(*child, text, current);
      }
      return current;
    }
    case ast_kind::alternation: {
      position_set ends(length);
      for (const auto& child : static_cast<const ast_alternation&>(node).children)
        ends.add_all(advance(*child, text, from));
      return ends;
    }
    case ast_kind::optional: {
      position_set ends = from;
      ends.add_all(advance(*static_cast<const ast_optional&>(node).child, text, from));
      return ends;
    }
    case ast_kind::interval: {
      const auto& interval = static_cast<const ast_interval&>(node);
      position_set ends(length);
      if (interval.min == 0) ends.add_all(from);
      position_set current = from;
      // `current` holds the ends after exactly k repetitions. For a repeated 2 to 3 times on aaaa
      // from 0, k = 1 gives 1, which is not kept, then 2 and 3 are.
      for (int k = 1; k <= interval.max && !current.empty(); ++k) {
        current = advance(*interval.child, text, current);
        if (k >= interval.min) ends.add_all(current);
      }
      return ends;
    }
    // Only the subject consumes text; the rendering plays no part in matching.
    case ast_kind::unified:
      return advance(*static_cast<const ast_unified&>(node).subject, text, from);
  }
  throw std::logic_error("Unhandled node kind.");
}

}  // namespace velto::detail
