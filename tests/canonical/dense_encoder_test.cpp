// The one-walk encoder against canonicalising and then ranking: the same
// value, or 0, for every text near the accepted ones, on generated unifying
// patterns, on the standard patterns and on hand-made machines, in the
// narrow layout and with the wide one forced, each with and without its pair
// table; and no table where the walk could not answer.
#include "canonical/dense_encoder.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "acceptor/codec.hpp"
#include "compile/compilation.hpp"
#include "compile/compiler.hpp"
#include "delaying_patterns.hpp"
#include "support/near_misses.hpp"
#include "support/pattern_printer.hpp"
#include "support/random_ast.hpp"
#include "support/reference_language.hpp"

#include <velto/zarn.hpp>
#include "hand_machine.hpp"

namespace velto::detail {
namespace {

// A reference to the character `age` positions back.
std::string ref(int age) { return std::string{'\xFF', static_cast<char>(33 + age)}; }

std::uint64_t plain_value(const tx_machine& machine, const state_map& canonical, std::string_view text) {
  char buffer[tx_machine::buffer_size];
  const int n = machine.canonicalise(text, buffer);
  return n < 0 ? 0 : codec::encode(canonical, std::string_view(buffer, static_cast<std::size_t>(n)));
}

// Every layout the machine allows (narrow or wide, by pairs, narrow pairs
// with indexed steps, or by bytes) on every text.
void expect_plain_values(const tx_machine& machine, const state_map& canonical, const std::set<std::string>& texts,
                         const std::string& name) {
  const struct {
    std::size_t pair_cells;
    std::size_t indexed_cells;
  } limits[] = {{dense_encoder::pair_cell_limit, dense_encoder::narrow_indexed_cell_limit},
                {0, 0},
                {0, dense_encoder::narrow_indexed_cell_limit}};
  for (const bool narrow : {true, false})
    for (const auto& limit : limits) {
      const auto table = dense_encoder::try_build(machine, canonical, limit.pair_cells, narrow, limit.indexed_cells);
      ASSERT_TRUE(table) << name;
      ASSERT_TRUE(narrow || !table->is_narrow()) << name;
      for (const std::string& t : texts)
        ASSERT_EQ(table->encode(t), plain_value(machine, canonical, t))
            << name << (table->is_narrow() ? " narrow" : " wide") << (table->has_pairs() ? " by pairs" : " by bytes")
            << " '" << t << "'";
    }
}

std::unique_ptr<compilation> compile(const std::string& pattern) {
  std::unique_ptr<compilation> c;
  std::optional<zarn_error> error;
  compiler::try_compile(pattern, c, error);
  return c;
}

TEST(DenseEncoder, AgreesOnGeneratedPatterns) {
  random_ast generator(91, {true});
  int compared = 0;
  int paired = 0;
  int narrow = 0;
  int narrow_paired = 0;
  for (int i = 0; i < 300; ++i) {
    const ast_ptr tree = generator.next();
    const auto language = reference_language::expand(*tree, 300);
    if (!language) continue;
    const auto c = compile(print_pattern(*tree));
    if (!c || !c->canonicaliser) continue;
    ++compared;
    const auto table = dense_encoder::try_build(*c->canonicaliser, *c->canonical_map);
    if (table->has_pairs()) ++paired;
    if (table->is_narrow()) ++narrow;
    if (table->is_narrow() && table->has_pairs()) ++narrow_paired;
    expect_plain_values(*c->canonicaliser, *c->canonical_map, near_misses(language->accepted(), 40),
                        "tree " + std::to_string(i) + " " + c->pattern);
    if (::testing::Test::HasFatalFailure()) return;
  }
  EXPECT_GT(compared, 100);
  EXPECT_GT(paired, 50);
  EXPECT_GT(narrow, 50);
  EXPECT_GT(narrow_paired, 20);
}

// The narrow layout adds modulo 2^32: it must stand aside when a value may
// not fit, and be exact just below; nor does it hold copies more than three
// characters back.
TEST(DenseEncoder, NarrowOnlyWhileValuesFit) {
  const struct {
    const char* pattern;
    bool narrow;
  } cases[] = {
      {"[0-3] \\s!! \\9{9}", true},   // 4 * 10^9 values
      {"[0-4] \\s!! \\9{9}", false},  // 5 * 10^9
      {"\\9{6} \\s!! \\9{6}", false},  // 10^12
      {"#[0!0!0!1-9999]", true},        // copies three back
      {"#[0!0!0!0!1-99999]", false},    // and four back
  };
  for (const auto& c : cases) {
    const auto compiled = compile(c.pattern);
    ASSERT_TRUE(compiled && compiled->canonicaliser) << c.pattern;
    const auto table = dense_encoder::try_build(*compiled->canonicaliser, *compiled->canonical_map);
    ASSERT_TRUE(table) << c.pattern;
    EXPECT_EQ(table->is_narrow(), c.narrow) << c.pattern;
    std::set<std::string> texts = testing::sample_canonical_texts(*compiled);
    // The last values, where the narrow sums come closest to 2^32.
    char buffer[working_buffer_size];
    for (std::uint64_t v = compiled->max_encoded_value(); v + 20 > compiled->max_encoded_value() && v > 0; --v)
      texts.insert(std::string(buffer, static_cast<std::size_t>(compiled->decode(v, buffer))));
    expect_plain_values(*compiled->canonicaliser, *compiled->canonical_map, near_misses(texts), c.pattern);
  }
}

// Copies of characters read several steps before (delayed digits, a
// separator written after the character that follows it).
TEST(DenseEncoder, AgreesOnDelayedCopiesAndTheStandardPatterns) {
  std::vector<std::string> patterns = testing::delaying_patterns();
  for (const standard_entry& row : zarn::all_standard_zarns()) patterns.emplace_back(row.pattern);
  for (const std::string& pattern : patterns) {
    const auto c = compile(pattern);
    ASSERT_TRUE(c) << pattern;
    if (!c->canonicaliser) continue;
    expect_plain_values(*c->canonicaliser, *c->canonical_map, near_misses(testing::sample_canonical_texts(*c)),
                        pattern);
  }
}

ascii_char_set set_of(std::string_view members) {
  ascii_char_set s;
  for (const char c : members) s = s.union_with(ascii_char_set::single(c));
  return s;
}

// Outputs the canonical map refuses are worth 0, as the codec makes them.
TEST(DenseEncoder, OutputsOutsideTheCanonicalMap) {
  const auto canonical = compile("xy | [ab]\\-[ab]");
  ASSERT_TRUE(canonical);
  hand_machine h;
  tx_state* end = h.add("");
  tx_state* middle = h.add();
  tx_state* start = h.add();
  hand_machine::link(middle, set_of("abc"), ref(1) + "-" + ref(0), end);
  hand_machine::link(middle, set_of("y"), "y", end);
  hand_machine::link(start, set_of("abcd"), "", middle);
  hand_machine::link(start, set_of("x"), "x", middle);
  expect_plain_values(h.m, *canonical->canonical_map,
                      {"", "a", "ab", "ba", "aa", "ac", "ca", "da", "xy", "xa", "ay", "aby", "a\x80", "\x80"},
                      "hand-made");
  const auto table = dense_encoder::try_build(h.m, *canonical->canonical_map);
  EXPECT_EQ(table->encode("ba"), 3u);  // "b-a", after "a-a" and "a-b"
  EXPECT_EQ(table->encode("xy"), 5u);
  EXPECT_EQ(table->encode("ac"), 0u);  // "a-c" is no canonical text
  EXPECT_EQ(table->encode("xa"), 0u);  // nor "xx-a"
}

// Machines that hold up to `held` characters and write them all at the
// end: the narrow layout keeps copies of the last two in the end cell, its
// deep walk the last four, and beyond that the wide layout answers.
TEST(DenseEncoder, EndCopiesOfTheLastCharacters) {
  const auto canonical = compile("[ab]{1,5}");
  ASSERT_TRUE(canonical);
  const std::set<std::string> texts = {"",      "a",     "b",      "ab",     "ba",    "abb",    "bab",
                                       "abba",  "bbab",  "aabba",  "babab",  "ababa", "aababb", "c",
                                       "ac",    "abac",  "abbac",  "x",      "bbbbb", "aaaab"};
  for (const int held : {2, 4, 5}) {
    hand_machine h;
    std::string all;
    for (int age = held - 1; age >= 0; --age) all += ref(age);
    tx_state* next = h.add(all);
    for (int k = held - 1; k >= 1; --k) {
      std::string some;
      for (int age = k - 1; age >= 0; --age) some += ref(age);
      tx_state* s = h.add(some);
      hand_machine::link(s, set_of("ab"), "", next);
      next = s;
    }
    tx_state* start = h.add();
    hand_machine::link(start, set_of("ab"), "", next);
    const std::string name = "holding " + std::to_string(held);
    EXPECT_EQ(dense_encoder::try_build(h.m, *canonical->canonical_map)->is_narrow(), held <= 4) << name;
    expect_plain_values(h.m, *canonical->canonical_map, texts, name);
  }
}

TEST(DenseEncoder, NoTableWhenTheWalkCouldNotAnswer) {
  const auto canonical = compile("\\9{0,12}");
  ASSERT_TRUE(canonical);
  const auto digits = ascii_char_set::character_range('0', '9');
  // Nine digits, then the first of them copied: eight back, past the window.
  hand_machine far;
  tx_state* next = far.add(ref(8));
  for (int k = 0; k < 9; ++k) {
    tx_state* s = far.add();
    hand_machine::link(s, digits, "", next);
    next = s;
  }
  EXPECT_FALSE(dense_encoder::try_build(far.m, *canonical->canonical_map));
  // A copy of a character before the text.
  hand_machine before;
  tx_state* end = before.add("");
  tx_state* start = before.add();
  hand_machine::link(start, digits, ref(1), end);
  EXPECT_FALSE(dense_encoder::try_build(before.m, *canonical->canonical_map));
  // Nine digits held until their count is known: the last copies eight back.
  const auto nine = compile("#[0!0!0!0!0!0!0!0!1-999999999]");
  ASSERT_TRUE(nine && nine->canonicaliser);
  EXPECT_FALSE(dense_encoder::try_build(*nine->canonicaliser, *nine->canonical_map));
  // A cycle.
  hand_machine cycle;
  tx_state* s = cycle.add("");
  hand_machine::link(s, digits, ref(0), s);
  EXPECT_FALSE(dense_encoder::try_build(cycle.m, *canonical->canonical_map));
  // No start.
  hand_machine none;
  none.add("");
  none.m.start = nullptr;
  EXPECT_FALSE(dense_encoder::try_build(none.m, *canonical->canonical_map));
}

}  // namespace
}  // namespace velto::detail
