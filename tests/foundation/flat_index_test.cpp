#include "foundation/flat_index.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace velto::detail {
namespace {

// Keys interned through the index against a std::map doing the same job.
// The hash is deliberately poor (few distinct values for some runs, so
// that many keys share a hash and a probe run) to exercise the equality
// callback and the growth of the table past collisions.
TEST(FlatIndex, InternsLikeAnOrderedMap) {
  for (const std::uint64_t hash_range : {std::uint64_t{1}, std::uint64_t{7}, std::uint64_t{1} << 40}) {
    std::mt19937_64 random(42 + hash_range);
    std::uniform_int_distribution<std::uint64_t> key_of(0, 3000);
    flat_index index;
    std::vector<std::uint64_t> keys;  // by position
    std::map<std::uint64_t, std::uint32_t> reference;
    const int draws = hash_range == 1 ? 400 : 20000;
    for (int i = 0; i < draws; ++i) {
      const std::uint64_t key = key_of(random);
      const std::uint64_t hash = key % hash_range;
      const std::uint32_t found = index.find(hash, [&](std::uint32_t p) { return keys[p] == key; });
      const auto expected = reference.find(key);
      if (expected == reference.end()) {
        ASSERT_EQ(found, flat_index::absent) << key;
        const auto position = static_cast<std::uint32_t>(keys.size());
        index.insert(hash, position);
        keys.push_back(key);
        reference.emplace(key, position);
      } else {
        ASSERT_EQ(found, expected->second) << key;
      }
    }
  }
}

TEST(FlatIndex, EmptyAndReservedTablesFindNothing) {
  flat_index index;
  EXPECT_EQ(index.find(0, [](std::uint32_t) { return true; }), flat_index::absent);
  index.reserve(100);
  EXPECT_EQ(index.find(12345, [](std::uint32_t) { return true; }), flat_index::absent);
  index.insert(12345, 7);
  EXPECT_EQ(index.find(12345, [](std::uint32_t p) { return p == 7; }), 7u);
  EXPECT_EQ(index.find(12345, [](std::uint32_t) { return false; }), flat_index::absent);
}

}  // namespace
}  // namespace velto::detail
