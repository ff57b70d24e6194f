// The check and the machine against the reference model on many generated
// patterns with every form of unification and case folds: the check refuses
// exactly the patterns where some accepted text has two canonical texts, and
// the machine of every other pattern maps each accepted text to its one
// canonical text and refuses everything else.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "machine_checks.hpp"
#include "support/near_misses.hpp"
#include "support/pattern_printer.hpp"
#include "support/random_ast.hpp"
#include "support/reference_language.hpp"

namespace velto::detail {
namespace {

constexpr std::size_t relation_cap = 400;

// Texts near the accepted ones that the machine must judge like the
// reference: prefixes, one-character deletions, insertions and
// substitutions, and a byte from 0x80 put anywhere.
std::set<std::string> single_edits_of(const std::set<std::string>& accepted) {
  static const std::string alphabet = "abAB019 -!(z\x80\xFF";
  std::set<std::string> texts;
  for (const std::string& t : accepted) insert_single_edits(texts, t, alphabet);
  return texts;
}

// A witness begins some accepted text that has two canonical texts. The
// search is breadth first, so it is at most one character longer than the
// shortest such text (a derivative that fails while its source is expanded
// names one character more than that source).
void expect_witness_explains_ambiguity(const reference_language& language, const std::string& witness) {
  bool explained = false;
  std::size_t shortest = static_cast<std::size_t>(-1);
  for (const std::string& t : language.accepted()) {
    if (language.canonical_forms_of(t).size() < 2) continue;
    shortest = std::min(shortest, t.size());
    explained = explained || t.compare(0, witness.size(), witness) == 0;
  }
  EXPECT_TRUE(explained) << "witness '" << witness << "'";
  EXPECT_LE(witness.size(), shortest + 1) << "witness '" << witness << "'";
}

TEST(reference_check, CheckAndMachineAgreeWithTheReference) {
  // Among its patterns this seed has ((9!!)?[Aa]!A){0,1}, where an
  // ambiguity shows only through a repetition whose child has no moves.
  random_ast generator(29, {/*unified=*/true, /*max_depth=*/4, /*max_texts=*/relation_cap});
  std::vector<std::string> earlier_texts;  // accepted texts of earlier patterns
  ast_ptr previous;                        // the last single-valued pattern
  int checked = 0;
  int refused = 0;
  for (int i = 0; i < 1500; ++i) {
    const ast_ptr tree = generator.next();
    if (!ast::contains_unified(*tree)) continue;
    const auto language = reference_language::expand(*tree, relation_cap);
    ASSERT_TRUE(language);
    const std::string pattern = print_pattern(*tree);
    SCOPED_TRACE(pattern);

    const auto result = testing::canonicalise_tree(*tree);
    if (language->ambiguous()) {
      ++refused;
      ASSERT_TRUE(result.check_error) << "the check passed an ambiguous pattern";
      ASSERT_EQ(result.check_error->message, zarn_message::canonical_form_not_single_witness)
          << message_code(result.check_error->message);
      expect_witness_explains_ambiguity(*language, result.check_error->argument);
      continue;
    }
    ASSERT_FALSE(result.check_error) << "the check refused a single-valued pattern with "
                                     << message_code(result.check_error->message) << " '"
                                     << result.check_error->argument << "'";
    ASSERT_FALSE(result.build_error) << message_code(result.build_error->message);
    ASSERT_TRUE(result.machine);
    ++checked;
    testing::expect_merged_invariants(*result.machine);
    // Term ids decide the builder's order of exploration but not the merged
    // machine.
    if (previous) {
      const auto shifted = testing::canonicalise_tree(*tree, state_budget, false, previous.get());
      ASSERT_TRUE(shifted.machine);
      EXPECT_TRUE(testing::same_machine(*result.machine, *shifted.machine));
    }
    previous = tree;

    for (const std::string& text : language->accepted()) {
      const auto forms = language->canonical_forms_of(text);
      ASSERT_EQ(forms.size(), 1U);
      EXPECT_EQ(result.canonical_form(text), forms.front()) << "text '" << text << "'";
    }
    std::set<std::string> others = single_edits_of(language->accepted());
    others.insert(earlier_texts.begin(), earlier_texts.end());
    for (const std::string& text : others) {
      if (language->accepted().count(text) != 0) continue;
      EXPECT_EQ(result.canonical_form(text), std::nullopt) << "text '" << text << "'";
    }
    for (const std::string& text : language->accepted())
      if (generator.below(8) == 0) earlier_texts.push_back(text);
    if (earlier_texts.size() > 300) earlier_texts.erase(earlier_texts.begin(), earlier_texts.begin() + 100);
  }
  // The seed must exercise both outcomes substantially.
  EXPECT_GT(checked, 200);
  EXPECT_GT(refused, 20);
}

}  // namespace
}  // namespace velto::detail
