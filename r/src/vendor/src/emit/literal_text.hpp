// literal_text: character and string literals of generated code, escaped by
// each language's rules given as data.
//
// Every generated language writes a literal between quotes, puts a
// backslash before the quote and the backslash, may name the tab, line feed
// and carriage return, and writes any other byte outside printable ASCII as
// a numeric escape of its own form; C also breaks up "??" so that no
// trigraph forms. One function applies the rules, so that an escaping fault
// is mended once for every language.
#pragma once

#include <string>
#include <string_view>

namespace velto::detail {

struct literal_rules {
  // How a byte outside printable ASCII (0x20 to 0x7E) is written.
  enum class numeric { octal3, hex2, unicode4 };

  char quote;
  bool names_controls;   // tab, line feed and carriage return as \t, \n and \r
  numeric other;         // "\" + three octal digits, "\x" + two or "\u" + four hexadecimal
  bool breaks_trigraphs; // a question mark after a question mark as "\?"
};

class literal_text {
 public:
  // The text between the rules' quotes, escaped by them.
  static std::string quoted(std::string_view text, const literal_rules& rules);
};

}  // namespace velto::detail
