// Compile times of patterns that sit at the compile-time limits and of
// megabyte patterns of the main shapes (bench/inputs/limit_patterns.cpp):
// those at the limits must each be compiled or refused well within a second.
// The tests check their answers; here they are timed, and a pattern that
// answers otherwise than its table says is reported as an error.
//
//   build/bench/compile_bounds --benchmark_min_time=1
#include <benchmark/benchmark.h>

#include <velto/zarn.hpp>

#include <string>
#include <vector>

#include "limit_patterns.hpp"

namespace {

using velto::detail::limit_pattern;

void compile(benchmark::State& state, const limit_pattern& p) {
  for (auto _ : state) {
    velto::zarn_error error;
    auto compiled = velto::zarn::try_parse(p.pattern, &error);
    benchmark::DoNotOptimize(compiled);
    const std::string answer = compiled ? "" : error.code;
    if (answer != p.code) {
      state.SkipWithError(("expected " + (p.code.empty() ? "a compilation" : p.code) + ", got " +
                           (answer.empty() ? "a compilation" : answer))
                              .c_str());
      break;
    }
    state.SetLabel(compiled ? "compiles" : error.code);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<limit_pattern> patterns = velto::detail::budget_patterns();
  for (auto more : {velto::detail::nesting_patterns(), velto::detail::megabyte_patterns()})
    patterns.insert(patterns.end(), more.begin(), more.end());
  for (const limit_pattern& p : patterns)
    benchmark::RegisterBenchmark(p.name.c_str(), compile, p)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
