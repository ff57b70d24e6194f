// check_support: messages and C handles shared by the fuzz checks.
#include "check_support.hpp"

namespace velto::detail::fuzz {

std::string shown(std::string_view text) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out = "'";
  for (const char c : text) {
    // Where char is signed, a byte such as 0xA5 would otherwise give a negative index into digits.
    const auto u = static_cast<unsigned char>(c);
    // A backslash comes out as \x5C, so it cannot pass for an escape.
    if (u >= 0x20 && u < 0x7F && c != '\\') {
      out.push_back(c);
    } else {
      out += "\\x";
      out.push_back(digits[u >> 4]);
      out.push_back(digits[u & 15]);
    }
  }
  return out + "'";
}

// Only the pattern is owned; an error stays the caller's to free.
c_handle c_parse(std::string_view pattern, ::zarn_error** error) {
  return c_handle(zarn_parse(pattern.data(), pattern.size(), error), zarn_free);
}

}  // namespace velto::detail::fuzz
