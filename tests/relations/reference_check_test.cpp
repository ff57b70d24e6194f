// The comparison against the reference on many generated pairs of
// patterns: the right side is an independent tree or, more often, an edit
// of the left (tree_mutations.hpp), so that every relationship occurs, with
// unification of every form on either side.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include <velto/zarn.hpp>

#include "compile/compilation.hpp"
#include "compile/compiler.hpp"
#include "relations/rank_agreement.hpp"
#include "relations/relations.hpp"
#include "relations/value_agreement.hpp"
#include "support/pattern_printer.hpp"
#include "support/random_ast.hpp"
#include "support/reference_language.hpp"
#include "support/reference_relations.hpp"
#include "support/tree_mutations.hpp"

namespace velto::detail {
namespace {

constexpr std::size_t relation_cap = 300;

struct compiled_side {
  std::string pattern;
  std::optional<reference_language> language;
  std::shared_ptr<const compilation> compiled;
};

// Null when the tree is refused, too large for the reference, or its
// unification is not single valued.
std::optional<compiled_side> prepare(const ast& tree) {
  compiled_side side;
  side.language = reference_language::expand(tree, relation_cap);
  if (!side.language || side.language->ambiguous()) return std::nullopt;
  side.pattern = print_pattern(tree);
  std::unique_ptr<compilation> result;
  std::optional<zarn_error> error;
  if (!compiler::try_compile(side.pattern, result, error)) return std::nullopt;
  side.compiled = std::move(result);
  return side;
}

set_relationship swapped(set_relationship r) {
  if (r == set_relationship::subset_of) return set_relationship::superset_of;
  if (r == set_relationship::superset_of) return set_relationship::subset_of;
  return r;
}

struct run_counts {
  std::array<std::array<int, 4>, 3> seen{};  // per respect, how often each relationship came out
  int compared = 0;
  int witnesses = 0;
};

// Compares `pairs` generated pairs; one in four comes from trees without
// unification.
void compare_generated_pairs(std::uint64_t seed, random_ast_options options, int pairs, run_counts& counts) {
  random_ast generator(seed, {/*unified=*/true, options.max_depth, options.max_texts});
  random_ast plain(seed + 1, {/*unified=*/false, options.max_depth, options.max_texts});
  auto& seen = counts.seen;
  int& compared = counts.compared;
  int& witnesses = counts.witnesses;
  for (int i = 0; i < pairs; ++i) {
    random_ast& source = i % 4 == 3 ? plain : generator;
    const ast_ptr left_tree = source.next();
    const ast_ptr right_tree = source.below(4) == 0 ? source.next() : mutate_tree(left_tree, source);
    const auto left = prepare(*left_tree);
    const auto right = prepare(*right_tree);
    if (!left || !right) continue;
    SCOPED_TRACE(left->pattern + " against " + right->pattern);
    ++compared;
    const reference_comparison expected = compare_reference(*left->language, *right->language);
    ++seen[0][static_cast<int>(expected.accepted_text)];
    ++seen[1][static_cast<int>(expected.encoding)];
    ++seen[2][static_cast<int>(expected.canonical_forms)];

    const zarn l(left->compiled);
    const zarn r(right->compiled);
    zarn_comparison found;
    ASSERT_TRUE(zarn::try_compare(l, r, found)) << "undecided";
    EXPECT_EQ(found.accepted_text, expected.accepted_text);
    EXPECT_EQ(found.encoding, expected.encoding);
    EXPECT_EQ(found.canonical_forms, expected.canonical_forms);
    EXPECT_EQ(zarn::first_divergent_value(l, r), expected.first_divergent_value);
    // The three parts one by one.
    EXPECT_EQ(zarn::compare_accepted_text(l, r), expected.accepted_text);
    EXPECT_EQ(zarn::compare_canonical_forms(l, r), expected.canonical_forms);
    EXPECT_EQ(zarn::try_compare_encoding(l, r, zarn_default_comparison_budget), expected.encoding);

    // Swapping the sides swaps subset and superset and keeps the value.
    zarn_comparison back;
    ASSERT_TRUE(zarn::try_compare(r, l, back));
    EXPECT_EQ(back.accepted_text, swapped(found.accepted_text));
    EXPECT_EQ(back.encoding, swapped(found.encoding));
    EXPECT_EQ(back.canonical_forms, swapped(found.canonical_forms));
    EXPECT_EQ(zarn::first_divergent_value(r, l), expected.first_divergent_value);

    // Incomparable languages need no budget at all.
    if (expected.accepted_text == set_relationship::incomparable) {
      zarn_comparison quick;
      EXPECT_TRUE(zarn::try_compare(l, r, quick, 0));
      EXPECT_EQ(quick.encoding, set_relationship::incomparable);
    }

    // The parts on their own: shared canonical texts ranked alike, and a
    // witness of two values that really has them.
    const auto left_values = reference_encoding(*left->language);
    const auto right_values = reference_encoding(*right->language);
    const reference_ranking left_ranks(left->language->canonical());
    const reference_ranking right_ranks(right->language->canonical());
    bool ranks_differ = false;
    for (const std::string& text : left->language->canonical())
      if (right->language->canonical().count(text) != 0 && left_ranks.rank(text) != right_ranks.rank(text))
        ranks_differ = true;
    EXPECT_EQ(rank_agreement::compare(*left->compiled->canonical_map, *right->compiled->canonical_map,
                                      zarn_default_comparison_budget),
              ranks_differ ? 1 : 0);
    bool values_differ = false;
    for (const auto& [text, value] : left_values) {
      const auto other = right_values.find(text);
      if (other != right_values.end() && other->second != value) values_differ = true;
    }
    std::optional<std::string> witness;
    const int values =
        value_agreement::compare(*left->compiled, *right->compiled, witness, zarn_default_comparison_budget);
    EXPECT_EQ(values, values_differ ? 1 : 0);
    if (values == 1) {
      ++witnesses;
      ASSERT_TRUE(witness);
      ASSERT_EQ(left_values.count(*witness), 1U) << "witness '" << *witness << "'";
      ASSERT_EQ(right_values.count(*witness), 1U) << "witness '" << *witness << "'";
      EXPECT_NE(left_values.at(*witness), right_values.at(*witness)) << "witness '" << *witness << "'";
    } else {
      EXPECT_FALSE(witness);
    }
  }
}

TEST(relations_reference, EngineAgreesWithTheReferenceOnSmallPatterns) {
  run_counts counts;
  compare_generated_pairs(1107, {true, 3, 80}, 3000, counts);
  EXPECT_GT(counts.compared, 2000);
  EXPECT_GT(counts.witnesses, 500);
  // Every relationship occurs often in every respect.
  for (const auto& respect : counts.seen)
    for (const int n : respect) EXPECT_GT(n, 40);
}

TEST(relations_reference, EngineAgreesWithTheReferenceOnDeeperPatterns) {
  run_counts counts;
  compare_generated_pairs(2207, {true, 5, 400}, 800, counts);
  EXPECT_GT(counts.compared, 400);
  EXPECT_GT(counts.witnesses, 100);
}

}  // namespace
}  // namespace velto::detail
