// Encoding and decoding on hand-built maps: the encoding order, refusals
// and the largest count a map may hold.
#include "acceptor/codec.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "trees.hpp"

namespace velto::detail {
namespace {

using namespace trees;

std::string decoded(const state_map& map, std::uint64_t value) {
  char buffer[2000];
  const int n = codec::decode(map, value, buffer);
  return n < 0 ? "<none>" : std::string(buffer, static_cast<std::size_t>(n));
}

TEST(Codec, EncodingOrder) {
  struct test_case {
    const char* name;
    ast_ptr tree;
    std::vector<std::string> texts;  // in value order from 1
  };
  const test_case cases[] = {
      {"()", empty(), {""}},
      {"[ac]x|by", alt({seq({one_of("ac"), one_of("x")}), text("by")}), {"ax", "cx", "by"}},
      {"a[bc]?", seq({one_of("a"), opt(one_of("bc"))}), {"a", "ab", "ac"}},
      {"a?b?", seq({opt(one_of("a")), opt(one_of("b"))}), {"", "a", "ab", "b"}},
      // a and c lead to one state, so both come before b.
      {"[ac]x|b", alt({seq({one_of("ac"), one_of("x")}), one_of("b")}), {"ax", "cx", "b"}},
      // Texts, not numbers, are ordered.
      {"#[8-11]", dec(8, 1, 11, 2), {"10", "11", "8", "9"}},
  };
  for (const test_case& c : cases) {
    const auto built = build(*c.tree);
    ASSERT_TRUE(built.map) << c.name;
    const state_map& map = *built.map;
    ASSERT_EQ(map.start->count, c.texts.size()) << c.name;
    for (std::size_t i = 0; i < c.texts.size(); ++i) {
      EXPECT_EQ(codec::encode(map, c.texts[i]), i + 1) << c.name << " " << c.texts[i];
      EXPECT_EQ(decoded(map, i + 1), c.texts[i]) << c.name;
    }
    EXPECT_EQ(decoded(map, 0), "<none>") << c.name;
    EXPECT_EQ(decoded(map, c.texts.size() + 1), "<none>") << c.name;
  }
}

TEST(Codec, RefusedTexts) {
  const auto built = build(*alt({seq({one_of("ac"), one_of("x")}), text("by")}));
  const state_map& map = *built.map;
  for (const std::string text : {"", "a", "b", "axx", "ay", "bx", "ax\x80", "\x80", "\xFF" "ax", "AX"})
    EXPECT_EQ(codec::encode(map, text), 0u) << ::testing::PrintToString(text);
  EXPECT_EQ(decoded(map, UINT64_MAX), "<none>");
}

// 2^64 - 1 = 3 x 5 x 17 x 257 x 641 x 65537 x 6700417: one set or
// fixed-width range per factor.
ast_ptr largest_language() {
  return seq({one_of("abc"), one_of("abcde"), range('a', 'q'), dec(0, 3, 256, 3), dec(0, 3, 640, 3), dec(0, 5, 65536, 5),
              dec(0, 7, 6700416, 7)});
}

TEST(Codec, LargestCount) {
  const auto built = build(*largest_language());
  ASSERT_TRUE(built.map);
  const state_map& map = *built.map;
  EXPECT_FALSE(map.overflow);
  EXPECT_EQ(map.start->count, UINT64_MAX);

  const std::string last = "ceq256640655366700416";
  EXPECT_EQ(decoded(map, UINT64_MAX), last);
  EXPECT_EQ(codec::encode(map, last), UINT64_MAX);
  const std::string first = "aaa000000000000000000";
  EXPECT_EQ(decoded(map, 1), first);
  EXPECT_EQ(codec::encode(map, first), 1u);
  for (const std::uint64_t value : {std::uint64_t{2}, std::uint64_t{1} << 63, UINT64_MAX - 1, UINT64_MAX / 3 * 2 + 1})
    EXPECT_EQ(codec::encode(map, decoded(map, value)), value);
}

TEST(Codec, OneTextMoreOverflows) {
  // A sum beyond 2^64 - 1, and a product beyond it.
  for (const ast_ptr& tree : {alt({largest_language(), empty()}), seq({one_of("xy"), largest_language()})}) {
    const auto built = build(*tree);
    ASSERT_TRUE(built.map);
    EXPECT_TRUE(built.map->overflow);
    EXPECT_EQ(built.map->start->count, UINT64_MAX);
  }
}

}  // namespace
}  // namespace velto::detail
