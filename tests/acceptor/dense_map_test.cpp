// The walking table against the map it is built from: acceptance and
// ranking must agree on every text, accepted or not, on many generated
// maps, on a map too large for the pair table, and on long texts that run
// through several blocks.
#include "acceptor/dense_map.hpp"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "acceptor/codec.hpp"
#include "support/near_misses.hpp"
#include "support/random_ast.hpp"
#include "trees.hpp"

namespace velto::detail {
namespace {

using namespace trees;

// The texts of the map (the first `cap` of them and the last few, whose
// values come closest to the limit of 32-bit ranks) and texts near them:
// prefixes, deletions, substitutions, insertions (including bytes from
// 0x80), repetitions that run past a block, and junk.
std::set<std::string> probes(const state_map& map, std::uint64_t cap) {
  static const std::string alphabet = "abAB019 -z\x80\xFF";
  std::set<std::string> texts = {"", std::string(40, 'a'), std::string(33, '\x80')};
  char buffer[2000];
  const std::uint64_t count = map.start->count;
  for (std::uint64_t v = 1; v <= count; v = v == cap && count > cap + 20 ? count - 20 : v + 1) {
    const int n = codec::decode(map, v, buffer);
    const std::string t(buffer, static_cast<std::size_t>(n));
    texts.insert(t + t + t + t + t + t + t + t + t);
    insert_single_edits(texts, t, alphabet);
  }
  return texts;
}

// Ranks are narrow (32-bit) exactly when every value fits, and the wide
// ones, forced, agree as well.
void expect_same_answers(const state_map& map, const std::string& name) {
  const dense_map dense(map, true);
  const dense_map wide(map, true, false);
  const dense_map unranked(map, false);
  ASSERT_EQ(dense.has_narrow_ranks(), map.start->count <= UINT32_MAX) << name;
  ASSERT_FALSE(wide.has_narrow_ranks()) << name;
  for (const std::string& t : probes(map, 200)) {
    ASSERT_EQ(dense.accepts(t), map.accepts(t)) << name << " '" << t << "'";
    ASSERT_EQ(unranked.accepts(t), map.accepts(t)) << name << " '" << t << "'";
    ASSERT_EQ(dense.encode(t), codec::encode(map, t)) << name << " '" << t << "'";
    ASSERT_EQ(wide.encode(t), codec::encode(map, t)) << name << " '" << t << "'";
  }
}

TEST(DenseMap, AgreesWithTheMapOnGeneratedPatterns) {
  for (const bool unified : {false, true}) {
    random_ast generator(unified ? 71 : 70, {unified});
    for (int i = 0; i < 300; ++i) {
      const ast_ptr tree = generator.next();
      // Both languages of a unifying tree: what it accepts, what it prints.
      for (const bool canonical : {true, false}) {
        const auto built = build(*tree, canonical);
        if (!built.map || built.map->overflow) continue;
        expect_same_answers(*built.map, "tree " + std::to_string(i));
        if (::testing::Test::HasFatalFailure()) return;
      }
    }
  }
}

TEST(DenseMap, HandWrittenShapes) {
  const struct {
    const char* name;
    ast_ptr tree;
  } cases[] = {
      {"()", empty()},
      {"[ac]x|by", alt({seq({one_of("ac"), one_of("x")}), text("by")})},
      {"a[bc]?", seq({one_of("a"), opt(one_of("bc"))})},
      // Sets that are not runs: classes must split them.
      {"[a-z0-9]{3}|[aeiou]x",
       alt({rep(one_of("abcdefghijklmnopqrstuvwxyz0123456789"), 3, 3), seq({one_of("aeiou"), one_of("x")})})},
      {"#[0-999]", dec(0, 1, 999, 3)},
      // The printable characters; every character but NUL.
      {"[ -~]{0,2}", rep(range(' ', '~'), 0, 2)},
      {"[\\x01-\\x7f]", range('\x01', '\x7f')},
      // Values up to just below 2^32, and beyond it.
      {"[0-3][0-9]{9}", seq({range('0', '3'), rep(range('0', '9'), 9, 9)})},
      {"[0-4][0-9]{9}", seq({range('0', '4'), rep(range('0', '9'), 9, 9)})},
      {"[0-9]{1,12}", rep(range('0', '9'), 1, 12)},
  };
  for (const auto& c : cases) {
    const auto built = build(*c.tree);
    ASSERT_TRUE(built.map) << c.name;
    expect_same_answers(*built.map, c.name);
  }
}

// Many words over 36 characters: far more rows times columns squared than
// the pair table may hold, so acceptance walks byte by byte.
TEST(DenseMap, LargeMapWithoutPairTable) {
  std::mt19937_64 engine(5);
  std::vector<ast_ptr> words;
  for (int i = 0; i < 150; ++i) {
    std::string w;
    for (int j = 0, n = 4 + static_cast<int>(engine() % 6); j < n; ++j)
      w += "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[engine() % 36];
    words.push_back(text(w));
  }
  const auto built = build(*alt(words));
  ASSERT_TRUE(built.map);
  ASSERT_GT(built.map->states.size() * 30 * 30, dense_map::pair_cell_limit);
  expect_same_answers(*built.map, "words");
}

}  // namespace
}  // namespace velto::detail
