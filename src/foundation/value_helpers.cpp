// Decimal and hexadecimal renderings of numbers, and powers of ten.
#include "foundation/value_helpers.hpp"

namespace velto::detail {

std::string decimal(std::uint64_t value) {
  char buffer[20];
  int n = 0;
  do {
    buffer[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  std::string out;
  out.reserve(static_cast<std::size_t>(n));
  while (n > 0) out.push_back(buffer[--n]);
  return out;
}

std::string decimal(int value) {
  if (value >= 0) return decimal(static_cast<std::uint64_t>(value));
  // Negate in 64 bits so that the smallest int has a magnitude too.
  return "-" + decimal(static_cast<std::uint64_t>(-static_cast<std::int64_t>(value)));
}

std::string hex_upper(unsigned value, int digits) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  while (value != 0) {
    out.insert(out.begin(), hex[value & 0xF]);
    value >>= 4;
  }
  if (static_cast<int>(out.size()) < digits) out.insert(0, static_cast<std::size_t>(digits) - out.size(), '0');
  return out;
}

std::uint64_t power_of_ten(int n) {
  std::uint64_t p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

}  // namespace velto::detail
