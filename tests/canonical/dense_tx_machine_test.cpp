// The table of a canonicalising machine against the machine itself, by
// bytes and by pairs (within the default limit and as far as 16-bit cells
// go): the same canonical forms and refusals on generated patterns, the
// standard patterns and hand-made machines with outputs too long or too far
// back for a word, exact writes, and no table for a machine whose walk would
// need checks.
#include "canonical/dense_tx_machine.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <velto/zarn.hpp>

#include "compile/compiler.hpp"
#include "delaying_patterns.hpp"
#include "machine_checks.hpp"
#include "support/near_misses.hpp"
#include "support/random_ast.hpp"
#include "support/reference_language.hpp"
#include "hand_machine.hpp"

namespace velto::detail {
namespace {

// A reference to the character `age` positions back.
std::string ref(int age) { return std::string{'\xFF', static_cast<char>(33 + age)}; }

// The buffer form agrees with `n`, the result of canonicalise in `expected`:
// the same characters and nothing after them, and nothing at all written
// when the text is refused or the result is one character too long.
void expect_within(const dense_tx_machine& table, std::string_view text, int n, const char* expected) {
  char buffer[tx_machine::buffer_size];
  std::memset(buffer, '#', sizeof buffer);
  std::size_t length = 99;
  EXPECT_EQ(table.try_canonical_form(text, buffer, sizeof buffer, length), n >= 0) << "'" << text << "'";
  EXPECT_EQ(length, n < 0 ? 0 : static_cast<std::size_t>(n)) << "'" << text << "'";
  const std::size_t kept = n < 0 ? 0 : static_cast<std::size_t>(n);
  EXPECT_EQ(std::string_view(buffer, kept), std::string_view(expected, kept)) << "'" << text << "'";
  EXPECT_EQ(std::string(buffer + kept, sizeof buffer - kept), std::string(sizeof buffer - kept, '#'))
      << "written after the result of the buffer form for '" << text << "'";
  if (n <= 0) return;
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(table.canonicalise_within(text, buffer, kept - 1), -1) << "'" << text << "'";
  EXPECT_EQ(table.try_canonical_form(text, buffer, kept - 1, length), false) << "'" << text << "'";
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, '#'))
      << "written by the buffer form without room for '" << text << "'";
  EXPECT_EQ(table.canonicalise_within(text, buffer, kept), n) << "'" << text << "'";
}

// The result of the table, checking that nothing is written after it.
std::optional<std::string> run(const dense_tx_machine& table, std::string_view text) {
  char buffer[tx_machine::buffer_size];
  std::memset(buffer, '#', sizeof buffer);
  const int n = table.canonicalise(text, buffer);
  expect_within(table, text, n, buffer);
  if (n < 0) return std::nullopt;
  for (std::size_t i = static_cast<std::size_t>(n); i < sizeof buffer; ++i)
    if (buffer[i] != '#') {
      ADD_FAILURE() << "written after the result at " << i << " for '" << text << "'";
      break;
    }
  char scratch[dense_tx_machine::scratch_size];
  EXPECT_EQ(table.write_canonical(text, scratch), n);
  const std::size_t length = static_cast<std::size_t>(n);
  EXPECT_EQ(std::string_view(scratch, length), std::string_view(buffer, length));
  return std::string(buffer, static_cast<std::size_t>(n));
}

std::optional<std::string> run(const tx_machine& m, std::string_view text) {
  char buffer[tx_machine::buffer_size];
  const int n = m.canonicalise(text, buffer);
  if (n < 0) return std::nullopt;
  return std::string(buffer, static_cast<std::size_t>(n));
}

// The table with its pair table where the machine allows one, without, and
// with one wherever its 16-bit cells can hold it, which shares out the
// columns of far larger pair tables than the default limit allows.
struct both_tables {
  std::unique_ptr<dense_tx_machine> paired;
  std::unique_ptr<dense_tx_machine> single;
  std::unique_ptr<dense_tx_machine> widest;

  explicit both_tables(const tx_machine& m)
      : paired(dense_tx_machine::try_build(m)),
        single(dense_tx_machine::try_build(m, 0)),
        widest(dense_tx_machine::try_build(m, std::numeric_limits<std::size_t>::max())) {}
};

void expect_same(const tx_machine& m, const both_tables& tables, const std::set<std::string>& texts,
                 const std::string& name) {
  for (const std::string& t : texts) {
    const auto expected = run(m, t);
    ASSERT_EQ(run(*tables.paired, t), expected) << name << " by pairs '" << t << "'";
    ASSERT_EQ(run(*tables.single, t), expected) << name << " by bytes '" << t << "'";
    ASSERT_EQ(run(*tables.widest, t), expected) << name << " by pairs without a limit '" << t << "'";
  }
}

TEST(DenseTxMachine, AgreesWithTheMachineOnGeneratedPatterns) {
  random_ast generator(72, {true});
  int built = 0;
  int paired = 0;

  for (int i = 0; i < 400; ++i) {
    const ast_ptr tree = generator.next();
    const auto language = reference_language::expand(*tree, 300);
    if (!language) continue;
    const auto c = testing::canonicalise_tree(*tree);
    if (!c.machine) continue;
    // Machines the builder makes always pass the checks.
    const both_tables tables(*c.machine);
    ASSERT_TRUE(tables.paired && tables.single && tables.widest) << "tree " << i;
    EXPECT_FALSE(tables.single->has_pairs());
    ++built;
    if (tables.paired->has_pairs()) ++paired;

    expect_same(*c.machine, tables, near_misses(language->accepted(), 60), "tree " + std::to_string(i));
    if (::testing::Test::HasFatalFailure()) return;
  }
  EXPECT_GT(built, 100);
  EXPECT_GT(paired, 50);

}

// Also the standard patterns, whose pair tables share most of their columns.
TEST(DenseTxMachine, AgreesWithTheMachineOnDelayedCopies) {
  std::vector<std::string> patterns = testing::delaying_patterns();
  patterns.emplace_back("#[0!0!0!0!0!0!0!0!1-999999999]");  // copies nine back: no pair table
  for (const standard_entry& row : zarn::all_standard_zarns()) patterns.emplace_back(row.pattern);
  for (const std::string& pattern : patterns) {
    std::unique_ptr<compilation> c;
    std::optional<zarn_error> error;
    ASSERT_TRUE(compiler::try_compile(pattern, c, error)) << pattern;
    if (!c->canonicaliser) continue;  // a pattern that unifies nothing
    const both_tables tables(*c->canonicaliser);
    ASSERT_TRUE(tables.paired && tables.single && tables.widest) << pattern;
    expect_same(*c->canonicaliser, tables, near_misses(testing::sample_canonical_texts(*c)), pattern);
  }
}

// Four words of distinct letters and a separator printed always: too many
// pairs of classes for a pair table within the default limit, but one
// whose columns are shared out within 16-bit cells.
TEST(DenseTxMachine, PairTablesBeyondTheDefaultLimit) {
  const std::string pattern = "(ABCDEF|GHIJKL|MNOPQR|STUVWX) \\s!! \\A\\A";
  std::unique_ptr<compilation> c;
  std::optional<zarn_error> error;
  ASSERT_TRUE(compiler::try_compile(pattern, c, error));
  const both_tables tables(*c->canonicaliser);
  ASSERT_TRUE(tables.paired && tables.single && tables.widest);
  EXPECT_FALSE(tables.paired->has_pairs());
  EXPECT_TRUE(tables.widest->has_pairs());
  expect_same(*c->canonicaliser, tables, near_misses(testing::sample_canonical_texts(*c)), pattern);
  EXPECT_EQ(run(*tables.widest, "MNOPQRXY"), "MNOPQR XY");
}

// Ten digits written at the end, reaching nine back, and an x written as
// twelve letters: neither fits a word, so both are spelt out, also as the
// ends of the pair table.
TEST(DenseTxMachine, OutputsBeyondTheWordAreSpeltOut) {
  hand_machine h;
  std::string all;
  for (int age = 9; age >= 0; --age) all += ref(age);
  tx_state* last = h.add(all);
  tx_state* letters = h.add("");
  tx_state* next = last;
  for (int k = 0; k < 9; ++k) {
    tx_state* s = h.add();
    h.link(s, all_digits, "", next);
    next = s;
  }
  tx_state* start = h.add();
  h.link(start, all_digits, "", next);
  h.link(start, ascii_char_set::single('x'), "abcdefghijkl", letters);
  h.m.depth = 10;
  const both_tables tables(h.m);
  ASSERT_TRUE(tables.paired && tables.single);
  EXPECT_TRUE(tables.paired->has_pairs());
  expect_same(h.m, tables, near_misses({"0123456789", "9876543210", "x"}), "spelt out");
  EXPECT_EQ(run(*tables.paired, "0123456789"), "0123456789");
  EXPECT_EQ(run(*tables.paired, "x"), "abcdefghijkl");
}

// Steps that write nothing and ends that write every digit, nine or ten
// back: the pairs fit their words, the ends are spelt out, after an odd
// number of digits with the last step and after an even one alone.
TEST(DenseTxMachine, PairsWithEndsSpeltOut) {
  hand_machine h;
  std::string nine;
  for (int age = 8; age >= 0; --age) nine += ref(age);
  tx_state* tenth = h.add(ref(9) + nine);
  tx_state* next = h.add("<" + nine + ">");
  h.link(next, all_digits, "", tenth);
  for (int k = 0; k < 8; ++k) {
    tx_state* s = h.add();
    h.link(s, all_digits, "", next);
    next = s;
  }
  tx_state* start = h.add();
  h.link(start, all_digits, "", next);
  h.m.depth = 10;
  const both_tables tables(h.m);
  ASSERT_TRUE(tables.paired && tables.single);
  EXPECT_TRUE(tables.paired->has_pairs());
  expect_same(h.m, tables, near_misses({"012345678", "0123456789"}), "nine or ten digits");
  EXPECT_EQ(run(*tables.paired, "123456789"), "<123456789>");
  EXPECT_EQ(run(*tables.paired, "1234567890"), "1234567890");
}

// A pair of steps whose copies need three rotations does not fit a word:
// no pair table, and the same answers by bytes.
TEST(DenseTxMachine, PairsThatDoNotFitAWord) {
  hand_machine h;
  tx_state* end = h.add("");
  tx_state* second = h.add();
  tx_state* start = h.add();
  const ascii_char_set lower = ascii_char_set::character_range('a', 'z');
  h.link(second, lower, ref(0) + "-" + ref(0), end);
  h.link(start, lower, ref(0) + "-" + ref(0), second);
  const auto table = dense_tx_machine::try_build(h.m);
  ASSERT_TRUE(table);
  EXPECT_FALSE(table->has_pairs());
  EXPECT_EQ(run(*table, "ab"), "a-ab-b");
  for (const std::string& t : near_misses({"ab", "zz"})) EXPECT_EQ(run(*table, t), run(h.m, t)) << t;
}

// Two runs of references and literals around them fit one word.
TEST(DenseTxMachine, PackedRunsAndLiterals) {
  hand_machine h;
  tx_state* end = h.add(ref(2) + "-" + ref(1) + ref(0) + ".");
  tx_state* third = h.add();
  tx_state* second = h.add();
  tx_state* start = h.add();
  const ascii_char_set lower = ascii_char_set::character_range('a', 'z');
  h.link(third, lower, "<" + ref(0) + ref(1) + ">", end);
  h.link(second, lower, "", third);
  h.link(start, lower, "", second);
  const both_tables tables(h.m);
  ASSERT_TRUE(tables.paired && tables.single);
  EXPECT_EQ(run(*tables.paired, "abc"), "<cb>a-bc.");
  expect_same(h.m, tables, near_misses({"abc"}), "two runs");
}

TEST(DenseTxMachine, NoTableWhenTheWalkWouldNeedChecks) {
  const ascii_char_set a = ascii_char_set::single('a');
  const struct {
    const char* name;
    void (*make)(hand_machine&);
  } cases[] = {
      {"reference before the text", [](hand_machine& h) {
         tx_state* end = h.add("");
         tx_state* start = h.add();
         hand_machine::link(start, ascii_char_set::single('a'), ref(1), end);
       }},
      {"end output of the empty text with a reference", [](hand_machine& h) { h.add(ref(0)); }},
      {"end output reaching past the text", [](hand_machine& h) {
         tx_state* end = h.add(ref(1));
         tx_state* start = h.add();
         hand_machine::link(start, ascii_char_set::single('a'), "", end);
       }},
      {"marker without an age", [](hand_machine& h) {
         tx_state* end = h.add("");
         tx_state* start = h.add();
         hand_machine::link(start, ascii_char_set::single('a'), "x\xFF", end);
       }},
      {"age byte below the first", [](hand_machine& h) {
         tx_state* end = h.add("");
         tx_state* start = h.add();
         hand_machine::link(start, ascii_char_set::single('a'), "\xFF\x20", end);
       }},
      {"more than the buffer on one path", [](hand_machine& h) {
         tx_state* end = h.add(std::string(700, 'e'));
         tx_state* middle = h.add();
         tx_state* start = h.add();
         hand_machine::link(middle, ascii_char_set::single('b'), std::string(700, 'm'), end);
         hand_machine::link(start, ascii_char_set::single('a'), std::string(700, 's'), middle);
       }},
      {"a cycle", [](hand_machine& h) {
         tx_state* s = h.add("");
         hand_machine::link(s, ascii_char_set::single('a'), "a", s);
       }},
      {"a transition without a target", [](hand_machine& h) {
         tx_state* s = h.add("");
         hand_machine::link(s, ascii_char_set::single('a'), "", nullptr);
       }},
      {"no start", [](hand_machine& h) {
         h.add("");
         h.m.start = nullptr;
       }},
  };
  for (const auto& c : cases) {
    hand_machine h;
    c.make(h);
    EXPECT_FALSE(dense_tx_machine::try_build(h.m)) << c.name;
  }
  // Exactly the buffer on the longest path is still fine.
  hand_machine h;
  tx_state* end = h.add(std::string(600, 'e'));
  tx_state* start = h.add();
  hand_machine::link(start, a, std::string(1400, 's'), end);
  const auto table = dense_tx_machine::try_build(h.m);
  ASSERT_TRUE(table);
  EXPECT_EQ(run(*table, "a"), run(h.m, "a"));
}

}  // namespace
}  // namespace velto::detail
