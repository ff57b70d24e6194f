#include "text_mix.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <velto/zarn.hpp>

namespace velto::detail {
namespace {

// The benchmarks are only meaningful when every engine sees a real mix: a
// fair share of refused texts, and, where a pattern unifies spellings,
// accepted texts that are not already in canonical form.
TEST(TextMix, MixesValidSpellingsWithInvalidTexts) {
  for (const standard_entry& row : zarn::all_standard_zarns()) {
    SCOPED_TRACE(std::string(row.id) + "/" + std::string(row.variant));
    const zarn z = zarn::parse(row.pattern);
    const std::vector<std::string> mix = make_text_mix(z, 20000, bench_seed);
    ASSERT_EQ(mix.size(), 20000u);
    std::size_t accepted = 0;
    std::size_t respelt = 0;
    for (const std::string& t : mix) {
      if (!z.accepts(t)) continue;
      ++accepted;
      if (*z.canonical_form(t) != t) ++respelt;
    }
    EXPECT_GT(accepted, mix.size() / 5);
    EXPECT_LT(accepted, mix.size() * 4 / 5);
    if (row.variant != "strict") {
      EXPECT_GT(respelt, accepted / 50);
    }
  }
}

TEST(TextMix, SameSeedSameTextsOtherSeedOtherTexts) {
  const zarn z = zarn::standard_zarn("uk-postcode", "default");
  const auto a = make_text_mix(z, 1000, 7);
  EXPECT_EQ(a, make_text_mix(z, 1000, 7));
  EXPECT_NE(a, make_text_mix(z, 1000, 8));
}

}  // namespace
}  // namespace velto::detail
