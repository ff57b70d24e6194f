// Inference on generated columns: texts drawn from random patterns and from
// the standard patterns, with spelling variants and junk mixed in. Each
// result must compile, accept every text it does not list as an outlier,
// stay within the outlier share, print each spelling of a value as the
// column's majority spelling, and not depend on the order of the column.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <velto/zarn.hpp>

#include "infer_checks.hpp"
#include "support/pattern_printer.hpp"
#include "support/random_ast.hpp"

namespace velto {
namespace {

using infer_test::check_inference;

std::string lowered(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string without_spaces(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

std::string hyphenated(std::string s) {
  std::replace(s.begin(), s.end(), ' ', '-');
  return s;
}

const std::vector<std::string> junk = {"", "N/A", "unknown", "-", "??", "0", "see notes", "\xC3\xA9t\xC3\xA9",
                                       "tab\there"};

TEST(InferColumn, RandomPatternsCompileAndAcceptAllButTheOutliers) {
  detail::random_ast trees(2026, {/*unified=*/false});
  int inferred = 0;
  for (int round = 0; round < 150; ++round) {
    const std::string pattern = detail::print_pattern(*trees.next());
    SCOPED_TRACE(pattern);
    const auto source = zarn::try_parse(pattern);
    if (!source) continue;
    zarn_sampler sampler(*source, static_cast<std::uint64_t>(round));
    std::vector<std::string> column;
    const std::size_t size = 20 + trees.below(400);
    for (std::size_t i = 0; i < size; ++i) {
      std::string text = sampler.next_text();
      switch (trees.below(10)) {
        case 0: text = lowered(text); break;
        case 1: text = without_spaces(text); break;
        default: break;
      }
      column.push_back(text);
    }
    for (std::size_t i = 0; i < size / 100; ++i) column.push_back(junk[trees.below(junk.size())]);
    for (const bool unify : {true, false}) {
      const infer_options options{0.01, unify};
      const auto result = infer(column, options);
      ASSERT_TRUE(result);
      check_inference(column, *result, options);
      EXPECT_LE(infer_test::holdable_outlier_share(*result), 0.01 + 1e-12) << result->pattern;
      std::shuffle(column.begin(), column.end(), std::mt19937_64(static_cast<std::uint64_t>(round)));
      const auto again = infer(column, options);
      ASSERT_TRUE(again);
      EXPECT_EQ(again->pattern, result->pattern);
      ++inferred;
    }
  }
  EXPECT_GT(inferred, 100);
}

// Columns of a standard pattern's values, most in their canonical spelling
// and the others with the space left out or replaced, or in lower case:
// every spelling prints as the canonical one, also for values not seen.
TEST(InferColumn, StandardPatternsPrintTheMajoritySpelling) {
  for (const standard_entry& entry : zarn::all_standard_zarns()) {
    SCOPED_TRACE(std::string(entry.id) + " " + std::string(entry.variant));
    const zarn source = zarn::parse(entry.pattern);
    zarn_sampler sampler(source, 7);
    std::mt19937_64 random(11);
    std::vector<std::string> column;
    std::vector<std::pair<std::string, std::string>> spelled;  // (spelling, canonical)
    for (int i = 0; i < 3000; ++i) {
      const std::string value = sampler.next_text();
      std::string text = value;
      switch (random() % 20) {
        case 0: case 1: text = lowered(value); break;
        case 2: case 3: text = without_spaces(value); break;
        case 4: text = hyphenated(value); break;
        default: break;
      }
      column.push_back(text);
      spelled.emplace_back(text, value);
    }
    for (int i = 0; i < 30; ++i) column.push_back(junk[random() % junk.size()]);
    const infer_options options;
    const auto result = infer(column, options);
    ASSERT_TRUE(result);
    const auto compiled = check_inference(column, *result, options);
    ASSERT_TRUE(compiled);
    EXPECT_LE(infer_test::holdable_outlier_share(*result), 0.01 + 1e-12);
    std::size_t agreed = 0;
    std::size_t checked = 0;
    for (const auto& [text, value] : spelled) {
      if (!compiled->accepts(text)) continue;
      ++checked;
      agreed += compiled->canonical_form(text) == value ? 1 : 0;
    }
    EXPECT_GE(checked, spelled.size() * 99 / 100);
    EXPECT_EQ(agreed, checked) << result->pattern;
    // Fresh values in every spelling the column used.
    zarn_sampler fresh(source, 99);
    for (int i = 0; i < 200; ++i) {
      const std::string value = fresh.next_text();
      for (const std::string& spelling : {value, lowered(value), without_spaces(value), hyphenated(value)}) {
        const auto canonical = compiled->canonical_form(spelling);
        if (canonical) {
          EXPECT_EQ(*canonical, value) << spelling << " by " << result->pattern;
        }
      }
    }
  }
}

// A column of one shape with spellings of its own: a separator left out
// by some, replaced by others, letters in either case.
struct spelled_format {
  const char* name;
  const char* pattern;
  double missing;   // share of texts without the separators
  double replaced;  // share with the other separator
  double lower;     // share in lower case
  char separator;
  char other;
};

class InferSpellings : public ::testing::TestWithParam<spelled_format> {};

TEST_P(InferSpellings, EverySpellingPrintsAsTheMajoritys) {
  const spelled_format& f = GetParam();
  const zarn source = zarn::parse(f.pattern);
  zarn_sampler sampler(source, 3);
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<std::string> column;
  std::vector<std::pair<std::string, std::string>> spelled;
  auto spell = [&](const std::string& value, double u) {
    std::string text = value;
    if (u < f.missing) text.erase(std::remove(text.begin(), text.end(), f.separator), text.end());
    else if (u < f.missing + f.replaced) std::replace(text.begin(), text.end(), f.separator, f.other);
    else if (u < f.missing + f.replaced + f.lower) text = lowered(text);
    return text;
  };
  for (int i = 0; i < 2000; ++i) {
    const std::string value = sampler.next_text();
    column.push_back(spell(value, unit(random)));
    spelled.emplace_back(column.back(), value);
  }
  const infer_options options;
  const auto result = infer(column, options);
  ASSERT_TRUE(result);
  const auto compiled = check_inference(column, *result, options);
  ASSERT_TRUE(compiled);
  EXPECT_TRUE(result->outliers.empty()) << result->pattern;
  for (const auto& [text, value] : spelled) EXPECT_EQ(compiled->canonical_form(text), value) << result->pattern;
  // Without unification the same spellings are accepted, each as itself.
  const infer_options plain{0.01, false};
  const auto exact = infer(column, plain);
  ASSERT_TRUE(exact);
  check_inference(column, *exact, plain);
}

INSTANTIATE_TEST_SUITE_P(Formats, InferSpellings,
                         ::testing::Values(spelled_format{"SpaceOrHyphen", "\\A{3}\\s\\9{3}", 0.2, 0.1, 0.1, ' ', '-'},
                                           spelled_format{"HyphenOrSlash", "\\9{3}\\-\\A\\9\\A", 0.1, 0.1, 0.0, '-', '/'},
                                           spelled_format{"TwoSpaces", "[KQZ]\\9{2}\\s[ABC]\\A\\s\\9", 0.3, 0.0, 0.2, ' ', '.'},
                                           spelled_format{"DotOftenMissing", "\\A\\A\\.\\9{4}", 0.4, 0.0, 0.0, '.', ' '}),
                         [](const ::testing::TestParamInfo<spelled_format>& info) { return info.param.name; });

// The outlier rule: a shape seen too rarely to be a format of its own is
// left out, unless the share allows no more; a shape seen often is kept.
TEST(InferColumn, RareShapesAreOutliersWithinTheShare) {
  const zarn main_format = zarn::parse("\\A\\A\\9{4}");
  zarn_sampler sampler(main_format, 1);
  std::vector<std::string> column;
  for (int i = 0; i < 1000; ++i) column.push_back(sampler.next_text());
  for (int i = 0; i < 60; ++i) column.push_back("Q-" + std::to_string(100 + i));  // 5.7%: a format of its own
  for (int i = 0; i < 4; ++i) column.push_back("zz*zz");                       // rare: an outlier
  for (const double share : {0.01, 0.0}) {
    const infer_options options{share, true};
    const auto result = infer(column, options);
    ASSERT_TRUE(result);
    const auto compiled = check_inference(column, *result, options);
    ASSERT_TRUE(compiled);
    EXPECT_TRUE(compiled->accepts("Q-137"));
    EXPECT_EQ(compiled->accepts("zz*zz"), share == 0.0) << result->pattern;
    EXPECT_LE(infer_test::holdable_outlier_share(*result), share);
  }
}

}  // namespace
}  // namespace velto
