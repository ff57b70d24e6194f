// Checks that every inference must pass, whatever the column: the pattern
// compiles, accepts every text not listed as an outlier and refuses every
// outlier; the counts add up; outliers come most frequent first, ties in
// byte order; and, with unify off, the pattern unifies nothing.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <velto/zarn.hpp>

namespace velto::infer_test {

inline std::map<std::string, std::uint64_t> counted(const std::vector<std::string>& texts) {
  std::map<std::string, std::uint64_t> counts;
  for (const std::string& t : texts) ++counts[t];
  return counts;
}

// Returns the compiled pattern (checks failing if it does not compile).
inline std::optional<zarn> check_inference(const std::vector<std::string>& texts, const inference& result,
                                           const infer_options& options) {
  const auto counts = counted(texts);
  EXPECT_EQ(result.texts, texts.size());
  EXPECT_EQ(result.distinct, counts.size());
  zarn_error error;
  auto compiled = zarn::try_parse(result.pattern, &error);
  EXPECT_TRUE(compiled) << result.pattern << ": " << error.code << " " << error.message;
  if (!compiled) return std::nullopt;
  if (!options.unify) {
    EXPECT_FALSE(compiled->unifies_text()) << result.pattern;
  }
  std::map<std::string, std::uint64_t> outliers;
  for (const inferred_outlier& o : result.outliers) {
    EXPECT_TRUE(outliers.emplace(o.text, o.count).second) << "listed twice: " << o.text;
    EXPECT_EQ(counts.count(o.text) ? counts.at(o.text) : 0, o.count) << o.text;
    EXPECT_FALSE(compiled->accepts(o.text)) << "outlier accepted: " << o.text;
  }
  std::uint64_t accepted = 0;
  for (const auto& [text, count] : counts) {
    if (outliers.count(text)) continue;
    EXPECT_TRUE(compiled->accepts(text)) << "not accepted: '" << text << "' by " << result.pattern;
    accepted += count;
  }
  EXPECT_EQ(result.accepted, accepted);
  EXPECT_TRUE(std::is_sorted(result.outliers.begin(), result.outliers.end(),
                             [](const inferred_outlier& a, const inferred_outlier& b) {
                               return a.count != b.count ? a.count > b.count : a.text < b.text;
                             }));
  return compiled;
}

// The share of the texts (repeats counted) left out, apart from those no
// pattern can hold.
inline double holdable_outlier_share(const inference& result) {
  std::uint64_t left_out = 0;
  for (const inferred_outlier& o : result.outliers) {
    const bool holdable = o.text.size() <= 1999 &&
                          std::all_of(o.text.begin(), o.text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
    if (holdable) left_out += o.count;
  }
  return static_cast<double>(left_out) / static_cast<double>(result.texts);
}

}  // namespace velto::infer_test
