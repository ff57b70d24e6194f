// Text form of syntax trees for test expectations.
#include "support/ast_dump.hpp"

#include <stdexcept>

#include "foundation/value_helpers.hpp"

namespace velto::detail {

namespace {

// Turns a syntax tree into one line of text by walking it depth first and appending to a single
// string that dump owns. write picks the layout by node kind and calls itself for children,
// through write_children where a node holds a list. Its casts rely on kind matching the node's
// real type. Character sets are spelled by set_text and unified nodes are labelled by form_name.
std::string set_text(ascii_char_set set) {
  if (set.size() == 1) return std::string{'\'', set.lowest(), '\''};
  std::string text = "[";
  for (int i = 0; i < set.size();) {
    const char first = set.at(i);
    // j moves to the last character of the consecutive run that starts at i.
    int j = i;
    while (j + 1 < set.size() && set.at(j + 1) == set.at(j) + 1) ++j;
    text += first;
    // A hyphen appears only for three or more in a row: 0, 1, 2, A, B prints as [0-2AB].
    if (j - i >= 2) text += '-';
    if (j > i) text += set.at(j);
    i = j + 1;
  }
  return text + "]";
}

const char* form_name(int form) {
  switch (form) {
    case form_replace: return "replace";
    case form_keep: return "keep";
    case form_delete: return "delete";
    default: return "fold";
  }
}

// Declared early because write and write_children call each other.
void write(const ast& node, bool offsets, std::string& out);

void write_children(const std::vector<ast_ptr>& children, bool offsets, std::string& out) {
  out += '(';
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (i != 0) out += ", ";
    write(*children[i], offsets, out);
  }
  out += ')';
}

void write(const ast& node, bool offsets, std::string& out) {
  // The offset follows the node's own label and precedes its children, as in seq@0('a'@0, 'b'@1).
  const std::string at = offsets ? "@" + decimal(static_cast<std::uint64_t>(node.offset)) : "";
  switch (node.kind) {
    case ast_kind::empty:
      out += "()" + at;
      return;
    case ast_kind::chars:
      out += set_text(static_cast<const ast_chars&>(node).chars) + at;
      return;
    case ast_kind::decimal_range: {
      const auto& r = static_cast<const ast_decimal_range&>(node);
      // Each bound carries its digit count, since 5 and 05 have the same value: the latter prints
      // as 5/2.
      out += "#[" + decimal(r.low) + "/" + decimal(r.low_digits) + "-" + decimal(r.high) + "/" +
             decimal(r.high_digits) + "]" + at;
      return;
    }
    case ast_kind::sequence:
      out += "seq" + at;
      write_children(static_cast<const ast_sequence&>(node).children, offsets, out);
      return;
    case ast_kind::alternation:
      out += "alt" + at;
      write_children(static_cast<const ast_alternation&>(node).children, offsets, out);
      return;
    case ast_kind::optional:
      out += "opt" + at + "(";
      write(*static_cast<const ast_optional&>(node).child, offsets, out);
      out += ")";
      return;
    case ast_kind::interval: {
      const auto& r = static_cast<const ast_interval&>(node);
      out += "{" + decimal(r.min) + "," + decimal(r.max) + "}" + at + "(";
      write(*r.child, offsets, out);
      out += ")";
      return;
    }
    case ast_kind::unified: {
      const auto& u = static_cast<const ast_unified&>(node);
      out += form_name(u.form) + at + "(";
      write(*u.subject, offsets, out);
      out += ", ";
      // Compares pointers, not contents, so an equal but separate rendering is printed in full.
      // The kind is tested first because the cast is valid only for an optional.
      const bool shared = u.subject->kind == ast_kind::optional &&
                          static_cast<const ast_optional&>(*u.subject).child == u.rendering;
      if (shared)
        out += "&";
      else
        write(*u.rendering, offsets, out);
      out += ")";
      return;
    }
  }
  // Each case returns, so this is reached only by a kind the switch does not list.
  throw std::logic_error("Unhandled node kind.");
}

}  // namespace

std::string dump(const ast& node, bool offsets) {
  std::string out;
  write(node, offsets, out);
  return out;
}

}  // namespace velto::detail
