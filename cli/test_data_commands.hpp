// zarn sample and zarn list: canonical texts of a pattern as test data,
// drawn at random or listed in value order.
#pragma once

#include <velto/zarn.hpp>

#include <cstdint>
#include <optional>

namespace velto::detail {

// A value from 1 to max (max >= 1), uniform and without modulo bias, from a
// 64-bit Mersenne Twister: draws r until r >= 2^64 mod max and takes
// r mod max + 1. The accepted draws number a whole multiple of max, so each
// value has the same chance; fixed here so a seed gives the same values on
// every machine.
template <typename Generator>
std::uint64_t draw_value(Generator& generator, std::uint64_t max) {
  const std::uint64_t threshold = (0 - max) % max;
  for (;;) {
    const std::uint64_t r = generator();
    if (r >= threshold) return r % max + 1;
  }
}

// Writes `count` canonical texts decoded from values drawn by draw_value
// from std::mt19937_64 seeded with `seed`, one per line.
int run_sample(const velto::zarn& pattern, std::uint64_t count, std::uint64_t seed);

// Writes "VALUE<tab>TEXT" for the values from `from` on, at most `count` of
// them (all when absent), in value order.
int run_list(const velto::zarn& pattern, std::uint64_t from, std::optional<std::uint64_t> count);

}  // namespace velto::detail
