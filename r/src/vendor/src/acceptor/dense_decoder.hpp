// dense_decoder: a state map laid out for unranking, for decode at a few
// cycles per character.
//
// codec::decode goes through a state's transitions multiplying widths by
// counts until the value falls inside one, divides by the target's count,
// and then looks for the member of the set at the quotient, a scan of the
// set. Here every transition of every state is one step, stored with what
// the walk needs ready: the values it covers as a range [base, limit) of the
// zero-based value at its state, the target's count as the divisor with a
// multiplier that divides by it in one multiply-high, and its characters
// spelt out in ascending order so that the quotient indexes them. A state is
// the offset of its first step; its steps follow in the map's order with
// increasing limits, the end transition first, so the walk takes the first
// step whose limit lies above the value and needs no arithmetic to choose.
//
// The multiply-high quotient floor(a * m / 2^64), with m = floor((2^64 - 1)
// / k) + 1, is exact while a * (m * k - 2^64) < 2^64; that is checked per
// step at build time, and a step beyond it divides in hardware. A count of
// 1 takes m = 0 and a mask that adds the value itself.
//
// Built only for maps whose counts did not overflow; answers are those of
// codec::decode.
//
// Memory: 48 bytes per transition, the end transitions included, and one
// byte per character of every other transition.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "acceptor/state_map.hpp"

namespace velto::detail {

__extension__ typedef unsigned __int128 uint128_t;

class dense_decoder {
 public:
  // The table of the map, or null when its counts overflowed (or it has no
  // start).
  static std::unique_ptr<dense_decoder> try_build(const state_map& map);

  // As codec::decode: the text of the value and its length, or -1 for 0 or
  // a value above the start count.
  int decode(std::uint64_t value, char* buffer) const noexcept {
    std::uint64_t a = value - 1;  // 0 wraps round to above the count
    if (a >= count_) return -1;
    const step* steps = steps_.data();
    const char* chars = chars_.data();
    std::uint32_t s = start_;
    int i = 0;
    for (;;) {
      const step* e = steps + s;
      while (a >= e->limit) ++e;
      if (e->divisor == 0) return i;  // the end transition
      a -= e->base;
      const std::uint64_t q =
          e->magic != exact_by_hardware
              ? static_cast<std::uint64_t>((static_cast<uint128_t>(a) * e->magic) >> 64) + (a & e->unit)
              : a / e->divisor;
      a -= q * e->divisor;
      buffer[i++] = chars[e->chars + q];
      s = e->target;
    }
  }

  // Bytes held by the table.
  std::size_t memory() const noexcept;

 private:
  // The magic of a step whose quotient the multiply-high would not get right.
  static constexpr std::uint64_t exact_by_hardware = 1;

  struct step {
    std::uint64_t limit;    // values below it, and from the previous limit, take this step
    std::uint64_t base;     // the previous limit
    std::uint64_t divisor;  // the target's count; 0 for the end transition
    std::uint64_t magic;    // m, 0 for a count of 1, exact_by_hardware
    std::uint64_t unit;     // all ones for a count of 1, else 0
    std::uint32_t target;   // offset of the target's first step
    std::uint32_t chars;    // offset of the first character in chars_
  };

  dense_decoder() = default;

  std::uint64_t count_ = 0;  // the start count
  std::uint32_t start_ = 0;
  std::vector<step> steps_;
  std::vector<char> chars_;
};

}  // namespace velto::detail
