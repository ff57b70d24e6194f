// Escaping for pattern text.
#include "infer/pattern_text.hpp"

namespace velto::detail {

namespace {

bool reserved(char c) {
  static constexpr std::string_view characters = "!#$()*+,-.?[\\]^{|}";
  return characters.find(c) != std::string_view::npos;
}

}  // namespace

void append_character(std::string& out, char c) {
  if (c == ' ') {
    out += "\\s";
    return;
  }
  if (reserved(c)) out += '\\';
  out += c;
}

void append_literal(std::string& out, std::string_view text) {
  for (char c : text) append_character(out, c);
}

void append_literal_atom(std::string& out, std::string_view text) {
  if (text.size() == 1) {
    append_character(out, text[0]);
    return;
  }
  // The group makes several characters one unit for whatever follows the atom. For the empty text
  // nothing is appended between the parentheses, which gives ().
  out += '(';
  append_literal(out, text);
  out += ')';
}

// The set must not be empty, or the result would be a bare [].
void append_set(std::string& out, ascii_char_set set) {
  if (set.size() == 1) {
    append_character(out, set.lowest());
    return;
  }
  out += '[';
  for (int c = 0x20; c <= 0x7E;) {
    if (!set.contains(static_cast<char>(c))) {
      ++c;
      continue;
    }
    int last = c;
    while (last + 1 <= 0x7E && set.contains(static_cast<char>(last + 1))) ++last;
    // The set 0, 1, 2, 5, 6 becomes [0-256]: the run 0 to 2 spans three characters and is written
    // as a range, while 5 and 6 are written singly.
    if (last - c >= 2) {
      append_character(out, static_cast<char>(c));
      out += '-';
      append_character(out, static_cast<char>(last));
    } else {
      for (int d = c; d <= last; ++d) append_character(out, static_cast<char>(d));
    }
    c = last + 1;
  }
  out += ']';
}

}  // namespace velto::detail
