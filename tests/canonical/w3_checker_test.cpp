// The single-valuedness check: patterns that pass, witnesses of patterns
// that fail, its limits, and the tree form.
#include "canonical/w3_checker.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "machine_checks.hpp"
#include "trees.hpp"

namespace velto::detail {
namespace {

using testing::parse;

std::optional<zarn_error> check(std::string_view pattern, int budget = state_budget) {
  rx_factory subjects;
  std::optional<zarn_error> error = zarn_error(zarn_message::too_many_values, 1, 1);  // must be replaced
  const bool passed = w3_checker::try_check(*parse(pattern), subjects, error, budget);
  EXPECT_EQ(passed, !error.has_value());
  return error;
}

TEST(w3_checker, SingleValuedPatternsPass) {
  for (const char* pattern : {
           "\\9\\9\\9\\9 \\s!! \\A\\A",
           "\\9\\9\\9\\9 \\s!? \\A\\A",
           "\\9\\9\\9\\9 (\\s|\\-)?!(\\s) \\A\\A",
           "(\\A\\A|\\A\\9|\\9\\A) #[0!0!0!1-9999]",
           "(\\A\\A|\\A\\9|\\9\\A) #[0?0?0?1-9999]",
           "\\A\\s!! | \\A\\s!!\\9",
           "\\9{2} | \\9!9",
           "[ab]!a | a",
           "\\C [ab]",
           "(\\s!!){3}",
           "(\\s!?){0,5} x",
       }) {
    const auto error = check(pattern);
    EXPECT_FALSE(error) << pattern << ": " << message_code(error->message) << " '" << error->argument << "'";
  }
}

TEST(w3_checker, WitnessesAreShortestInputsWithLowestCharacters) {
  const struct {
    const char* pattern;
    const char* witness;
  } rows[] = {
      {"[ab]!a | [ab]", "b"},
      // After a, the class {b, c} is split at the rendering character b;
      // only c leads to different outputs.
      {"a[bc]!b | a[bc]", "ac"},
      // Nothing read, but nothing, one or two spaces could be printed.
      {"(\\s!!){0,2}", ""},
      // A derivative that skips such an element.
      {"(\\s!!){0,2} a", "a"},
      {"b (\\s!!){0,2} a", "ba"},
      // The same inside an optional repetition.
      {"((\\s!!|())a){0,1}", "a"},
      {"x!y | x!z", "x"},
      // Outputs that differ before the end: the copies diverge early.
      {"x!y z | x!w z", "xz"},
      {"\\9 \\s!! | \\9", "0"},
      // Copies in step, then one copy writes a 0 the other deletes.
      {"\\9 0 | \\9 0!?", "00"},
  };
  for (const auto& r : rows) {
    const auto error = check(r.pattern);
    ASSERT_TRUE(error) << r.pattern;
    EXPECT_EQ(error->message, zarn_message::canonical_form_not_single_witness) << r.pattern;
    EXPECT_EQ(error->argument, r.witness) << r.pattern;
    EXPECT_EQ(error->offset, 0U);
    EXPECT_EQ(error->length, 0U);
  }
}

TEST(w3_checker, MessagesNameTheWitness) {
  EXPECT_EQ(format_message(zarn_message::canonical_form_not_single_witness, "b"),
            "Text unification must be single valued, but 'b' results in multiple canonical forms.");
  const auto error = check("(\\s!!){0,2}");
  ASSERT_TRUE(error);
  EXPECT_EQ(format_message(error->message, error->argument),
            "Text unification must be single valued, but '' results in multiple canonical forms.");
}

TEST(w3_checker, Limits) {
  const struct {
    const char* pattern;
    zarn_message expected;
  } rows[] = {
      {"(\\9{99}){21} \\s!!", zarn_message::too_many_pair_states},
      {"(\\s!!){66}", zarn_message::intermediate_too_long},
      {"((\\s!!){66}a){0,2}", zarn_message::intermediate_too_long},
      {"(((x{50}){20})!!){2}", zarn_message::intermediate_too_long},
      {"((x{50}){20})!! ((x{50}){20})!! a", zarn_message::intermediate_too_long},
  };
  for (const auto& r : rows) {
    const auto error = check(r.pattern);
    ASSERT_TRUE(error) << r.pattern;
    EXPECT_EQ(error->message, r.expected) << r.pattern;
    EXPECT_TRUE(error->argument.empty());
    EXPECT_EQ(error->offset, 0U);
    EXPECT_EQ(error->length, 0U);
  }
  EXPECT_EQ(format_message(zarn_message::too_many_pair_states, ""),
            "Deciding whether unification is single valued for this zarn needs more than the maximum permitted "
            "2000 pair states.");

  // The budget counts pair states: a run of digits needs one per position.
  EXPECT_FALSE(check("\\9{30} \\s!!", 40));
  for (const int budget : {20, 0, -1}) {
    const auto small = check("\\9{30} \\s!!", budget);
    ASSERT_TRUE(small) << budget;
    EXPECT_EQ(small->message, zarn_message::too_many_pair_states);
  }
}

TEST(w3_checker, TreesWithoutUnificationAreNotConverted) {
  rx_factory subjects;
  std::optional<zarn_error> error = zarn_error(zarn_message::too_many_values, 0, 0);
  // Even an impossible budget is never consulted.
  EXPECT_TRUE(w3_checker::try_check(*parse("ab|ab"), subjects, error, 0));
  EXPECT_FALSE(error);
  EXPECT_EQ(subjects.size(), 2U);  // nothing was converted
}

TEST(w3_checker, TermFormSharesTheFactoryCaches) {
  rx_factory subjects;
  tx_factory terms(subjects);
  tx const* term = tx_converter::convert(*parse("\\9\\9 \\s!!"), terms, subjects);
  std::optional<zarn_error> error = zarn_error(zarn_message::too_many_values, 0, 0);
  EXPECT_TRUE(w3_checker::try_check(term, terms, error, state_budget));
  EXPECT_FALSE(error);
  const tx_derivative& first = terms.derivative(term, all_digits);  // taken by the check
  const std::size_t size = terms.size();
  std::unique_ptr<tx_machine> machine;
  EXPECT_TRUE(tx_machine_builder::try_build(term, terms, machine, error, state_budget));
  EXPECT_EQ(&terms.derivative(term, all_digits), &first);
  EXPECT_EQ(terms.size(), size);  // the builder met no term the check had not
}

}  // namespace
}  // namespace velto::detail
