// Printing syntax trees as pattern text, one function per syntactic level:
// alternation, sequence item, quantified atom, atom.
#include "support/pattern_printer.hpp"

#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace velto::detail {

namespace {

// Printable characters that character() writes behind a backslash. The space is not listed because
// it is handled before this lookup.
constexpr std::string_view reserved = "!#$()*+,-.?[\\]^{|}";

// Writes one character so that it stands for itself. The space must be tested first, since at 0x20
// it would fail the range check that follows. A byte at or above 0x80 is refused whether char is
// signed or not: as a negative value it is below 0x21, as a positive one above 0x7E.
std::string character(char c) {
  if (c == ' ') return "\\s";
  if (c < 0x21 || c > 0x7E) throw std::invalid_argument("The character cannot be written in a pattern.");
  if (reserved.find(c) != std::string_view::npos) return std::string{'\\', c};
  return std::string(1, c);
}

// A set of one member is written bare, without brackets. In larger sets only the ends of a run go
// through character(), which is enough for its check: the refused codes lie below the space and at
// 127, so a run that holds one also starts or ends with one.
std::string set_text(ascii_char_set set) {
  if (set.size() == 1) return character(set.lowest());
  std::string out = "[";
  for (int c = 0; c < 128; ++c) {
    if (!set.contains(static_cast<char>(c))) continue;
    int last = c;
    while (last + 1 < 128 && set.contains(static_cast<char>(last + 1))) ++last;
    // For {a, b, c, d} the run ends three after a, giving "a-d". For {a, b} the distance is 1, so
    // only a is written here and the loop reaches b by itself.
    if (last - c >= 2) {
      out += character(static_cast<char>(c)) + "-" + character(static_cast<char>(last));
      // The loop's own increment then resumes just behind the run.
      c = last;
    } else {
      out += character(static_cast<char>(c));
    }
  }
  return out + "]";
}

// Fills with zeros up to the width, so 7 at width 3 becomes "007"; a number that is already as
// long is left alone.
std::string padded(std::uint64_t n, int width) {
  std::string digits = std::to_string(n);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
  return digits;
}

// Declared ahead because the levels are mutually recursive: atom() goes back to alternation() for
// whatever needs parentheses.
std::string alternation(const ast& node);
std::string item(const ast& node);

// An atom: the empty element, a set, a decimal range or a group.
std::string atom(const ast& node) {
  switch (node.kind) {
    case ast_kind::empty:
      return "()";
    case ast_kind::chars:
      return set_text(static_cast<const ast_chars&>(node).chars);
    case ast_kind::decimal_range: {
      const auto& range = static_cast<const ast_decimal_range&>(node);
      return "#[" + padded(range.low, range.low_digits) + "-" + padded(range.high, range.high_digits) + "]";
    }
    default:
      return "(" + alternation(node) + ")";
  }
}

// An atom with at most one quantifier: what a unification takes as subject
// or rendering.
std::string quantified(const ast& node) {
  if (node.kind == ast_kind::optional) return atom(*static_cast<const ast_optional&>(node).child) + "?";
  if (node.kind == ast_kind::interval) {
    const auto& interval = static_cast<const ast_interval&>(node);
    std::string counts = std::to_string(interval.min);
    // Equal bounds are written once: 2 and 2 give "{2}", while 0 and 2 give "{0,2}".
    if (interval.max != interval.min) counts += "," + std::to_string(interval.max);
    return atom(*interval.child) + "{" + counts + "}";
  }
  return atom(node);
}

// The element x of x!! or x!?: '?' cannot quantify it there.
std::string kept_or_deleted(const ast& x) {
  return x.kind == ast_kind::optional ? atom(x) : quantified(x);
}

std::string unified(const ast_unified& node) {
  if (node.subject->kind == ast_kind::optional) {
    const ast& x = *static_cast<const ast_optional&>(*node.subject).child;
    // The short form depends on the rendering being the very same node as x, compared by address.
    // An equal but separate copy falls through to the general form, as in "a?!a".
    if (node.form == form_keep && node.rendering.get() == &x) return kept_or_deleted(x) + "!!";
    if (node.form == form_delete && node.rendering->kind == ast_kind::empty) return kept_or_deleted(x) + "!?";
  }
  // Case-folded letters also end here, as do keep and delete forms whose shape does not match the
  // tests above.
  return quantified(*node.subject) + "!" + quantified(*node.rendering);
}

// One item of a sequence.
std::string item(const ast& node) {
  switch (node.kind) {
    case ast_kind::sequence: {
      std::string out;
      for (const ast_ptr& child : static_cast<const ast_sequence&>(node).children) out += item(*child);
      return out;
    }
    case ast_kind::alternation:
      return "(" + alternation(node) + ")";
    case ast_kind::unified:
      return unified(static_cast<const ast_unified&>(node));
    default:
      return quantified(node);
  }
}

std::string alternation(const ast& node) {
  // Only a node that enters through this function is written without parentheses; an alternation
  // directly inside another goes through item() and gets them, as in "a|(b|c)".
  if (node.kind != ast_kind::alternation) return item(node);
  std::string out;
  const char* separator = "";
  for (const ast_ptr& child : static_cast<const ast_alternation&>(node).children) {
    out += separator + item(*child);
    separator = "|";
  }
  return out;
}

}  // namespace

std::string print_pattern(const ast& tree) { return alternation(tree); }

}  // namespace velto::detail
