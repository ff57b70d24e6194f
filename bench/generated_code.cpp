// Benchmarks of generated C against the library on the standard patterns:
// accepts, encode, decode and canonical form (both into a caller's buffer),
// over the same seeded text mix as standard_patterns, and the time to emit
// each pattern as C and as C++. The generated C is compiled as C with the
// build's optimisation (generated_patterns.h). Before anything is timed the
// program checks that the generated code and the library agree on every
// text and value. The summary prints ns per text and the ratio of the
// generated code's time to the library's.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <velto/zarn.hpp>

#include "generated_patterns.h"
#include "summary_reporter.hpp"
#include "text_mix.hpp"

namespace {

using velto::zarn;

struct subject {
  std::string label;  // id/variant
  zarn compiled;
  const generated_pattern* generated;
  std::vector<std::string> texts;
  std::vector<std::uint64_t> values;  // encoded values of the accepted texts
};

constexpr std::size_t room = 2000;

void check_agreement(subject& s) {
  char a[room], b[room];
  for (const std::string& t : s.texts) {
    std::size_t n = 0, m = 0;
    const std::uint64_t value = s.compiled.encode(t);
    const bool lib = s.compiled.try_canonical_form(t, a, room, n);
    const bool gen = s.generated->canonical_form(t.data(), t.size(), b, room, &m);
    bool agree = s.generated->accepts(t.data(), t.size()) == s.compiled.accepts(t) &&
                 s.generated->encode(t.data(), t.size()) == value && lib == gen &&
                 std::string(a, n) == std::string(b, m);
    if (value != 0) {
      s.values.push_back(value);
      agree = agree && s.compiled.try_decode(value, a, room, n) && s.generated->decode(value, b, room, &m) &&
              std::string(a, n) == std::string(b, m);
    }
    if (!agree) {
      std::fprintf(stderr, "%s: generated code and library disagree on '%s'\n", s.label.c_str(), t.c_str());
      std::exit(1);
    }
  }
}

template <class Input, class Op>
void over(benchmark::State& state, const std::vector<Input>& inputs, Op op) {
  std::uint64_t sum = 0;
  for (auto _ : state) {
    for (const Input& in : inputs) sum += op(in);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * inputs.size()));
}

const char* const operations[] = {"accepts", "encode", "decode", "canonical"};

void register_benchmarks(std::vector<subject>& subjects, std::map<std::string, double>& inputs) {
  for (subject& s : subjects) {
    subject* p = &s;
    const auto add = [&](const std::string& name, std::size_t count, auto fn) {
      inputs[name + "/" + s.label] = static_cast<double>(count);
      benchmark::RegisterBenchmark((name + "/" + s.label).c_str(), fn)->Unit(benchmark::kMicrosecond);
    };
    const std::size_t texts = s.texts.size();
    add("library_accepts", texts, [p](benchmark::State& st) {
      over(st, p->texts, [p](const std::string& t) { return std::uint64_t{p->compiled.accepts(t)}; });
    });
    add("generated_accepts", texts, [p](benchmark::State& st) {
      over(st, p->texts,
           [p](const std::string& t) { return std::uint64_t{p->generated->accepts(t.data(), t.size())}; });
    });
    add("library_encode", texts, [p](benchmark::State& st) {
      over(st, p->texts, [p](const std::string& t) { return p->compiled.encode(t); });
    });
    add("generated_encode", texts, [p](benchmark::State& st) {
      over(st, p->texts, [p](const std::string& t) { return p->generated->encode(t.data(), t.size()); });
    });
    add("library_decode", s.values.size(), [p](benchmark::State& st) {
      char buffer[room];
      over(st, p->values, [p, &buffer](std::uint64_t v) {
        std::size_t n = 0;
        return p->compiled.try_decode(v, buffer, room, n) ? std::uint64_t{n} : 0;
      });
    });
    add("generated_decode", s.values.size(), [p](benchmark::State& st) {
      char buffer[room];
      over(st, p->values, [p, &buffer](std::uint64_t v) {
        std::size_t n = 0;
        return p->generated->decode(v, buffer, room, &n) ? std::uint64_t{n} : 0;
      });
    });
    add("library_canonical", texts, [p](benchmark::State& st) {
      char buffer[room];
      over(st, p->texts, [p, &buffer](const std::string& t) {
        std::size_t n = 0;
        return p->compiled.try_canonical_form(t, buffer, room, n) ? std::uint64_t{n} : 0;
      });
    });
    add("generated_canonical", texts, [p](benchmark::State& st) {
      char buffer[room];
      over(st, p->texts, [p, &buffer](const std::string& t) {
        std::size_t n = 0;
        return p->generated->canonical_form(t.data(), t.size(), buffer, room, &n) ? std::uint64_t{n} : 0;
      });
    });
    for (const auto& [language, code] : {std::pair{"emit_c", velto::output_language::c},
                                         std::pair{"emit_cpp", velto::output_language::cpp}}) {
      const velto::output_language l = code;
      add(language, 1, [p, l](benchmark::State& st) {
        for (auto _ : st) {
          const std::string text = p->compiled.emit(l, "p", velto::zarn_value_type::uint64, "", "\n", "\t");
          benchmark::DoNotOptimize(text.data());
        }
      });
    }
  }
}

void print_summary(const std::vector<subject>& subjects, const summary_reporter& r,
                   const std::map<std::string, double>& inputs) {
  const auto per_input = [&](const std::string& name) {
    const auto t = r.ns_per_iteration.find(name);
    const auto n = inputs.find(name);
    return t == r.ns_per_iteration.end() || n == inputs.end() || n->second == 0 ? -1.0 : t->second / n->second;
  };
  std::printf("\nCPU ns per text (decode: per value), library / generated C, and generated over library\n");
  std::printf("%-34s", "pattern");
  for (const char* op : operations) std::printf(" %21s %6s", op, "ratio");
  std::printf(" %10s %10s\n", "emit C us", "emit C++ us");
  for (const subject& s : subjects) {
    std::printf("%-34s", s.label.c_str());
    for (const char* op : operations) {
      const double lib = per_input(std::string("library_") + op + "/" + s.label);
      const double gen = per_input(std::string("generated_") + op + "/" + s.label);
      std::printf(" %10.1f / %8.1f %6.2f", lib, gen, lib > 0 ? gen / lib : 0.0);
    }
    std::printf(" %10.1f %10.1f\n", per_input("emit_c/" + s.label) / 1000, per_input("emit_cpp/" + s.label) / 1000);
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace velto::detail;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  std::vector<subject> subjects;
  for (std::size_t i = 0; i < generated_pattern_count; ++i) {
    const generated_pattern& g = generated_patterns[i];
    subject s{std::string(g.id) + "/" + g.variant, zarn::standard_zarn(g.id, g.variant), &g, {}, {}};
    s.texts = make_text_mix(s.compiled, bench_text_count, bench_seed);
    check_agreement(s);
    subjects.push_back(std::move(s));
  }
  std::map<std::string, double> inputs;
  register_benchmarks(subjects, inputs);
  summary_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  print_summary(subjects, reporter, inputs);
  return 0;
}
