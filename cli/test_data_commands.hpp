// zarn sample and zarn list: canonical texts of a pattern as test data,
// drawn at random or listed in value order.
#pragma once

#include <velto/zarn.hpp>

#include <cstdint>
#include <optional>

namespace velto::detail {

// Writes `count` canonical texts drawn by velto::zarn_sampler with `seed`,
// one per line.
int run_sample(const velto::zarn& pattern, std::uint64_t count, std::uint64_t seed);

// Writes "VALUE<tab>TEXT" for the values from `from` on, at most `count` of
// them (all when absent), in value order.
int run_list(const velto::zarn& pattern, std::uint64_t from, std::optional<std::uint64_t> count);

}  // namespace velto::detail
