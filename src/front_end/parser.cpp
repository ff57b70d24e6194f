// The pattern parser: a hand-written recursive-descent reader over the bytes
// of a pattern.
//
// try_parse checks every byte, then reads alternations, sequences, elements
// and atoms, building the syntax tree as it goes. Case folds are handed to
// folding::apply and marked decimal ranges to padding::expand, so the tree it
// returns holds only the eight node kinds. The first error ends the parse with
// exactly one diagnostic and no tree.
#include "front_end/parser.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ascii_classes.hpp"
#include "foundation/value_helpers.hpp"
#include "front_end/folding.hpp"
#include "front_end/padding.hpp"

namespace velto::detail {

namespace {

constexpr int max_bound_digits = 15;

bool is_space(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

bool is_reserved(char c) {
  switch (c) {
    case '!': case '#': case '$': case '(': case ')': case '*': case '+': case ',': case '-':
    case '.': case '?': case '[': case '\\': case ']': case '^': case '{': case '|': case '}':
      return true;
    default:
      return false;
  }
}

bool is_literal(char c) { return c >= 0x21 && c <= 0x7E && !is_reserved(c); }

bool starts_element(char c) { return is_literal(c) || c == '#' || c == '(' || c == '[' || c == '\\'; }

bool is_mark(char c) { return c == '!' || c == '?'; }

// Length of the well-formed UTF-8 sequence of two to four bytes that starts
// at `at` and is wholly present, with its code point; 0 when there is none.
std::size_t utf8_sequence(std::string_view text, std::size_t at, std::uint32_t& code_point) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t continuations = 0;
  unsigned char second_low = 0x80;
  unsigned char second_high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    continuations = 1;
    code_point = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    continuations = 2;
    code_point = lead & 0x0Fu;
    if (lead == 0xE0) second_low = 0xA0;   // overlong
    if (lead == 0xED) second_high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    continuations = 3;
    code_point = lead & 0x07u;
    if (lead == 0xF0) second_low = 0x90;   // overlong
    if (lead == 0xF4) second_high = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  if (text.size() - at <= continuations) return 0;
  for (std::size_t k = 1; k <= continuations; ++k) {
    const auto byte = static_cast<unsigned char>(text[at + k]);
    const unsigned char low = k == 1 ? second_low : 0x80;
    const unsigned char high = k == 1 ? second_high : 0xBF;
    if (byte < low || byte > high) return 0;
    code_point = (code_point << 6) | (byte & 0x3Fu);
  }
  return continuations + 1;
}

// Every byte must be whitespace or printable ASCII; the first one that is not
// is reported, as a code point when it starts a well-formed UTF-8 sequence.
bool check_bytes(std::string_view text, std::optional<zarn_error>& error) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (is_space(text[i]) || (byte >= 0x20 && byte <= 0x7E)) continue;
    std::uint32_t code_point = 0;
    const std::size_t length = utf8_sequence(text, i, code_point);
    if (length != 0) {
      error.emplace(zarn_message::invalid_byte, i, length);
      error->argument = "U+" + hex_upper(code_point, 4);
    } else {
      error.emplace(zarn_message::invalid_byte, i, 1);
      error->argument = "byte 0x" + hex_upper(byte, 2);
    }
    return false;
  }
  return true;
}

// A character as it would be written in a pattern.
std::string written(char c) {
  if (c == ' ') return "\\s";
  if (is_reserved(c)) return std::string{'\\', c};
  return std::string(1, c);
}

int significant_digits(std::uint64_t value) {
  int digits = 1;
  for (; value >= 10; value /= 10) ++digits;
  return digits;
}

// One bound of a decimal range as read.
struct decimal_bound {
  std::uint64_t value = 0;  // of the first fifteen digits
  int digits = 0;
  bool leading_zero = false;  // starts with 0 and has more than one digit
};

// Marks and digit positions of a lower bound, one entry per digit.
struct bound_marks {
  std::array<char, max_bound_digits> marks{};
  std::array<std::size_t, max_bound_digits> digit_offsets{};
  bool any = false;
};

class parser {
 public:
  parser(std::string_view text, std::optional<zarn_error>& error) : text_(text), error_(error) {}

  ast_ptr pattern() {
    skip_space();
    ast_ptr tree = alternation();
    if (!tree) return nullptr;
    skip_space();
    if (at_end()) return tree;
    if (peek() == ')') return fail(zarn_message::group_not_open, pos_, 1);
    return unexpected(pos_);
  }

 private:
  std::string_view text_;
  std::optional<zarn_error>& error_;
  std::size_t pos_ = 0;
  int depth_ = 0;

  bool at_end() const { return pos_ >= text_.size(); }
  char peek() const { return text_[pos_]; }
  bool next_is(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
  bool fold_at(std::size_t at) const {
    return at + 1 < text_.size() && text_[at] == '\\' && (text_[at + 1] == 'C' || text_[at + 1] == 'c');
  }
  void skip_space() {
    while (!at_end() && is_space(peek())) ++pos_;
  }
  // The first position at or after pos_ that is not whitespace.
  std::size_t after_space() const {
    std::size_t at = pos_;
    while (at < text_.size() && is_space(text_[at])) ++at;
    return at;
  }

  // The recursive path (alternation, sequence, element, atom, group) runs
  // once per nesting level, so its frames are kept small: error reporting and
  // the readers that do not recurse stay out of line.
  [[gnu::noinline]] std::nullptr_t fail(zarn_message message, std::size_t offset, std::size_t length) {
    error_.emplace(message, offset, length);
    return nullptr;
  }
  [[gnu::noinline]] std::nullptr_t fail(zarn_message message, std::size_t offset, std::size_t length,
                                        std::string argument) {
    error_.emplace(message, offset, length);
    error_->argument = std::move(argument);
    return nullptr;
  }

  // The diagnostic for a character that cannot appear where it stands.
  [[gnu::noinline]] std::nullptr_t unexpected(std::size_t at) {
    if (at >= text_.size()) return fail(zarn_message::pattern_incomplete, at, 0);
    const char c = text_[at];
    switch (c) {
      case '*': case '+':
        return fail(zarn_message::unbounded_repetition, at, 1, std::string(1, c));
      case '\t':
        return fail(zarn_message::unexpected_character, at, 1, "a tab");
      case '\n':
        return fail(zarn_message::unexpected_character, at, 1, "a line feed");
      case '\r':
        return fail(zarn_message::unexpected_character, at, 1, "a carriage return");
      case ' ':
        return fail(zarn_message::unexpected_character, at, 1, "a space");
      case '!': case '#': case '(': case ')': case ',': case '-': case '?':
      case '[': case '\\': case ']': case '{': case '}': case '|':
        return fail(zarn_message::reserved_character, at, 1, std::string(1, c));
      case '$': case '^':
        return fail(zarn_message::anchor, at, 1, std::string(1, c));
      case '.':
        return fail(zarn_message::any_character, at, 1);
      default:
        return fail(zarn_message::unexpected_character, at, 1, std::string{'\'', c, '\''});
    }
  }

  // Nesting bound. Groups, renderings of x!y and case folds each read their
  // content recursively, and so does every later walk of the tree. A pattern
  // is outside input, so the depth is capped at max_nesting_depth open
  // levels: the token that would open one more is refused with ZARN1063.
  // That keeps the parser and all tree walks far from the stack limit, even
  // inside a host process such as an R session.
  bool enter(std::size_t token) {
    if (depth_ == max_nesting_depth) {
      fail(zarn_message::nesting_too_deep, token, 1);
      return false;
    }
    ++depth_;
    return true;
  }
  void leave() { --depth_; }

  ast_ptr alternation() {
    const std::size_t start = pos_;
    ast_ptr first = sequence();
    if (!first) return nullptr;
    std::vector<ast_ptr> alternatives;
    for (;;) {
      skip_space();
      if (!next_is('|')) break;
      ++pos_;
      skip_space();
      ast_ptr next = sequence();
      if (!next) return nullptr;
      if (alternatives.empty()) alternatives.push_back(std::move(first));
      alternatives.push_back(std::move(next));
    }
    if (alternatives.empty()) return first;
    return std::make_shared<ast_alternation>(start, std::move(alternatives));
  }

  ast_ptr sequence() {
    const std::size_t start = pos_;
    std::vector<ast_ptr> elements;
    for (;;) {
      skip_space();
      if (fold_at(pos_)) {
        ast_ptr folded = fold();
        if (!folded) return nullptr;
        elements.push_back(std::move(folded));
        break;
      }
      if (!at_end() && starts_element(peek())) {
        ast_ptr next = element();
        if (!next) return nullptr;
        elements.push_back(std::move(next));
        continue;
      }
      if (!elements.empty()) break;
      if (at_end()) return fail(zarn_message::element_expected_at_end, pos_, 0);
      if (peek() == '!') return fail(zarn_message::unification_without_subject, pos_, 1);
      if (peek() == ')' || peek() == '|') return fail(zarn_message::alternative_empty, pos_, 1);
      return unexpected(pos_);
    }
    if (elements.size() == 1) return std::move(elements.front());
    return std::make_shared<ast_sequence>(start, std::move(elements));
  }

  // A case fold governs the rest of its group; only the first of several
  // adjacent fold escapes counts.
  [[gnu::noinline]] ast_ptr fold() {
    const std::size_t start = pos_;
    const bool upper = text_[pos_ + 1] == 'C';
    if (!enter(start)) return nullptr;
    do {
      pos_ += 2;
      skip_space();
    } while (fold_at(pos_));
    ast_ptr governed = alternation();
    leave();
    if (!governed) return nullptr;
    ast_ptr folded = folding::apply(governed, upper);
    folded->offset = start;
    return folded;
  }

  ast_ptr element() {
    const std::size_t start = pos_;
    ast_ptr node = atom();
    if (!node) return nullptr;
    skip_space();
    bool optional = false;
    if (next_is('?') || next_is('{')) {
      if (next_is('?')) {
        ++pos_;
        node = std::make_shared<ast_optional>(start, std::move(node));
        optional = true;
      } else {
        node = interval(start, std::move(node));
        if (!node) return nullptr;
      }
      skip_space();
      if (next_is('?') || next_is('{')) return fail(zarn_message::atom_quantified_twice, pos_, 1);
    }
    skip_space();
    if (!next_is('!')) return node;
    return unification(start, std::move(node), optional);
  }

  [[gnu::noinline]] ast_ptr unification(std::size_t start, ast_ptr subject, bool optional) {
    const std::size_t bang = pos_++;
    if (next_is('!') || next_is('?')) {
      const bool keep = peek() == '!';
      if (optional)
        return fail(keep ? zarn_message::keep_after_optional : zarn_message::delete_after_optional, bang, 2);
      ++pos_;
      auto accepted = std::make_shared<ast_optional>(start, subject);
      if (keep) return std::make_shared<ast_unified>(start, std::move(accepted), std::move(subject), form_keep);
      return std::make_shared<ast_unified>(start, std::move(accepted), std::make_shared<ast_empty>(pos_),
                                           form_delete);
    }
    skip_space();
    if (pos_ > bang + 1 && (next_is('!') || next_is('?')))
      return fail(peek() == '!' ? zarn_message::keep_split : zarn_message::delete_split, bang + 1,
                  pos_ - bang - 1);
    if (fold_at(pos_)) return fail(zarn_message::fold_starts_rendering, pos_, 2);
    if (at_end() || !starts_element(peek())) return fail(zarn_message::rendering_missing, bang, 1);
    if (!enter(bang)) return nullptr;
    ast_ptr rendering = element();
    leave();
    if (!rendering) return nullptr;
    return std::make_shared<ast_unified>(start, std::move(subject), std::move(rendering), form_replace);
  }

  ast_ptr atom() {
    const std::size_t start = pos_;
    switch (peek()) {
      case '(':
        return group();
      case '#':
        return decimal_range();
      case '[':
        return character_set();
      case '\\':
        return escape_atom();
      default:
        ++pos_;
        return std::make_shared<ast_chars>(start, ascii_char_set::single(text_[start]));
    }
  }

  ast_ptr group() {
    const std::size_t start = pos_;
    if (!enter(start)) return nullptr;
    ++pos_;
    skip_space();
    if (next_is(')')) {
      ++pos_;
      leave();
      return std::make_shared<ast_empty>(start);
    }
    ast_ptr inner = alternation();
    leave();
    if (!inner) return nullptr;
    skip_space();
    if (!next_is(')')) return fail(zarn_message::group_not_closed, start, 1);
    ++pos_;
    inner->offset = start;
    return inner;
  }

  [[gnu::noinline]] ast_ptr escape_atom() {
    const std::size_t start = pos_;
    ascii_char_set set;
    bool block = false;
    if (!escape(set, block)) return nullptr;
    return std::make_shared<ast_chars>(start, set);
  }

  // An escape at pos_ (a backslash): a single character or a block. A case
  // fold reaches here only inside a character set, where it is refused.
  bool escape(ascii_char_set& set, bool& block) {
    const std::size_t at = pos_;
    if (at + 1 >= text_.size()) {
      fail(zarn_message::escape_at_end, at, 1);
      return false;
    }
    const char c = text_[at + 1];
    if (is_space(c)) {
      fail(zarn_message::escape_whitespace, at + 1, 1);
      return false;
    }
    block = true;
    switch (c) {
      case '9': set = all_digits; break;
      case 'A': set = upper_letters; break;
      case 'a': set = lower_letters; break;
      case 'X': set = all_digits.union_with(upper_letters); break;
      case 'x': set = all_digits.union_with(lower_letters); break;
      case 's':
        set = ascii_char_set::single(' ');
        block = false;
        break;
      case 'C': case 'c':
        fail(zarn_message::fold_in_set, at, 2, std::string(1, c));
        return false;
      default:
        if (!is_reserved(c)) {
          fail(zarn_message::escape_unknown, at, 2, std::string(1, c));
          return false;
        }
        set = ascii_char_set::single(c);
        block = false;
    }
    pos_ = at + 2;
    return true;
  }

  // One item of a character set at pos_: a literal or an escape.
  bool set_item(ascii_char_set& set, bool& block) {
    if (peek() == '\\') return escape(set, block);
    if (!is_literal(peek())) {
      unexpected(pos_);
      return false;
    }
    set = ascii_char_set::single(peek());
    block = false;
    ++pos_;
    return true;
  }

  [[gnu::noinline]] ast_ptr character_set() {
    const std::size_t start = pos_++;
    ascii_char_set members;
    bool any = false;
    for (;;) {
      skip_space();
      if (at_end()) return fail(zarn_message::set_not_closed, start, 1);
      if (peek() == ']') {
        if (!any) return fail(zarn_message::set_empty, start, pos_ + 1 - start);
        ++pos_;
        break;
      }
      ascii_char_set item;
      bool block = false;
      if (!set_item(item, block)) return nullptr;
      if (!block) {
        skip_space();
        if (next_is('-')) {
          const std::size_t dash = pos_++;
          skip_space();
          if (at_end()) return fail(zarn_message::set_not_closed, start, 1);
          ascii_char_set last;
          bool last_block = false;
          if (!set_item(last, last_block)) return nullptr;
          if (last_block) return fail(zarn_message::set_range_block_bound, dash, 1);
          const char low = item.lowest();
          const char high = last.lowest();
          if (high < low) return fail(zarn_message::set_range_reversed, dash, 1, written(high) + "-" + written(low));
          item = ascii_char_set::character_range(low, high);
        }
      }
      members = members.union_with(item);
      any = true;
    }
    return std::make_shared<ast_chars>(start, members);
  }

  [[gnu::noinline]] ast_ptr decimal_range() {
    const std::size_t start = pos_++;
    if (!at_end() && is_space(peek())) return fail(zarn_message::decimal_range_space_after_hash, pos_, 1);
    if (!next_is('[')) return fail(zarn_message::hash_without_range, start, 1);
    ++pos_;
    skip_space();
    decimal_bound low;
    bound_marks marks;
    if (!read_bound(low, &marks)) return nullptr;
    skip_space();
    if (!next_is('-')) return fail(zarn_message::decimal_range_comma_separator, pos_, 1);
    ++pos_;
    skip_space();
    decimal_bound high;
    if (!read_bound(high, nullptr)) return nullptr;
    skip_space();
    if (!next_is(']')) return fail(zarn_message::decimal_range_not_closed, start, 1);
    const std::size_t span = ++pos_ - start;
    if (high.digits < low.digits) return fail(zarn_message::decimal_lower_bound_longer, start, span);
    if (high.digits > low.digits && high.leading_zero)
      return fail(zarn_message::decimal_upper_bound_leading_zero, start, span);
    if (low.value > high.value) return fail(zarn_message::decimal_bounds_reversed, start, span);
    if (!marks.any) return std::make_shared<ast_decimal_range>(start, low.value, low.digits, high.value, high.digits);
    // Marks belong on the zeros in front of the significant digits only.
    for (int i = low.digits - significant_digits(low.value); i < low.digits; ++i)
      if (marks.marks[i] != 0) return fail(zarn_message::mark_not_leading, marks.digit_offsets[i], 2);
    return padding::expand(low.value, low.digits, high.value, high.digits,
                           array_view<char>(marks.marks.data(), marks.marks.size()), start);
  }

  // A run of digits at pos_; `marks` is given for the lower bound only, where
  // a zero may carry a mark.
  bool read_bound(decimal_bound& bound, bound_marks* marks) {
    const std::size_t first = pos_;
    if (at_end() || !is_ascii_digit(peek())) {
      fail(zarn_message::decimal_bound_expected, pos_, 1);
      return false;
    }
    for (;;) {
      const char digit = peek();
      if (bound.digits < max_bound_digits) {
        bound.value = bound.value * 10 + static_cast<std::uint64_t>(digit - '0');
        if (marks) marks->digit_offsets[bound.digits] = pos_;
      }
      ++bound.digits;
      ++pos_;
      const bool marked = next_is('!') || next_is('?');
      if (marked) {
        if (!marks) {
          fail(zarn_message::mark_on_upper_bound, pos_, 1);
          return false;
        }
        if (digit != '0') {
          fail(zarn_message::mark_not_on_zero, pos_, 1);
          return false;
        }
        if (bound.digits <= max_bound_digits) marks->marks[bound.digits - 1] = peek();
        marks->any = true;
        ++pos_;
      }
      const std::size_t next = after_space();
      if (next < text_.size() && is_ascii_digit(text_[next])) {
        if (next > pos_) {
          fail(zarn_message::decimal_bound_split, pos_, next - pos_);
          return false;
        }
        continue;
      }
      if (!marked && next > pos_ && next < text_.size() && is_mark(text_[next])) {
        if (marks)
          fail(zarn_message::mark_split, pos_, next - pos_);
        else
          fail(zarn_message::mark_on_upper_bound, next, 1);
        return false;
      }
      break;
    }
    if (bound.digits > max_bound_digits) {
      fail(zarn_message::decimal_bound_too_long, first, pos_ - first);
      return false;
    }
    bound.leading_zero = text_[first] == '0' && bound.digits > 1;
    return true;
  }

  [[gnu::noinline]] ast_ptr interval(std::size_t start, ast_ptr child) {
    const std::size_t brace = pos_++;
    skip_space();
    int low = 0;
    if (!read_count(low, zarn_message::interval_count_expected)) return nullptr;
    skip_space();
    int high = low;
    if (next_is(',')) {
      ++pos_;
      skip_space();
      if (!read_count(high, zarn_message::interval_unbounded)) return nullptr;
      skip_space();
    }
    if (next_is('-')) return fail(zarn_message::interval_dash_separator, pos_, 1);
    if (!next_is('}')) return fail(zarn_message::interval_not_closed, brace, 1);
    const std::size_t span = ++pos_ - brace;
    if (low > high) return fail(zarn_message::interval_counts_reversed, brace, span);
    if (high == 0) return fail(zarn_message::fixed_count_zero, brace, span);
    return std::make_shared<ast_interval>(start, std::move(child), low, high);
  }

  // One count of an interval: one or two digits.
  bool read_count(int& count, zarn_message missing) {
    if (at_end() || !is_ascii_digit(peek())) {
      fail(missing, pos_, 1);
      return false;
    }
    const std::size_t first = pos_;
    while (!at_end() && is_ascii_digit(peek())) ++pos_;
    if (pos_ - first > 2) {
      fail(zarn_message::interval_count_too_long, first, pos_ - first);
      return false;
    }
    const std::size_t next = after_space();
    if (next > pos_ && next < text_.size() && is_ascii_digit(text_[next])) {
      fail(zarn_message::interval_count_split, pos_, next - pos_);
      return false;
    }
    count = 0;
    for (std::size_t i = first; i < pos_; ++i) count = count * 10 + (text_[i] - '0');
    return true;
  }
};

}  // namespace

bool try_parse(std::string_view pattern, std::shared_ptr<ast>& tree, std::optional<zarn_error>& error) {
  tree.reset();
  error.reset();
  if (!check_bytes(pattern, error)) return false;
  ast_ptr result = parser(pattern, error).pattern();
  if (!result) return false;
  tree = std::move(result);
  return true;
}

}  // namespace velto::detail
