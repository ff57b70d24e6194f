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

using namespace trees;

const ascii_char_set a_b = ascii_char_set::character_range('a', 'b');
const ascii_char_set b_c = ascii_char_set::character_range('b', 'c');

std::optional<zarn_error> check(const ast_ptr& tree, int budget = state_budget) {
  rx_factory subjects;
  std::optional<zarn_error> error = zarn_error(zarn_message::too_many_values, 1, 1);  // must be replaced
  const bool passed = w3_checker::try_check(*tree, subjects, error, budget);
  EXPECT_EQ(passed, !error.has_value());
  return error;
}

TEST(w3_checker, SingleValuedPatternsPass) {
  const ast_ptr two_letters = seq({upper(), upper()});
  const struct {
    const char* pattern;
    ast_ptr tree;
  } rows[] = {
      {"\\9\\9\\9\\9 \\s!! \\A\\A", seq({rep(digit(), 4), keep(space()), two_letters})},
      {"\\9\\9\\9\\9 \\s!? \\A\\A", seq({rep(digit(), 4), drop(space()), two_letters})},
      {"\\9\\9\\9\\9 (\\s|\\-)?!(\\s) \\A\\A",
       seq({rep(digit(), 4), replace(opt(alt({space(), ch('-')})), space()), two_letters})},
      {"(\\A\\A|\\A\\9|\\9\\A) #[0!0!0!1-9999]",
       seq({alt({two_letters, seq({upper(), digit()}), seq({digit(), upper()})}), padded_to_four()})},
      {"\\A\\s!! | \\A\\s!!\\9", alt({seq({upper(), keep(space())}), seq({upper(), keep(space()), digit()})})},
      {"\\9{2} | \\9!9", alt({rep(digit(), 2), replace(digit(), ch('9'))})},
      {"[ab]!a | a", alt({replace(set(a_b), ch('a')), ch('a')})},
      {"\\C [ab]", fold_set(a_b, true)},
      {"(\\s!!){3}", rep(keep(space()), 3)},
      {"(\\s!?){0,5} x", seq({rep(drop(space()), 0, 5), ch('x')})},
  };
  for (const auto& r : rows) {
    const auto error = check(r.tree);
    EXPECT_FALSE(error) << r.pattern << ": " << message_code(error->message) << " '" << error->argument << "'";
  }
}

TEST(w3_checker, WitnessesAreShortestInputsWithLowestCharacters) {
  const struct {
    const char* pattern;
    ast_ptr tree;
    const char* witness;
  } rows[] = {
      {"[ab]!a | [ab]", alt({replace(set(a_b), ch('a')), set(a_b)}), "b"},
      // After a, the class {b, c} is split at the rendering character b;
      // only c leads to different outputs.
      {"a[bc]!b | a[bc]", alt({seq({ch('a'), replace(set(b_c), ch('b'))}), seq({ch('a'), set(b_c)})}), "ac"},
      // Nothing read, but one or two spaces could be printed.
      {"(\\s!!){0,2}", rep(keep(space()), 0, 2), ""},
      // A derivative that skips such an element.
      {"(\\s!!){0,2} a", seq({rep(keep(space()), 0, 2), ch('a')}), "a"},
      {"b (\\s!!){0,2} a", seq({ch('b'), rep(keep(space()), 0, 2), ch('a')}), "ba"},
      // The skip happens inside an optional repetition.
      {"((\\s!!|())a){0,1}", rep(seq({alt({keep(space()), nothing()}), ch('a')}), 0, 1), "a"},
      {"x!y | x!z", alt({replace(ch('x'), ch('y')), replace(ch('x'), ch('z'))}), "x"},
      // Outputs that differ before the end: the copies diverge early.
      {"x!y z | x!w z", alt({seq({replace(ch('x'), ch('y')), ch('z')}), seq({replace(ch('x'), ch('w')), ch('z')})}),
       "xz"},
      {"\\9 \\s!! | \\9", alt({seq({digit(), keep(space())}), digit()}), "0"},
      // Copies in step, then one copy writes a 0 the other deletes.
      {"\\9 0 | \\9 0!?", alt({seq({digit(), ch('0')}), seq({digit(), drop(ch('0'))})}), "00"},
  };
  for (const auto& r : rows) {
    const auto error = check(r.tree);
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
  const auto error = check(rep(keep(space()), 0, 2));
  ASSERT_TRUE(error);
  EXPECT_EQ(format_message(error->message, error->argument),
            "Text unification must be single valued, but '' results in multiple canonical forms.");
}

TEST(w3_checker, Limits) {
  const struct {
    const char* pattern;
    ast_ptr tree;
    zarn_message expected;
  } rows[] = {
      {"(\\9{99}){21} \\s!!", seq({rep(rep(digit(), 99), 21), keep(space())}), zarn_message::too_many_pair_states},
      {"(\\s!!){66}", rep(keep(space()), 66), zarn_message::intermediate_too_long},
      {"((x{1000})!!){2}", rep(keep(rep(ch('x'), 1000)), 2), zarn_message::intermediate_too_long},
      {"((\\s!!){66}a){0,2}", rep(seq({rep(keep(space()), 66), ch('a')}), 0, 2), zarn_message::intermediate_too_long},
      {"(x{1000})!! (x{1000})!! a",
       seq({keep(rep(ch('x'), 1000)), keep(rep(ch('x'), 1000)), ch('a')}), zarn_message::intermediate_too_long},
  };
  for (const auto& r : rows) {
    const auto error = check(r.tree);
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
  const ast_ptr run = seq({rep(digit(), 30), keep(space())});
  EXPECT_FALSE(check(run, 40));
  for (const int budget : {20, 0, -1}) {
    const auto small = check(run, budget);
    ASSERT_TRUE(small) << budget;
    EXPECT_EQ(small->message, zarn_message::too_many_pair_states);
  }
}

TEST(w3_checker, TreesWithoutUnificationAreNotConverted) {
  rx_factory subjects;
  std::optional<zarn_error> error = zarn_error(zarn_message::too_many_values, 0, 0);
  // Even an impossible budget is never consulted.
  EXPECT_TRUE(w3_checker::try_check(*alt({text("ab"), text("ab")}), subjects, error, 0));
  EXPECT_FALSE(error);
  EXPECT_EQ(subjects.size(), 2U);  // nothing was converted
}

TEST(w3_checker, TermFormSharesTheFactoryCaches) {
  rx_factory subjects;
  tx_factory terms(subjects);
  tx const* term = tx_converter::convert(*seq({rep(digit(), 2), keep(space())}), terms, subjects);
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
