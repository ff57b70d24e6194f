// The parts of a comparison on state maps built straight from patterns:
// rank contributions against the codec, the language walk, rankings of maps
// whose counts overflowed, and the first divergent value near 2^64.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "acceptor/codec.hpp"
#include "acceptor/rx_converter.hpp"
#include "acceptor/rx_factory.hpp"
#include "acceptor/state_map_builder.hpp"
#include "front_end/parser.hpp"
#include "relations/rank_agreement.hpp"
#include "relations/relations.hpp"

namespace velto::detail {
namespace {

// The canonical state map of a pattern, built even when its counts
// overflow (which compilation refuses).
std::unique_ptr<state_map> map_of(const std::string& pattern) {
  std::shared_ptr<ast> tree;
  std::optional<zarn_error> error;
  if (!try_parse(pattern, tree, error)) return nullptr;
  rx_factory factory;
  std::unique_ptr<state_map> map;
  if (!state_map_builder::try_build(rx_converter::convert(*tree, factory, true), factory, map, error, state_budget))
    return nullptr;
  return map;
}

TEST(rank_agreement, ContributionsSumToTheCodecsRank) {
  const auto map = map_of("a?[b-d]x|[ce]y{1,2}|#[0-12]");
  ASSERT_TRUE(map);
  for (const std::string text : {"bx", "abx", "adx", "cy", "eyy", "0", "12", "9"}) {
    std::uint64_t sum = 0;
    const state* s = map->start;
    for (const char c : text) {
      const transition* taken = nullptr;
      for (const transition& t : s->transitions)
        if (t.chars.contains(c)) taken = &t;
      ASSERT_NE(taken, nullptr) << text;
      sum += rank_agreement::contribution(*s, *taken, c);
      s = taken->target;
    }
    ASSERT_TRUE(s->accepting()) << text;
    EXPECT_EQ(sum + 1, codec::encode(*map, text)) << text;
  }
}

TEST(rank_agreement, OverflowedCountsAreUndecided) {
  const auto huge = map_of("[a-z]{14}");
  const auto small = map_of("[a-z]");
  ASSERT_TRUE(huge && small);
  ASSERT_TRUE(huge->overflow);
  EXPECT_EQ(rank_agreement::compare(*huge, *huge, 1000000), 2);
  EXPECT_EQ(rank_agreement::compare(*small, *huge, 1000000), 2);
  EXPECT_EQ(rank_agreement::compare(*small, *small, 1000000), 0);
  // The language walk and the first divergent value need no counts.
  EXPECT_EQ(relations::compare_languages(*huge, *huge), set_relationship::equal);
  EXPECT_EQ(relations::compare_languages(*small, *huge), set_relationship::incomparable);
}

TEST(rank_agreement, SharedTextsRankedApart) {
  struct rank_case {
    const char* left;
    const char* right;
    int expected;
  };
  const rank_case cases[] = {
      {"[ab]", "[abc]", 0},       {"[bc]", "[abc]", 1}, {"a|b", "b", 1},    {"ax|by", "ax|bz", 0},
      {"a[xy]|b", "a[xyz]|b", 1}, {"ab?", "ab", 1},     {"x[0-9]z?", "x[0-9]", 1}, {"q", "r", 0},
  };
  for (const rank_case& c : cases) {
    const auto left = map_of(c.left);
    const auto right = map_of(c.right);
    ASSERT_TRUE(left && right);
    EXPECT_EQ(rank_agreement::compare(*left, *right, 1000), c.expected) << c.left << " against " << c.right;
  }
}

TEST(relations, FirstDivergentValueNearTheTopOfTheRange) {
  // 10^19 values: positions and counts near 2^64 must not wrap.
  const auto left = map_of("[0-9]{19}");
  const auto right = map_of("[0-9]{18}(0|1)|[0-9]{18}[2-9]");
  const auto shifted = map_of("[0-9]{18}[0-8]|[0-9]{18}9x?");
  ASSERT_TRUE(left && right && shifted);
  EXPECT_EQ(relations::first_divergent_value(*left, *right), 0u);
  // 0000000000000000009 and its extension 0000000000000000009x are
  // values 10 and 11 of the right.
  EXPECT_EQ(relations::first_divergent_value(*left, *shifted), 11u);
  // An extra text after the last one changes nothing both have. One that
  // extends ...98 puts its 8 in a transition of its own, after the one of
  // 0-7 and 9, so the right ranks ...99 where the left has ...98.
  const auto after = map_of("[0-9]{19}|9{19}x");
  const auto before = map_of("[0-9]{19}|9{18}8x");
  ASSERT_TRUE(after && before);
  EXPECT_EQ(relations::first_divergent_value(*left, *after), 0u);
  EXPECT_EQ(relations::first_divergent_value(*after, *left), 0u);
  EXPECT_EQ(relations::first_divergent_value(*left, *before), 9999999999999999999u);
  EXPECT_EQ(relations::first_divergent_value(*before, *left), 9999999999999999999u);
}

}  // namespace
}  // namespace velto::detail
