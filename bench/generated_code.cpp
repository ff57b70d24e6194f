// Benchmarks of generated C, in the switch and the tables layout, against
// the library on the standard patterns: accepts, encode, decode and
// canonical form (both into a caller's buffer), over the same seeded text
// mix as standard_patterns, and the time to emit each pattern as C and as
// C++. The generated C is compiled as C with the build's optimisation
// (generated_patterns.h). Before anything is timed the program checks that
// both layouts and the library agree on every text and value. Unless told
// otherwise it runs three repetitions in random interleaving, so that the
// contenders take turns. The summary prints ns per text, the ratio of each
// layout's time to the library's, and the tables layout's encode and
// canonical form over its own accepts.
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

// One standard pattern with its contenders and inputs. main fills the texts and check_agreement
// derives the values, so a subject is ready for timing only after both.
struct subject {
  std::string label;  // id/variant
  zarn compiled;
  // Same order as layout_names, which register_benchmarks indexes alongside. The pointers lead
  // into the linked tables, not into the subject, so moving a subject leaves them valid.
  const generated_pattern* layouts[2];  // switch, tables
  std::vector<std::string> texts;
  std::vector<std::uint64_t> values;  // encoded values of the accepted texts
};

constexpr std::size_t room = 2000;

// Besides comparing, this fills s.values, which the decode benchmarks run over and are counted by.
// It must therefore run once per subject, before registration; a second run would append every
// value again.
void check_agreement(subject& s) {
  char a[room], b[room];
  for (const std::string& t : s.texts) {
    const std::uint64_t value = s.compiled.encode(t);
    // Zero marks a text that does not encode, so it never joins the decode inputs. Two spellings
    // of one code add its value twice, which keeps the decode mix weighted like the texts.
    if (value != 0) s.values.push_back(value);
    for (const generated_pattern* g : s.layouts) {
      std::size_t n = 0, m = 0;
      const bool lib = s.compiled.try_canonical_form(t, a, room, n);
      const bool gen = g->canonical_form(t.data(), t.size(), b, room, &m);
      bool agree = g->accepts(t.data(), t.size()) == s.compiled.accepts(t) && g->encode(t.data(), t.size()) == value &&
                   lib == gen && std::string(a, n) == std::string(b, m);
      // Only an encoded value can be decoded back. Both buffers are reused here, which is fine as
      // the canonical forms were already compared above; the && chain skips the string comparison
      // once either decode fails.
      if (value != 0)
        agree = agree && s.compiled.try_decode(value, a, room, n) && g->decode(value, b, room, &m) &&
                std::string(a, n) == std::string(b, m);
      if (!agree) {
        std::fprintf(stderr, "%s: generated code and library disagree on '%s'\n", s.label.c_str(), t.c_str());
        std::exit(1);
      }
    }
  }
}

// One benchmark iteration is a pass over all inputs, so reported times are per pass and
// print_summary divides them by the input count. Summing the results gives every call a visible
// effect, so the compiler cannot drop it; unsigned wrap-around does no harm.
template <class Input, class Op>
void over(benchmark::State& state, const std::vector<Input>& inputs, Op op) {
  std::uint64_t sum = 0;
  for (auto _ : state) {
    for (const Input& in : inputs) sum += op(in);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * inputs.size()));
}

// These names are joined into benchmark names here and spelt out again in register_benchmarks;
// print_summary finds a time only if both spellings match.
const char* const operations[] = {"accepts", "encode", "decode", "canonical"};
const char* const layout_names[] = {"switch", "tables"};

// The registered lambdas run later, from RunSpecifiedBenchmarks, and hold pointers to elements of
// subjects. The vector must be complete before this call and neither grow nor go away until the
// benchmarks have run.
void register_benchmarks(std::vector<subject>& subjects, std::map<std::string, double>& inputs) {
  for (subject& s : subjects) {
    subject* p = &s;
    const auto add = [&](const std::string& name, std::size_t count, auto fn) {
      // Keyed by the full benchmark name, so that a time and its divisor meet in the summary:
      // "library_encode/nl-postcode/default" maps to 100000, the size of the text mix.
      inputs[name + "/" + s.label] = static_cast<double>(count);
      benchmark::RegisterBenchmark((name + "/" + s.label).c_str(), fn)->Unit(benchmark::kMicrosecond);
    };
    const std::size_t texts = s.texts.size();
    add("library_accepts", texts, [p](benchmark::State& st) {
      over(st, p->texts, [p](const std::string& t) { return std::uint64_t{p->compiled.accepts(t)}; });
    });
    add("library_encode", texts, [p](benchmark::State& st) {
      over(st, p->texts, [p](const std::string& t) { return p->compiled.encode(t); });
    });
    add("library_decode", s.values.size(), [p](benchmark::State& st) {
      // Declared outside the timed loop and shared by all calls, so only the decoding itself is
      // measured.
      char buffer[room];
      over(st, p->values, [p, &buffer](std::uint64_t v) {
        std::size_t n = 0;
        return p->compiled.try_decode(v, buffer, room, n) ? std::uint64_t{n} : 0;
      });
    });
    add("library_canonical", texts, [p](benchmark::State& st) {
      char buffer[room];
      over(st, p->texts, [p, &buffer](const std::string& t) {
        std::size_t n = 0;
        return p->compiled.try_canonical_form(t, buffer, room, n) ? std::uint64_t{n} : 0;
      });
    });
    for (int l = 0; l < 2; ++l) {
      const generated_pattern* g = p->layouts[l];
      const std::string layout = layout_names[l];
      add(layout + "_accepts", texts, [p, g](benchmark::State& st) {
        over(st, p->texts, [g](const std::string& t) { return std::uint64_t{g->accepts(t.data(), t.size())}; });
      });
      add(layout + "_encode", texts, [p, g](benchmark::State& st) {
        over(st, p->texts, [g](const std::string& t) { return g->encode(t.data(), t.size()); });
      });
      add(layout + "_decode", s.values.size(), [p, g](benchmark::State& st) {
        char buffer[room];
        over(st, p->values, [g, &buffer](std::uint64_t v) {
          std::size_t n = 0;
          return g->decode(v, buffer, room, &n) ? std::uint64_t{n} : 0;
        });
      });
      add(layout + "_canonical", texts, [p, g](benchmark::State& st) {
        char buffer[room];
        over(st, p->texts, [g, &buffer](const std::string& t) {
          std::size_t n = 0;
          return g->canonical_form(t.data(), t.size(), buffer, room, &n) ? std::uint64_t{n} : 0;
        });
      });
    }
    for (const auto& [language, code] : {std::pair{"emit_c", velto::output_language::c},
                                         std::pair{"emit_cpp", velto::output_language::cpp}}) {
      // A structured binding cannot be captured by a lambda in C++17, hence the plain copy.
      const velto::output_language l = code;
      // The count is 1 because an iteration emits the pattern once, which makes the per-input time
      // the time of a whole emission.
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
  // Time per pass over the number of inputs: 2,500,000 ns for 100000 texts gives 25 ns. The result
  // is -1 when the benchmark has no recorded time, for instance because a filter left it out, or
  // when it had no inputs.
  const auto per_input = [&](const std::string& name) {
    const auto t = r.ns_per_iteration.find(name);
    const auto n = inputs.find(name);
    return t == r.ns_per_iteration.end() || n == inputs.end() || n->second == 0 ? -1.0 : t->second / n->second;
  };
  std::printf("\nCPU ns per text (decode: per value): library / switch C / tables C, each layout over the library,\n"
              "and the tables layout's encode and canonical form over its own accepts\n");
  std::printf("%-30s", "pattern");
  for (const char* op : operations) std::printf(" %24s %5s %5s", op, "sw/l", "tb/l");
  std::printf(" %6s %6s %9s %9s\n", "enc/ac", "can/ac", "emit C us", "C++ us");
  for (const subject& s : subjects) {
    std::printf("%-30s", s.label.c_str());
    for (const char* op : operations) {
      const double lib = per_input(std::string("library_") + op + "/" + s.label);
      const double sw = per_input(std::string("switch_") + op + "/" + s.label);
      const double tb = per_input(std::string("tables_") + op + "/" + s.label);
      // A ratio below 1 means the layout beats the library: 15 ns against 20 ns prints 0.75.
      // Without a library time the ratio prints as 0.
      std::printf(" %7.1f / %6.1f / %6.1f %5.2f %5.2f", lib, sw, tb, lib > 0 ? sw / lib : 0.0, lib > 0 ? tb / lib : 0.0);
    }
    const double accepts = per_input("tables_accepts/" + s.label);
    // The emission times are divided by 1000 to turn nanoseconds into microseconds.
    std::printf(" %6.2f %6.2f %9.1f %9.1f\n", per_input("tables_encode/" + s.label) / accepts,
                per_input("tables_canonical/" + s.label) / accepts, per_input("emit_c/" + s.label) / 1000,
                per_input("emit_cpp/" + s.label) / 1000);
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace velto::detail;
  // Repetitions in random interleaving unless the command line says otherwise.
  std::vector<char*> arguments(argv, argv + argc);
  // Named strings rather than temporaries, because the argument vector keeps raw pointers into
  // them.
  std::string repetitions = "--benchmark_repetitions=3", interleaving = "--benchmark_enable_random_interleaving=true";
  bool given = false;
  // rfind with position 0 tests for a prefix, so any value after the flag counts. Giving this flag
  // turns off both defaults, the interleaving too.
  for (int i = 1; i < argc; ++i) given = given || std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
  if (!given) {
    arguments.push_back(repetitions.data());
    arguments.push_back(interleaving.data());
  }
  argc = static_cast<int>(arguments.size());
  argv = arguments.data();
  benchmark::Initialize(&argc, argv);
  // Initialize has removed the flags it knows; anything left stops the program here, before the
  // texts are made and checked.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  std::vector<subject> subjects;
  for (std::size_t i = 0; i < generated_pattern_count; ++i) {
    const generated_pattern& g = generated_patterns[i];
    // Row i of both tables is the same pattern, since emit_standard appends to them in one loop;
    // the id and variant of the switch row therefore serve both.
    subject s{std::string(g.id) + "/" + g.variant, zarn::standard_zarn(g.id, g.variant), {&g, &generated_tables[i]},
              {}, {}};
    s.texts = make_text_mix(s.compiled, bench_text_count, bench_seed);
    check_agreement(s);
    subjects.push_back(std::move(s));
  }
  std::map<std::string, double> inputs;
  // Registration waits until the loop is done, as push_back may move the subjects to new storage.
  register_benchmarks(subjects, inputs);
  summary_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  print_summary(subjects, reporter, inputs);
  return 0;
}
