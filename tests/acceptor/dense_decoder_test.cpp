// The unranking table against the codec: decode must agree on every value
// of small generated maps, on values spread over maps with large counts
// (where the quotient needs the hardware division), and on the values out
// of range.
#include "acceptor/dense_decoder.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "acceptor/codec.hpp"
#include "support/random_ast.hpp"
#include "trees.hpp"

namespace velto::detail {
namespace {

using namespace trees;

// Every value up to `cap`, the last values, values spread at random over
// the whole range, and the values just outside it.
std::set<std::uint64_t> probes(std::uint64_t count, std::uint64_t cap, std::uint64_t seed) {
  std::set<std::uint64_t> values = {0, count, count + 1, std::numeric_limits<std::uint64_t>::max()};
  for (std::uint64_t v = 1; v <= count && v <= cap; ++v) values.insert(v);
  for (std::uint64_t v = count; v > 0 && count - v < cap; --v) values.insert(v);
  std::mt19937_64 engine(seed);
  for (int i = 0; i < 200; ++i) values.insert(engine() % count + 1);
  return values;
}

void expect_same_answers(const state_map& map, const std::string& name) {
  const auto table = dense_decoder::try_build(map);
  ASSERT_TRUE(table) << name;
  char expected[2000];
  char actual[2000];
  for (const std::uint64_t v : probes(map.start->count, 300, map.states.size())) {
    const int n = codec::decode(map, v, expected);
    ASSERT_EQ(table->decode(v, actual), n) << name << " value " << v;
    if (n > 0) {
      ASSERT_EQ(std::string(actual, static_cast<std::size_t>(n)), std::string(expected, static_cast<std::size_t>(n)))
          << name << " value " << v;
    }
  }
}

TEST(DenseDecoder, AgreesWithTheCodecOnGeneratedPatterns) {
  for (const bool unified : {false, true}) {
    random_ast generator(unified ? 73 : 72, {unified});
    for (int i = 0; i < 300; ++i) {
      const ast_ptr tree = generator.next();
      for (const bool canonical : {true, false}) {
        const auto built = build(*tree, canonical);
        if (!built.map || built.map->overflow) continue;
        expect_same_answers(*built.map, "tree " + std::to_string(i));
        if (::testing::Test::HasFatalFailure()) return;
      }
    }
  }
}

TEST(DenseDecoder, HandWrittenShapes) {
  const struct {
    const char* name;
    ast_ptr tree;
  } cases[] = {
      {"()", empty()},
      {"[ac]x|by", alt({seq({one_of("ac"), one_of("x")}), text("by")})},
      {"a[bc]?", seq({one_of("a"), opt(one_of("bc"))})},
      // Sets that are not runs, so the quotient indexes a spelt-out set.
      {"[aeiou]{2}[0-9]?|[b-df-h]x", alt({seq({rep(one_of("aeiou"), 2, 2), opt(range('0', '9'))}),
                                          seq({one_of("bcdfgh"), one_of("x")})})},
      {"#[0-999]", dec(0, 1, 999, 3)},
      // Counts near 2^64: quotients too large for the multiply-high.
      {"[ -~]{0,9}", rep(range(' ', '~'), 0, 9)},
      {"[\\x01-\\x7f]{9}", rep(range('\x01', '\x7f'), 9, 9)},
      {"[0-9]{19}", rep(range('0', '9'), 19, 19)},
  };
  for (const auto& c : cases) {
    const auto built = build(*c.tree);
    ASSERT_TRUE(built.map) << c.name;
    ASSERT_FALSE(built.map->overflow) << c.name;
    expect_same_answers(*built.map, c.name);
  }
}

TEST(DenseDecoder, NoTableForAMapWhoseCountsOverflowed) {
  const auto built = build(*rep(range(' ', '~'), 10, 10));
  ASSERT_TRUE(built.map);
  ASSERT_TRUE(built.map->overflow);
  EXPECT_FALSE(dense_decoder::try_build(*built.map));
}

}  // namespace
}  // namespace velto::detail
