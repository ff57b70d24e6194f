// zarn_sampler against its documented draw, on a maximum that rejects
// nearly half of the raw draws, so that the rejection is exercised.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include <velto/zarn.hpp>

namespace velto {
namespace {

TEST(ZarnSampler, DrawsAsDocumented) {
  for (const char* pattern : {"\\9{19}", "[a-e]", "()", "#[0-99]\\A"}) {
    SCOPED_TRACE(pattern);
    const zarn z = zarn::parse(pattern);
    const std::uint64_t max = z.max_encoded_value();
    const std::uint64_t threshold = (0 - max) % max;  // 2^64 mod max
    for (const std::uint64_t seed : {std::uint64_t{0}, std::uint64_t{42}, ~std::uint64_t{0}}) {
      std::mt19937_64 documented(seed);
      zarn_sampler values(z, seed);
      zarn_sampler texts(z, seed);
      int rejected = 0;
      for (int i = 0; i < 2000; ++i) {
        std::uint64_t r = documented();
        for (; r < threshold; r = documented()) ++rejected;
        const std::uint64_t value = values.next_value();
        ASSERT_EQ(value, r % max + 1);
        ASSERT_EQ(texts.next_text(), z.decode(value));
      }
      // 2^64 mod 10^19 is nearly half of 2^64.
      if (max == 10000000000000000000ULL) {
        EXPECT_GT(rejected, 600);
      }
    }
  }
}

}  // namespace
}  // namespace velto
