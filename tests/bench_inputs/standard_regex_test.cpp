#include "standard_regex.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include <velto/zarn.hpp>

#include "text_mix.hpp"

namespace velto::detail {
namespace {

// Texts at the edges of the standard patterns: separators and padding at
// and beyond their limits, leading zeros, the special postcode.
const std::vector<std::string> edge_texts = {
    "",          "GIR 0AA",  "GIR0AA",   "GIR   0AA", "GIR    0AA", "GIR 0AB", "B1 1AA",    "B11AA",
    "B1   1AA",  "B1    1AA", "SW1A 1AA", "SW1A1AA",  "SW1A  1AA", "EC1A 1BB", "A65 F4E2", "A65F4E2",
    "B65 F4E2",  "A65  F4E2", "D6W 1234", "1012 AB",  "1012AB",    "1012-AB",  "1012 -AB", "1012 ab",
    "AC0",       "AC1",       "AC01",     "AC001",    "AC0001",    "AC00001",  "AC0000",   "AC000",
    "AC9999",    "AC10000",   "1A0861",   "A10861",   "11 0861",   "AC861",    "AC0861",   "ac0861",
};

struct disagreement_count {
  int count = 0;
  std::string first;
};

void compare(const zarn& z, const std::regex& re, const std::string& text, disagreement_count& out) {
  if (z.accepts(text) == std::regex_match(text, re)) return;
  if (out.count++ == 0) out.first = text;
}

// Each expression, as a whole-text ECMAScript match, accepts exactly what
// its pattern accepts: on the edge texts, on the extremes of its values and
// on every tenth text of the benchmark's mix.
TEST(StandardRegex, AcceptsExactlyWhatThePatternAccepts) {
  for (const standard_entry& row : zarn::all_standard_zarns()) {
    SCOPED_TRACE(std::string(row.id) + "/" + std::string(row.variant));
    const std::string_view regex = standard_regex(row.id, row.variant);
    ASSERT_FALSE(regex.empty());
    const std::regex re{std::string(regex), std::regex::ECMAScript};
    const zarn z = zarn::parse(row.pattern);

    disagreement_count edges;
    for (const std::string& t : edge_texts) compare(z, re, t, edges);
    for (const std::uint64_t v : {std::uint64_t{1}, z.max_encoded_value()}) compare(z, re, z.decode(v), edges);
    EXPECT_EQ(edges.count, 0) << "first: '" << edges.first << "'";

    const std::vector<std::string> mix = make_text_mix(z, bench_text_count, bench_seed);
    disagreement_count sampled;
    for (std::size_t i = 0; i < mix.size(); i += 10) compare(z, re, mix[i], sampled);
    EXPECT_EQ(sampled.count, 0) << "first: '" << sampled.first << "'";
  }
}

TEST(StandardRegex, NoneForRowsTheTableLacks) {
  EXPECT_TRUE(standard_regex("nl-postcode", "strict").empty());
  EXPECT_TRUE(standard_regex("NL-POSTCODE", "default").empty());
}

}  // namespace
}  // namespace velto::detail
