// Escaping literals by a language's rules.
#include "emit/literal_text.hpp"

#include "foundation/value_helpers.hpp"

namespace velto::detail {

// Builds the literal in one pass, testing each byte in a fixed order: the quote and backslash
// first, then the rules' optional cases, then the numeric escape, with anything left copied
// unchanged.
std::string literal_text::quoted(std::string_view text, const literal_rules& rules) {
  std::string out(1, rules.quote);
  char previous = '\0';
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == rules.quote || c == '\\') {
      out += '\\';
      out += c;
    } else if (rules.breaks_trigraphs && c == '?' && previous == '?') {
      out += "\\?";
    } else if (rules.names_controls && (c == '\t' || c == '\n' || c == '\r')) {
      out += c == '\t' ? "\\t" : c == '\n' ? "\\n" : "\\r";
    } else if (u < 0x20 || u > 0x7E) {
      switch (rules.other) {
        case literal_rules::numeric::octal3:
          // Always three digits, so that a digit following in the text is not drawn into the
          // escape: byte 233 gives \351, from 3, 5 and 1.
          out += '\\';
          out += static_cast<char>('0' + (u >> 6));
          out += static_cast<char>('0' + ((u >> 3) & 7));
          out += static_cast<char>('0' + (u & 7));
          break;
        case literal_rules::numeric::hex2: out += "\\x" + hex_upper(u, 2); break;
        case literal_rules::numeric::unicode4: out += "\\u" + hex_upper(u, 4); break;
      }
    } else {
      out += c;
    }
    previous = c;
  }
  return out + rules.quote;
}

}  // namespace velto::detail
