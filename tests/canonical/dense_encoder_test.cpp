// The one-walk encoder against canonicalising and then ranking: the same
// value, or 0, for every text near the accepted ones, on generated unifying
// patterns, on the standard patterns and on hand-made machines, with and
// without its pair table; and no table where the walk could not answer.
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

// Both walks, the pair walk where the machine allows it, on every text.
void expect_plain_values(const tx_machine& machine, const state_map& canonical, const std::set<std::string>& texts,
                         const std::string& name) {
  for (const std::size_t pair_cells : {dense_encoder::pair_cell_limit, std::size_t{0}}) {
    const auto table = dense_encoder::try_build(machine, canonical, pair_cells);
    ASSERT_TRUE(table) << name;
    for (const std::string& t : texts)
      ASSERT_EQ(table->encode(t), plain_value(machine, canonical, t))
          << name << (table->has_pairs() ? " by pairs" : " by bytes") << " '" << t << "'";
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
  for (int i = 0; i < 300; ++i) {
    const ast_ptr tree = generator.next();
    const auto language = reference_language::expand(*tree, 300);
    if (!language) continue;
    const auto c = compile(print_pattern(*tree));
    if (!c || !c->canonicaliser) continue;
    ++compared;
    if (dense_encoder::try_build(*c->canonicaliser, *c->canonical_map)->has_pairs()) ++paired;
    expect_plain_values(*c->canonicaliser, *c->canonical_map, near_misses(language->accepted(), 40),
                        "tree " + std::to_string(i) + " " + c->pattern);
    if (::testing::Test::HasFatalFailure()) return;
  }
  EXPECT_GT(compared, 100);
  EXPECT_GT(paired, 50);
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
