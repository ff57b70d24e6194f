// Benchmarks of comparisons: the two largest standard patterns compared in
// full and for their first divergent value, and a pair of patterns whose
// encodings exhaust the default budget. Compiling the same patterns is the
// peer measured in the same run, so the figures read as ratios.
//
// The exhausting pair accepts the same texts, fixed-length words over a,
// b and c after an x or a y; the left deletes a and writes b for b and c,
// the right deletes b and writes a for a and c. Following values then keeps
// apart every mix of the three letters read so far, more than 300000
// agreement states, before any text ends.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <velto/zarn.hpp>

#include "compile/compilation.hpp"
#include "compile/compiler.hpp"

namespace {

constexpr const char* exhausting_left = "(x!?|y)(a!?|[bc]!b){99}z";
constexpr const char* exhausting_right = "(x|y!?)(b!?|[ac]!a){99}z";

std::size_t state_count(std::string_view pattern) {
  std::unique_ptr<velto::detail::compilation> compiled;
  std::optional<velto::detail::zarn_error> error;
  if (!velto::detail::compiler::try_compile(pattern, compiled, error)) std::abort();
  return compiled->canonical_map->states.size() + (compiled->accept_map ? compiled->accept_map->states.size() : 0);
}

// The two standard patterns with the most states.
const std::pair<std::string, std::string>& largest_standard_pair() {
  static const std::pair<std::string, std::string> pair = [] {
    std::vector<std::pair<std::size_t, std::string>> sized;
    for (const auto& entry : velto::zarn::all_standard_zarns())
      sized.emplace_back(state_count(entry.pattern), std::string(entry.pattern));
    std::sort(sized.begin(), sized.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::printf("largest standard patterns: %s (%zu states), %s (%zu states)\n", sized[0].second.c_str(),
                sized[0].first, sized[1].second.c_str(), sized[1].first);
    return std::make_pair(sized[0].second, sized[1].second);
  }();
  return pair;
}

void compile_largest(benchmark::State& state) {
  const auto& [left, right] = largest_standard_pair();
  for (auto _ : state) {
    benchmark::DoNotOptimize(velto::zarn::parse(left));
    benchmark::DoNotOptimize(velto::zarn::parse(right));
  }
}

void compare_largest(benchmark::State& state) {
  const auto& [left, right] = largest_standard_pair();
  const velto::zarn l = velto::zarn::parse(left);
  const velto::zarn r = velto::zarn::parse(right);
  for (auto _ : state) benchmark::DoNotOptimize(velto::zarn::compare(l, r));
}

void first_divergent_value_largest(benchmark::State& state) {
  const auto& [left, right] = largest_standard_pair();
  const velto::zarn l = velto::zarn::parse(left);
  const velto::zarn r = velto::zarn::parse(right);
  for (auto _ : state) benchmark::DoNotOptimize(velto::zarn::first_divergent_value(l, r));
}

void compile_exhausting(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(velto::zarn::parse(exhausting_left));
    benchmark::DoNotOptimize(velto::zarn::parse(exhausting_right));
  }
}

void exhaust_default_budget(benchmark::State& state) {
  const velto::zarn l = velto::zarn::parse(exhausting_left);
  const velto::zarn r = velto::zarn::parse(exhausting_right);
  for (auto _ : state) {
    velto::zarn_comparison result;
    if (velto::zarn::try_compare(l, r, result)) state.SkipWithError("the default budget sufficed");
    benchmark::DoNotOptimize(result);
  }
}

}  // namespace

BENCHMARK(compile_largest)->Unit(benchmark::kMillisecond);
BENCHMARK(compare_largest)->Unit(benchmark::kMillisecond);
BENCHMARK(first_divergent_value_largest)->Unit(benchmark::kMicrosecond);
BENCHMARK(compile_exhausting)->Unit(benchmark::kMillisecond);
BENCHMARK(exhaust_default_budget)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
