// Inference on awkward input: nothing to infer from, one text, only junk,
// a megabyte line, bytes outside printable ASCII, a bad outlier share, and
// columns whose first candidates cannot compile (too many values, too many
// states), which must fall back to coarser patterns that do.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <velto/zarn.hpp>

#include "infer_checks.hpp"

namespace velto {
namespace {

using infer_test::check_inference;

TEST(InferInput, NothingToInferFrom) {
  EXPECT_FALSE(infer(std::vector<std::string>{}));
  // Only texts that no pattern can hold.
  const std::vector<std::string> unholdable = {"caf\xC3\xA9", std::string(2000, 'a'), "a\tb", std::string(1, '\0'),
                                               "\x7F"};
  EXPECT_FALSE(infer(unholdable));
  zarn_inferrer inferrer;
  inferrer.add("counted", 0);
  EXPECT_EQ(inferrer.texts(), 0u);
  EXPECT_FALSE(inferrer.infer());
}

TEST(InferInput, OneTextOrOneSpelling) {
  for (const std::vector<std::string>& column : {std::vector<std::string>{"AB-123"}, std::vector<std::string>{""},
                                                 std::vector<std::string>(50, "x y"),
                                                 std::vector<std::string>{" ", "  "}}) {
    const auto result = infer(column);
    ASSERT_TRUE(result);
    const auto compiled = check_inference(column, *result, {});
    ASSERT_TRUE(compiled);
    EXPECT_TRUE(result->outliers.empty());
  }
}

TEST(InferInput, OnlyJunk) {
  const std::vector<std::string> column = {"N/A", "", "-", "unknown", "??", "n/a", "0", "TBD", "see notes", "x"};
  for (const bool unify : {true, false}) {
    const infer_options options{0.01, unify};
    const auto result = infer(column, options);
    ASSERT_TRUE(result);
    check_inference(column, *result, options);
    // A tenth of a text may be left out: none is.
    EXPECT_TRUE(result->outliers.empty()) << result->pattern;
  }
}

TEST(InferInput, UnholdableTextsAreOutliersNeverErrors) {
  std::vector<std::string> column;
  for (int i = 0; i < 300; ++i) column.push_back("K" + std::to_string(1000 + i * 7 % 9000));
  const std::string megabyte(1 << 20, '7');
  column.push_back(megabyte);
  column.push_back(std::string(1999, 'k'));  // the longest text a pattern may hold
  column.push_back("K\xFF" "123");
  column.push_back("K12\n");
  column.push_back("K12\n");
  const auto result = infer(column);
  ASSERT_TRUE(result);
  const auto compiled = check_inference(column, *result, {});
  ASSERT_TRUE(compiled);
  std::vector<std::string> listed;
  for (const inferred_outlier& o : result->outliers) listed.push_back(o.text);
  for (const std::string& text : {megabyte, std::string("K\xFF" "123"), std::string("K12\n")})
    EXPECT_NE(std::find(listed.begin(), listed.end(), text), listed.end());
  EXPECT_EQ(result->outliers.front().text, "K12\n");  // the most frequent first
  EXPECT_EQ(result->outliers.front().count, 2u);
}

TEST(InferInput, OutlierShareOutsideZeroToOne) {
  zarn_inferrer inferrer;
  inferrer.add("a");
  for (const double share : {-0.1, 1.5, std::nan("")}) EXPECT_THROW(inferrer.infer({share, true}), std::invalid_argument);
  EXPECT_TRUE(inferrer.infer({1.0, true}));
  EXPECT_TRUE(inferrer.infer({0.0, false}));
}

// Texts so long and varied that classes per position would give more than
// 2^64 - 1 values: the pattern narrows to the characters seen, then to the
// texts themselves.
TEST(InferFallback, TooManyValuesNarrowsThePattern) {
  std::mt19937_64 random(8);
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (const std::size_t distinct : {std::size_t{3}, std::size_t{12}, std::size_t{400}}) {
    std::vector<std::string> column;
    for (std::size_t i = 0; i < distinct; ++i) {
      std::string text;
      for (int k = 0; k < 40; ++k) text += alphabet[random() % alphabet.size()];
      column.push_back(text);
    }
    const infer_options options{0.01, true};
    const auto result = infer(column, options);
    ASSERT_TRUE(result);
    const auto compiled = check_inference(column, *result, options);
    ASSERT_TRUE(compiled);
    EXPECT_GE(result->accepted, 1u);
  }
}

// Two numbers of one or two digits, most with a space between: merging the
// lengths would make "123" print as "1 23" or as "12 3", an ambiguous
// unification, so the lengths stay apart and the result still compiles.
TEST(InferFallback, AmbiguousMergeStaysApart) {
  std::mt19937_64 random(12);
  std::vector<std::string> column;
  for (int i = 0; i < 600; ++i) {
    const std::string gap = random() % 5 ? " " : "";
    column.push_back(std::to_string(1 + random() % 99) + gap + std::to_string(1 + random() % 99));
  }
  const auto result = infer(column);
  ASSERT_TRUE(result);
  const auto compiled = check_inference(column, *result, {});
  ASSERT_TRUE(compiled);
  EXPECT_LE(infer_test::holdable_outlier_share(*result), 0.01);
  EXPECT_EQ(compiled->canonical_form("12 34"), "12 34");
  EXPECT_EQ(compiled->canonical_form("1234"), "12 34");
}

// Runs longer than the largest count a pattern may write (99), of lengths
// that vary, beside long texts whose few digits vary.
TEST(InferInput, RunsLongerThanACount) {
  std::mt19937_64 random(13);
  std::vector<std::string> column;
  for (int i = 0; i < 200; ++i) {
    column.push_back(std::string(120 + random() % 3, 'Z'));
    std::string text(150, 'Q');
    text[7] = static_cast<char>('0' + random() % 10);
    text[140] = static_cast<char>('0' + random() % 10);
    column.push_back(text);
  }
  const auto result = infer(column);
  ASSERT_TRUE(result);
  const auto compiled = check_inference(column, *result, {});
  ASSERT_TRUE(compiled);
  EXPECT_TRUE(result->outliers.empty()) << result->pattern;
}

// Many long texts of many shapes: no candidate holds them all within the
// state limit, so the most frequent are kept and the rest left out.
TEST(InferFallback, TooManyStatesKeepsWhatFits) {
  std::mt19937_64 random(9);
  std::vector<std::string> column;
  for (int i = 0; i < 300; ++i) {
    std::string text;
    const int length = 100 + static_cast<int>(random() % 200);
    for (int k = 0; k < length; ++k) text += static_cast<char>(0x21 + random() % 94);
    column.push_back(text);
    if (i % 10 == 0) column.push_back(text);
  }
  const auto result = infer(column);
  ASSERT_TRUE(result);
  const auto compiled = check_inference(column, *result, {});
  ASSERT_TRUE(compiled);
  EXPECT_GT(result->accepted, 0u);
}

// Separators of many spellings in one place, letters of both cases, a rare
// shape overlapping a merged one: whatever the candidates, the result
// compiles and accepts what it does not leave out.
TEST(InferFallback, CrowdedSpellingsStillCompile) {
  std::mt19937_64 random(10);
  const std::string separators = " -./:_";
  std::vector<std::string> column;
  for (int i = 0; i < 2000; ++i) {
    std::string text;
    const int runs = 1 + static_cast<int>(random() % 4);
    for (int r = 0; r < runs; ++r) {
      const int length = 1 + static_cast<int>(random() % 3);
      for (int k = 0; k < length; ++k)
        text += r % 2 ? static_cast<char>('0' + random() % 10)
                      : static_cast<char>((random() % 2 ? 'a' : 'A') + random() % 26);
      if (r + 1 < runs && random() % 3) text += separators[random() % separators.size()];
    }
    column.push_back(text);
  }
  for (const bool unify : {true, false}) {
    const infer_options options{0.01, unify};
    const auto result = infer(column, options);
    ASSERT_TRUE(result);
    check_inference(column, *result, options);
  }
}

}  // namespace
}  // namespace velto
