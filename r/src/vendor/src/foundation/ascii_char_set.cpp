// Out-of-line operations of ascii_char_set: the checked constructors and
// accessors, and the transition ordering.
#include "foundation/ascii_char_set.hpp"

#include <stdexcept>

namespace velto::detail {

namespace {

// Mask of the bits at positions 0..n-1 of a word (n from 0 to 64).
constexpr std::uint64_t low_bits(int n) noexcept {
  return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

}  // namespace

ascii_char_set ascii_char_set::character_range(char first, char last) {
  const auto f = static_cast<unsigned char>(first);
  const auto l = static_cast<unsigned char>(last);
  if (f >= 0x80 || l >= 0x80) throw std::out_of_range("The character must be ASCII, that is below U+0080.");
  if (f > l) throw std::out_of_range("The first character of a range cannot be greater than the last.");
  // Bits f..l of the 128-bit value, split across the two words.
  const auto upto = [](int n) {  // bits 0..n-1 of the 128-bit value
    return ascii_char_set(low_bits(n < 64 ? n : 64), n <= 64 ? 0 : low_bits(n - 64));
  };
  return upto(l + 1).minus(upto(f));
}

int ascii_char_set::count_below(char c) const noexcept {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 0x80) return size();
  if (u < 64) return __builtin_popcountll(low & low_bits(u));
  return __builtin_popcountll(low) + __builtin_popcountll(high & low_bits(u - 64));
}

char ascii_char_set::at(int index) const {
  if (index < 0) throw std::out_of_range("The index cannot be negative.");
  const int n = __builtin_popcountll(low);
  if (index < n) {
    std::uint64_t w = low;
    for (int i = 0; i < index; ++i) w &= w - 1;
    return static_cast<char>(__builtin_ctzll(w));
  }
  if (index - n >= __builtin_popcountll(high)) throw std::out_of_range("The set holds no character at that position.");
  std::uint64_t w = high;
  for (int i = 0; i < index - n; ++i) w &= w - 1;
  return static_cast<char>(64 + __builtin_ctzll(w));
}

bool ascii_char_set::has_member_above(char c) const noexcept {
  const int above = static_cast<unsigned char>(c) + 1;  // first position counted
  if (above >= 128) return false;
  if (above < 64) return (low & ~low_bits(above)) != 0 || high != 0;
  return (high & ~low_bits(above - 64)) != 0;
}

bool operator<(ascii_char_set a, ascii_char_set b) noexcept {
  const ascii_char_set differ(a.low ^ b.low, a.high ^ b.high);
  if (differ.empty()) return false;
  const char c = differ.lowest();
  // The list that holds c continues with c where the other continues with a
  // larger member or ends; the one that ends is a prefix and comes first.
  if (a.contains(c)) return b.has_member_above(c);
  return !a.has_member_above(c);
}

}  // namespace velto::detail
