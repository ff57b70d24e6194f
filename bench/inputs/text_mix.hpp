// text_mix: a fixed, seeded mix of valid and invalid texts for one pattern.
//
// The benchmarks time every engine on exactly the same texts, and a test
// checks the regular expressions against the compiled patterns on them, so
// the mix is made in one place. Values are decoded from the pattern and then
// spelt the way people type codes: as printed, without or with extra
// separators, with a hyphen, with leading zeros dropped or added, in lower
// case, with a typo, truncated, with a stray character, with two characters
// swapped, with surrounding blanks, or replaced by junk. Which of these a
// pattern accepts depends on the pattern; the engines must agree on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <velto/zarn.hpp>

namespace velto::detail {

// The mix the benchmarks time: its size and seed.
inline constexpr std::size_t bench_text_count = 100000;
inline constexpr std::uint64_t bench_seed = 20240611;

// `count` texts drawn from `pattern` with the generator seeded by `seed`.
// The same arguments give the same texts on every platform.
std::vector<std::string> make_text_mix(const zarn& pattern, std::size_t count, std::uint64_t seed);

}  // namespace velto::detail
