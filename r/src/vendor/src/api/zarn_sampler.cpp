// The draw behind zarn sample: uniform values without modulo bias from a
// seeded 64-bit Mersenne Twister, fixed here so that a seed gives the same
// texts everywhere the library runs.
#include <velto/zarn.hpp>

namespace velto {

zarn_sampler::zarn_sampler(zarn pattern, std::uint64_t seed) : pattern_(std::move(pattern)), generator_(seed) {}

std::uint64_t zarn_sampler::next_value() {
  const std::uint64_t max = pattern_.max_encoded_value();
  // 2^64 mod max: draws below it would favour the low values.
  const std::uint64_t threshold = (0 - max) % max;
  for (;;) {
    const std::uint64_t r = generator_();
    if (r >= threshold) return r % max + 1;
  }
}

std::string zarn_sampler::next_text() { return pattern_.decode(next_value()); }

}  // namespace velto
