// ascii_char_set: a set of ASCII characters as two 64-bit words.
//
// Every alphabet the compiler handles is a subset of the 128 ASCII
// characters, so a set is a 128-bit value: copied, compared and hashed like
// an integer, with membership, size and lowest member as single bit
// operations. The ordering defined here (lexicographic order of the sorted
// member lists) fixes the order of transitions, and through it every encoded
// value.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velto::detail {

class ascii_char_set {
 public:
  // Bit i of low: character i (0..63); bit i of high: character 64 + i.
  std::uint64_t low = 0;
  std::uint64_t high = 0;

  constexpr ascii_char_set() noexcept = default;
  constexpr ascii_char_set(std::uint64_t low_word, std::uint64_t high_word) noexcept
      : low(low_word), high(high_word) {}

  // Every character from first to last inclusive. Throws std::out_of_range
  // for a character at or above 0x80 or for first above last.
  static ascii_char_set character_range(char first, char last);
  // The set holding c alone; empty for a byte at or above 0x80.
  static constexpr ascii_char_set single(char c) noexcept {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80) return {};
    return u < 64 ? ascii_char_set(std::uint64_t{1} << u, 0) : ascii_char_set(0, std::uint64_t{1} << (u - 64));
  }

  constexpr ascii_char_set union_with(ascii_char_set o) const noexcept { return {low | o.low, high | o.high}; }
  constexpr ascii_char_set intersect(ascii_char_set o) const noexcept { return {low & o.low, high & o.high}; }
  constexpr ascii_char_set minus(ascii_char_set o) const noexcept { return {low & ~o.low, high & ~o.high}; }
  constexpr bool intersects(ascii_char_set o) const noexcept { return ((low & o.low) | (high & o.high)) != 0; }
  constexpr bool is_subset_of(ascii_char_set o) const noexcept { return minus(o).empty(); }

  constexpr bool empty() const noexcept { return (low | high) == 0; }
  constexpr bool contains(char c) const noexcept {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80) return false;
    return u < 64 ? ((low >> u) & 1) != 0 : ((high >> (u - 64)) & 1) != 0;
  }
  int size() const noexcept { return __builtin_popcountll(low) + __builtin_popcountll(high); }
  // Number of members below c (c at or above 0x80 counts every member).
  int count_below(char c) const noexcept;
  // The smallest member; the set must not be empty.
  char lowest() const noexcept {
    return low != 0 ? static_cast<char>(__builtin_ctzll(low)) : static_cast<char>(64 + __builtin_ctzll(high));
  }
  // The member with index smaller members (index 0 is the lowest). Throws
  // std::out_of_range for a negative index or one at or beyond the size.
  char at(int index) const;
  // Whether some member is above c.
  bool has_member_above(char c) const noexcept;

  friend constexpr bool operator==(ascii_char_set a, ascii_char_set b) noexcept {
    return a.low == b.low && a.high == b.high;
  }
  friend constexpr bool operator!=(ascii_char_set a, ascii_char_set b) noexcept { return !(a == b); }
  // Lexicographic order of the sorted member lists: the empty set first, a
  // proper prefix before its extensions, disjoint sets by lowest member.
  friend bool operator<(ascii_char_set a, ascii_char_set b) noexcept;

  std::size_t hash() const noexcept {
    return static_cast<std::size_t>((high * 0x9e3779b97f4a7c15ULL) ^ low);
  }
};

struct ascii_char_set_hash {
  std::size_t operator()(ascii_char_set s) const noexcept { return s.hash(); }
};

inline constexpr ascii_char_set all_digits{0x03FF000000000000ULL, 0};
inline constexpr ascii_char_set upper_letters{0, 0x07FFFFFEULL};
inline constexpr ascii_char_set lower_letters{0, 0x07FFFFFE00000000ULL};

}  // namespace velto::detail
