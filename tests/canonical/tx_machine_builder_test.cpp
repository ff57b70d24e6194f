// The canonicalising machine built from patterns: canonical forms of the
// postcode and designator patterns, the delay of outputs, the limits and the
// diagnostics of the builder, and the invariants of every merged machine.
#include "canonical/tx_machine_builder.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "machine_checks.hpp"
#include "trees.hpp"

namespace velto::detail {
namespace {

using testing::canonicalise_tree;
using testing::parse;

// Each pattern goes through the check and the builder as in compilation, then its machine is held
// to the merged invariants before any text is run. A text that is already canonical must map to
// itself, so several rows list both spellings: for #[0!1-100], "1" and "01" both give "01".
TEST(tx_machine_builder, CanonicalForms) {
  // The literal holding \x80 is split in two because a hex escape takes in every hex digit after
  // it, and the 61 that follows would become part of the escape.
  const struct {
    const char* pattern;
    // Texts and their canonical forms; "-" marks a refused text.
    std::vector<std::pair<std::string, std::string>> texts;
  } cases[] = {
      {"\\9\\9\\9\\9 \\s!! \\A\\A",
       {{"1012AB", "1012 AB"}, {"1012 AB", "1012 AB"}, {"1012  AB", "-"}, {"1012-AB", "-"}, {"1012A", "-"},
        {"1012", "-"}, {"", "-"}, {"1012ABC", "-"}, {"1012 \xC3\x89X", "-"}}},
      {"\\9\\9\\9\\9 \\s!? \\A\\A", {{"1012 AB", "1012AB"}, {"1012AB", "1012AB"}, {"1012  AB", "-"}}},
      {"\\9\\9\\9\\9 (\\s|\\-)?!(\\s) \\A\\A",
       {{"1012-AB", "1012 AB"}, {"1012 AB", "1012 AB"}, {"1012AB", "1012 AB"}, {"1012 -AB", "-"}}},
      {"(\\A\\A|\\A\\9|\\9\\A) #[0!0!0!1-9999]",
       {{"AC861", "AC0861"}, {"AC0861", "AC0861"}, {"AC00861", "-"}, {"AC1", "AC0001"}, {"AC01", "AC0001"},
        {"AC001", "AC0001"}, {"AC0001", "AC0001"}, {"A19999", "A19999"}, {"9Z10", "9Z0010"}, {"AC0000", "-"},
        {"AC0", "-"}, {"AC", "-"}, {"99861", "-"}, {"AC0\x80" "61", "-"}}},
      {"(\\A\\A|\\A\\9|\\9\\A) #[0?0?0?1-9999]", {{"AC861", "AC861"}, {"AC0861", "AC861"}, {"AC0001", "AC1"}}},
      {"\\9{2} | \\9!9", {{"5", "9"}, {"57", "57"}, {"9", "9"}, {"", "-"}, {"578", "-"}}},
      {"\\A\\s!! | \\A\\s!!\\9", {{"A", "A "}, {"A ", "A "}, {"A5", "A 5"}, {"Q 5", "Q 5"}, {"A  ", "-"}}},
      {"\\C [ab]x", {{"ax", "AX"}, {"Bx", "BX"}, {"bX", "BX"}, {"AX", "AX"}, {"cx", "-"}}},
      {"\\c [A-C9]", {{"9", "9"}, {"a", "a"}, {"C", "c"}, {"D", "-"}}},
      {"(\\s!!){3} x", {{"x", "   x"}, {" x", "   x"}, {"   x", "   x"}, {"    x", "-"}}},
      {"a{0,3} (b!!)", {{"", "b"}, {"aa", "aab"}, {"aab", "aab"}, {"aaaa", "-"}}},
      {"#[00?1-999]",
       {{"7", "-"}, {"07", "07"}, {"007", "07"}, {"010", "010"}, {"10", "-"}, {"700", "700"}, {"0700", "-"}}},
      {"#[0!1-100]", {{"1", "01"}, {"01", "01"}, {"10", "10"}, {"99", "99"}, {"100", "100"}, {"010", "-"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    const auto result = canonicalise_tree(*parse(c.pattern));
    // These assertions end the whole test, so a failing row also hides the rows after it. The
    // streamed message is evaluated only on failure, which is when the optional error holds a
    // value to read.
    ASSERT_FALSE(result.check_error) << message_code(result.check_error->message);
    ASSERT_FALSE(result.build_error) << message_code(result.build_error->message);
    ASSERT_TRUE(result.machine);
    testing::expect_merged_invariants(*result.machine);
    // A refusal is turned into "-" for the comparison, which works because no canonical form in
    // the table is "-" itself.
    for (const auto& [text, expected] : c.texts)
      EXPECT_EQ(result.canonical_form(text).value_or("-"), expected) << "text '" << text << "'";
  }
}

TEST(tx_machine_builder, DelayedOutputIsWrittenOnceTheConfigurationsAgree) {
  // On the first digit one configuration copies and the other replaces, so
  // nothing is written; the end writes the rendering, a second digit writes
  // both digits.
  const auto result = canonicalise_tree(*parse("\\9{2} | \\9!9"));
  ASSERT_TRUE(result.machine);
  const tx_machine& m = *result.machine;
  // The second digit's output refers to the first digit at age 1, so the machine must look back
  // over two characters.
  EXPECT_EQ(m.depth, 2);
  ASSERT_EQ(m.states.size(), 3U);
  const tx_state& start = *m.start;
  // Targets are numbered before their sources: the final state is 0, the state after one digit is
  // 1 and the start is 2.
  EXPECT_EQ(start.id, 2U);
  EXPECT_FALSE(start.end_output);
  ASSERT_EQ(start.transitions.size(), 1U);
  EXPECT_EQ(start.transitions[0].chars, all_digits);
  EXPECT_EQ(start.transitions[0].output, "");
  const tx_state& one = *start.transitions[0].target;
  // The rendering is a literal 9, not a reference, so "5" ends here as "9".
  EXPECT_EQ(one.end_output, std::optional<std::string>("9"));
  ASSERT_EQ(one.transitions.size(), 1U);
  // The byte after the \xFF marker is the age plus 33, so the quote (34) means age 1 and the
  // exclamation mark (33) age 0. For "57" this writes 5 and then 7.
  EXPECT_EQ(one.transitions[0].output, "\xFF\"\xFF!");
  // An empty end output accepts and adds nothing, whereas an absent one would refuse the text.
  EXPECT_EQ(one.transitions[0].target->end_output, std::optional<std::string>(""));
}

TEST(tx_machine_builder, StatesAndDepthShareTheBudget) {
  // The same pattern needs three builder states and reaches back two
  // characters.
  const ast_ptr tree = parse("\\9{2} | \\9!9");
  // Three states plus a depth of 2 make 5, so 4 is the largest budget that fails. Zero and
  // negative budgets fail too and do not mean unlimited. The builder is run regardless of the
  // check, which gets the same budget and might otherwise stop first.
  for (const int budget : {-1, 0, 2, 4}) {
    const auto result = canonicalise_tree(*tree, budget, true);
    ASSERT_TRUE(result.build_error) << budget;
    EXPECT_EQ(result.build_error->message, zarn_message::too_many_canonicaliser_states);
    EXPECT_FALSE(result.machine);
  }
  EXPECT_TRUE(canonicalise_tree(*tree, 5, true).machine);
}

// When the last letter is read it has age 0 and the first of 94 digits has age 94, stored as 33 +
// 94 = 127, the largest value of a signed byte. One more digit would need 128, which reads back as
// negative.
TEST(tx_machine_builder, ReferencesReachBackAtMost94Characters) {
  // A leading \s!! is printed when a run of digits ends in a and not when it
  // ends in b, so every digit stays pending until the last character.
  for (const int n : {94, 95}) {
    SCOPED_TRACE(n);
    const std::string count = std::to_string(n);
    const auto result = canonicalise_tree(*parse("\\s!! \\9{" + count + "} a | \\9{" + count + "} b"));
    // The check accepts both lengths, so the refusal at 95 comes from the builder alone.
    ASSERT_FALSE(result.check_error);
    if (n == 95) {
      ASSERT_TRUE(result.build_error);
      EXPECT_EQ(result.build_error->message, zarn_message::too_many_canonicaliser_states);
      EXPECT_EQ(result.build_error->offset, 0U);
      EXPECT_EQ(result.build_error->length, 0U);
      EXPECT_FALSE(result.machine);
      continue;
    }
    ASSERT_TRUE(result.machine);
    testing::expect_merged_invariants(*result.machine);
    EXPECT_EQ(result.machine->depth, 95);
    std::string digits;
    // Steps of 7 modulo 10 run through all ten digits before repeating (0, 7, 4, 1 and so on), so
    // a reference that is off by one yields a different digit.
    for (int i = 0; i < n; ++i) digits.push_back(static_cast<char>('0' + (i * 7) % 10));
    EXPECT_EQ(result.canonical_form(digits + "a"), " " + digits + "a");
    EXPECT_EQ(result.canonical_form(" " + digits + "a"), " " + digits + "a");
    EXPECT_EQ(result.canonical_form(digits + "b"), digits + "b");
    // A leading space fits only the first alternative, which must end in a, so a final b is
    // refused.
    EXPECT_EQ(result.canonical_form(" " + digits + "b"), std::nullopt);
  }
}

// The ambiguous rows give one text two renderings: with x!y z | x z, "xz" could become "yz" or
// "xz". Among the size rows, 50 * 20 * 2 = 2000 characters is already too long an output.
TEST(tx_machine_builder, Diagnostics) {
  const struct {
    const char* pattern;
    zarn_message expected;
  } rows[] = {
      // Single valuedness is checked first in compilation; here the builder
      // is the second line of defence.
      {"[ab]!a | [ab]", zarn_message::canonical_form_not_single},
      {"(\\s!!){0,2}", zarn_message::canonical_form_not_single},
      {"(\\s!!){0,2} a", zarn_message::canonical_form_not_single},
      {"((\\s!!|())a){0,1}", zarn_message::canonical_form_not_single},
      {"x!y z | x z", zarn_message::canonical_form_not_single},
      {"[ab] c | [ab]!a c", zarn_message::canonical_form_not_single},
      // Outputs of 2000 characters or more.
      {"(\\s!!){66}", zarn_message::too_many_canonicaliser_states},
      {"(((x{50}){20})!!){2}", zarn_message::too_many_canonicaliser_states},
      // 2079 positions in a run of digits.
      {"(\\9{99}){21} \\s!!", zarn_message::too_many_canonicaliser_states},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.pattern);
    // The builder is forced to run, since the check would return first on the ambiguous patterns.
    const auto result = canonicalise_tree(*parse(r.pattern), state_budget, true);
    ASSERT_TRUE(result.build_error);
    EXPECT_EQ(result.build_error->message, r.expected);
    EXPECT_EQ(result.build_error->offset, 0U);
    EXPECT_EQ(result.build_error->length, 0U);
    // Unlike the check, which puts a witness text in the argument, the builder leaves it empty.
    EXPECT_TRUE(result.build_error->argument.empty());
    EXPECT_FALSE(result.machine);
  }
  EXPECT_EQ(format_message(zarn_message::too_many_canonicaliser_states, ""),
            "This zarn needs more than the maximum permitted 2000 states to canonicalise.");
}

// The builder is called directly so that one machine and one error variable pass through success,
// failure and success again. A failure must clear the earlier machine, and a success the earlier
// error.
TEST(tx_machine_builder, ResultsAreReplacedNotKept) {
  // The term factory is constructed from the subject factory, so the latter is declared first and
  // destroyed last.
  rx_factory subjects;
  tx_factory terms(subjects);
  // The parsed tree is a temporary that ends with this statement, while the term is used until the
  // end of the test.
  tx const* good = tx_converter::convert(*parse("\\9 \\s!!"), terms, subjects);
  tx const* bad = tx_converter::convert(*parse("(\\s!!){0,2}"), terms, subjects);
  std::unique_ptr<tx_machine> machine;
  std::optional<zarn_error> error;
  ASSERT_TRUE(tx_machine_builder::try_build(good, terms, machine, error, state_budget));
  ASSERT_TRUE(machine);
  EXPECT_FALSE(tx_machine_builder::try_build(bad, terms, machine, error, state_budget));
  EXPECT_FALSE(machine);
  ASSERT_TRUE(error);
  EXPECT_TRUE(tx_machine_builder::try_build(good, terms, machine, error, state_budget));
  EXPECT_FALSE(error);
}

}  // namespace
}  // namespace velto::detail
