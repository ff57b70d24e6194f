// Compile times of patterns that sit at the compile-time limits and of
// megabyte patterns of the main shapes: each must be compiled or refused
// well within a second. The same patterns are success and refusal cases in
// tests/compile/compile_bounds_test.cpp; here only their time is measured.
//
//   build/bench/compile_bounds --benchmark_min_time=1
#include <benchmark/benchmark.h>

#include <velto/zarn.hpp>

#include <string>
#include <vector>

namespace {

std::string repeat(const std::string& unit, std::size_t times) {
  std::string out;
  out.reserve(unit.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += unit;
  return out;
}

std::string run(const std::string& element, int n) {
  std::string out = repeat(element + "{99}", static_cast<std::size_t>(n / 99));
  if (n % 99 != 0) out += element + "{" + std::to_string(n % 99) + "}";
  return out;
}

std::string chains() {
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz01";
  std::string out;
  for (const char c : letters) out += (out.empty() ? "" : "|") + std::string(1, c) + "{38}";
  return out;
}

std::string around(const std::string& open, const std::string& core, const std::string& close, int levels) {
  return repeat(open, static_cast<std::size_t>(levels)) + core + repeat(close, static_cast<std::size_t>(levels));
}

std::string megabyte(const std::string& unit, const std::string& tail = "") {
  constexpr std::size_t size = std::size_t{1} << 20;
  return repeat(unit, (size - tail.size()) / unit.size()) + tail;
}

struct named_pattern {
  std::string name;
  std::string pattern;
};

std::vector<named_pattern> patterns() {
  return {
      {"states/2000", chains()},
      {"states/2001", chains() + "|22"},
      {"states/literal_1999", std::string(1999, 'a')},
      {"states/literal_2000", std::string(2000, 'a')},
      {"machine/2000", "[ab]" + run("0", 1996) + " \\s!!"},
      {"machine/2001", "[ab]" + run("0", 1997) + " \\s!!"},
      {"pairs/2000", "(ab|a!ac)" + run("0", 1995)},
      {"pairs/2001", "(ab|a!ac)" + run("0", 1996)},
      {"rendering/1999", "((a{37}){54}a)!!"},
      {"rendering/2000", "((a{40}){50})!!"},
      {"end_output/1999", "((a{37}){27})!!((b{37}){27}b)!!"},
      {"end_output/2000", "((a{40}){25})!!((b{40}){25})!!"},
      {"optional_elements/1999", repeat("a?", 1999)},
      {"nesting/groups_1000", around("(a", "b", ")", 1000)},
      {"nesting/groups_1001", around("(a", "b", ")", 1001)},
      {"nesting/nullable_sequences_1000", around("(a?", "b", ")?", 1000)},
      {"nesting/folds_1000", repeat("\\Ca", 1000)},
      {"nesting/rendering_1000", "[ab]!" + around("(", "a", ")", 999)},
      {"nesting/optional_alternatives_1000", around("(a?(\\s!?|", "c", ")){0,2}", 500)},
      {"megabyte/literal", megabyte("a")},
      {"megabyte/literal_after_unification", "\\s!!" + megabyte("a")},
      {"megabyte/literal_folded", "\\C" + megabyte("a")},
      {"megabyte/alternation", megabyte("ab|ba|", "cc")},
      {"megabyte/alternation_of_unifications", megabyte("a!a|", "a")},
      {"megabyte/nested_groups", megabyte("(", "a")},
      {"megabyte/groups_999_deep", megabyte(around("(", "a", ")", 999))},
      {"megabyte/optional_elements", megabyte("a?")},
      {"megabyte/deleted_elements", megabyte("a!?")},
      {"megabyte/kept_spaces", megabyte("\\s!!")},
      {"megabyte/decimal_ranges", megabyte("#[0-99]")},
  };
}

void compile(benchmark::State& state, const std::string& pattern) {
  for (auto _ : state) {
    velto::zarn_error error;
    auto compiled = velto::zarn::try_parse(pattern, &error);
    benchmark::DoNotOptimize(compiled);
    state.SetLabel(compiled ? "compiles" : error.code);
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (const named_pattern& p : patterns())
    benchmark::RegisterBenchmark(p.name.c_str(), compile, p.pattern)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
