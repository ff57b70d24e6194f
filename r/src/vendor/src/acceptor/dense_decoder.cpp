// Building the unranking table of a state map.
#include "acceptor/dense_decoder.hpp"

#include <limits>

#include "acceptor/codec.hpp"

namespace velto::detail {

namespace {

constexpr std::uint64_t all_ones = std::numeric_limits<std::uint64_t>::max();

}  // namespace

std::unique_ptr<dense_decoder> dense_decoder::try_build(const state_map& map) {
  if (map.start == nullptr || map.overflow) return nullptr;
  std::unique_ptr<dense_decoder> table(new dense_decoder());
  // The offset of each state's first step; a state without transitions (the
  // final state) has one end step.
  std::vector<std::uint32_t> first(map.states.size());
  std::size_t steps = 0;
  for (const auto& s : map.states) {
    first[static_cast<std::size_t>(s->index)] = static_cast<std::uint32_t>(steps);
    steps += s->transitions.empty() ? 1 : s->transitions.size();
  }
  table->steps_.reserve(steps);
  for (const auto& s : map.states) {
    if (s->transitions.empty()) {
      table->steps_.push_back({all_ones, 0, 0, 0, 0, 0, 0});
      continue;
    }
    std::uint64_t before = 0;
    for (const transition& t : s->transitions) {
      step e{};
      e.base = before;
      // Without overflow every product and sum is at most the state's count.
      before += codec::width(t) * t.target->count;
      e.limit = before;
      if (!t.chars.empty()) {
        const std::uint64_t k = t.target->count;
        e.divisor = k;
        e.target = first[static_cast<std::size_t>(t.target->index)];
        e.chars = static_cast<std::uint32_t>(table->chars_.size());
        for (int c = 0; c < 128; ++c)
          if (t.chars.contains(static_cast<char>(c))) table->chars_.push_back(static_cast<char>(c));
        if (k == 1) {
          e.unit = all_ones;
        } else {
          // m = floor(2^64 / k) + 1; its excess m * k - 2^64 lies in 1..k.
          const std::uint64_t m = all_ones / k + 1;
          const uint128_t excess =
              static_cast<uint128_t>(m) * k - (static_cast<uint128_t>(1) << 64);
          const uint128_t largest = e.limit - e.base - 1;
          e.magic = largest * excess >> 64 == 0 ? m : exact_by_hardware;
        }
      }
      table->steps_.push_back(e);
    }
  }
  table->count_ = map.start->count;
  table->start_ = first[static_cast<std::size_t>(map.start->index)];
  return table;
}

std::size_t dense_decoder::memory() const noexcept {
  return sizeof(*this) + steps_.capacity() * sizeof(step) + chars_.capacity();
}

}  // namespace velto::detail
