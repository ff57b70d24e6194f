/*
 * Pins down a set of ASCII characters stored as two 64-bit words, the first for codes 0 to 63 and
 * the second for 64 to 127. The tests build sets from ranges, word pairs or single members through
 * of(), then read them back by size, position and rank. Misuse of a range or position throws
 * std::out_of_range with an exact message, while a non-ASCII character is simply never a member.
 */
#include "foundation/ascii_char_set.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace velto::detail {
namespace {

ascii_char_set of(const std::string& members) {
  ascii_char_set s;
  for (char c : members) s = s.union_with(ascii_char_set::single(c));
  return s;
}

TEST(AsciiCharSet, RangeSpanningBothWords) {
  const auto s = ascii_char_set::character_range('A', 'z');
  // Both ends count: 'A' is 65 and 'z' is 122, so 122 - 65 + 1 = 58, the 52 letters plus the six
  // codes between 'Z' and 'a'.
  EXPECT_EQ(s.size(), 58);
  EXPECT_TRUE(s.contains('A'));
  EXPECT_TRUE(s.contains('z'));
  EXPECT_FALSE(s.contains('@'));
  EXPECT_FALSE(s.contains('{'));
}

TEST(AsciiCharSet, RangeAtEitherEdge) {
  EXPECT_EQ(ascii_char_set::character_range(0x7F, 0x7F), ascii_char_set(0, std::uint64_t{1} << 63));
  EXPECT_EQ(ascii_char_set::character_range(0, 0), ascii_char_set(1, 0));
  // Codes 63 and 64 straddle the words: the top bit of the first and the bottom bit of the second.
  EXPECT_EQ(ascii_char_set::character_range(63, 64), ascii_char_set(std::uint64_t{1} << 63, 1));
  EXPECT_EQ(ascii_char_set::character_range(0, 0x7F).size(), 128);
}

TEST(AsciiCharSet, RangeMisuseThrows) {
  EXPECT_THROW(ascii_char_set::character_range('b', 'a'), std::out_of_range);
  EXPECT_THROW(ascii_char_set::character_range('a', static_cast<char>(0x80)), std::out_of_range);
  try {
    // 0xC3 is negative where char is signed and above 'a' where it is not. The ASCII message is
    // expected either way, so that check must win over the order check.
    ascii_char_set::character_range(static_cast<char>(0xC3), 'a');
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "The character must be ASCII, that is below U+0080.");
  }
  try {
    ascii_char_set::character_range('z', 'a');
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "The first character of a range cannot be greater than the last.");
  }
}

TEST(AsciiCharSet, MembersByPosition) {
  const auto s = of("\x01 09AZaz\x7F");
  const std::string members = "\x01 09AZaz\x7F";
  ASSERT_EQ(s.size(), static_cast<int>(members.size()));
  for (int i = 0; i < s.size(); ++i) {
    EXPECT_EQ(s.at(i), members[static_cast<std::size_t>(i)]) << i;
    // count_below undoes at: four members lie below 'A', and 'A' stands at position 4. This works
    // because the string lists its characters in ascending order.
    EXPECT_EQ(s.count_below(members[static_cast<std::size_t>(i)]), i);
  }
  try {
    s.at(s.size());
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "The set holds no character at that position.");
  }
  try {
    s.at(-1);
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "The index cannot be negative.");
  }
  EXPECT_EQ(s.lowest(), '\x01');
}

TEST(AsciiCharSet, NonAsciiIsNeverAMember) {
  const auto all = ascii_char_set::character_range(0, 0x7F);
  for (int b = 0x80; b < 0x100; ++b) EXPECT_FALSE(all.contains(static_cast<char>(b)));
  EXPECT_TRUE(ascii_char_set::single(static_cast<char>(0x80)).empty());
}

TEST(AsciiCharSet, Ordering) {
  // Sets compare like their sorted members, not like the numbers in their words: {a, c} has a
  // higher bit set than {b}, yet comes first.
  struct ordered {
    std::string first, second;
  };
  const ordered cases[] = {
      {"ac", "b"},   // disjoint: by lowest member
      {"", "a"},     // the empty set first
      {"a", "ab"},   // a prefix before its extension
      {"ab", "ac"},  // first difference decides
      {"a\x7F", "b"},
      {"0", "A"},
      {"Az", "a"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(of(c.first) < of(c.second)) << c.first << " < " << c.second;
    EXPECT_FALSE(of(c.second) < of(c.first)) << c.second << " < " << c.first;
  }
  EXPECT_FALSE(of("ab") < of("ab"));
}

TEST(AsciiCharSet, ConstantSets) {
  EXPECT_EQ(all_digits, ascii_char_set::character_range('0', '9'));
  EXPECT_EQ(upper_letters, ascii_char_set::character_range('A', 'Z'));
  EXPECT_EQ(lower_letters, ascii_char_set::character_range('a', 'z'));
}

}  // namespace
}  // namespace velto::detail
