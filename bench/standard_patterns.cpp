// Benchmarks on the standard patterns: acceptance against RE2 (full match)
// and PCRE2 with its JIT (anchored full match), the run-time operations of a
// compiled pattern (encode, canonical form as a string and into a buffer,
// decode), compilation time against the same two peers, and the heap a
// compiled pattern takes.
//
// Every engine runs over the same seeded mix of valid and invalid texts
// (text_mix), and before anything is timed the program checks that all
// engines agree on every text. After the runs it prints a summary: ns per
// text for each operation and pattern, the ratios that tell whether the
// run-time operations are fast enough, compile times and the heap each
// compiled pattern keeps, all beside RE2 and PCRE2.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <re2/re2.h>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <velto/zarn.hpp>

#include "acceptor/state_map.hpp"
#include "canonical/tx_machine.hpp"
#include "compile/compilation.hpp"
#include "compile/compiler.hpp"
#include "standard_regex.hpp"
#include "summary_reporter.hpp"
#include "text_mix.hpp"

// Heap accounting: every block carries a header saying whether it was
// allocated while counting, so that blocks made before a measurement and
// freed during it do not disturb the figures. Only measurements turn
// counting on; timed code pays one branch.
namespace {

struct heap_counter {
  bool on = false;
  std::size_t live = 0;
  std::size_t peak = 0;
};
heap_counter heap;

constexpr std::size_t header_size = alignof(std::max_align_t);

struct block_header {
  std::size_t size;
  bool counted;
};
static_assert(sizeof(block_header) <= header_size);

}  // namespace

// Kept out of line: inlined into callers, the pairing of this malloc with
// the free below looks mismatched to the compiler's checks.
[[gnu::noinline]] void* operator new(std::size_t n) {
  void* raw = std::malloc(n + header_size);
  if (raw == nullptr) throw std::bad_alloc();
  auto* h = static_cast<block_header*>(raw);
  h->size = n;
  h->counted = heap.on;
  if (heap.on) {
    heap.live += n;
    if (heap.live > heap.peak) heap.peak = heap.live;
  }
  return static_cast<char*>(raw) + header_size;
}

[[gnu::noinline]] void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  void* raw = static_cast<char*>(p) - header_size;
  const auto* h = static_cast<const block_header*>(raw);
  if (h->counted) heap.live -= h->size;
  std::free(raw);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace velto::detail {
namespace {

// Bytes of heap while `make` runs (peak) and kept by what it returns
// (retained), relative to the heap before it.
struct heap_use {
  std::size_t peak = 0;
  std::size_t retained = 0;
};

template <class Make>
heap_use measure_heap(Make make) {
  heap.on = true;
  heap.live = 0;
  heap.peak = 0;
  heap_use use;
  {
    auto kept = make();
    use.retained = heap.live;
    use.peak = heap.peak;
  }
  heap.on = false;
  return use;
}

// One standard pattern with its texts and the peers' compiled expressions.
struct subject {
  std::string label;  // id/variant
  std::string pattern;
  std::string regex;
  zarn compiled;
  std::vector<std::string> texts;
  std::vector<std::uint64_t> values;  // encoded values of the accepted texts
  std::unique_ptr<re2::RE2> re2;
  pcre2_code* pcre = nullptr;
  pcre2_match_data* pcre_match = nullptr;
};

re2::RE2::Options re2_options() {
  re2::RE2::Options o;
  o.set_encoding(re2::RE2::Options::EncodingLatin1);  // bytes as they are, as zarn reads them
  o.set_log_errors(false);
  return o;
}

// Anchored at both ends, so a match is a whole-text match.
pcre2_code* pcre_compile(const std::string& regex) {
  int code = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* re = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(regex.data()), regex.size(),
                                 PCRE2_ANCHORED | PCRE2_ENDANCHORED, &code, &offset, nullptr);
  if (re == nullptr || pcre2_jit_compile(re, PCRE2_JIT_COMPLETE) != 0) {
    std::fprintf(stderr, "PCRE2 cannot compile %s with its JIT\n", regex.c_str());
    std::exit(1);
  }
  return re;
}

bool pcre_matches(const subject& s, std::string_view text) {
  return pcre2_jit_match(s.pcre, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, s.pcre_match,
                         nullptr) >= 0;
}

subject make_subject(const standard_entry& row) {
  subject s{std::string(row.id) + "/" + std::string(row.variant), std::string(row.pattern),
            std::string(standard_regex(row.id, row.variant)), zarn::parse(row.pattern), {}, {}, {}, nullptr,
            nullptr};
  s.texts = make_text_mix(s.compiled, bench_text_count, bench_seed);
  s.re2 = std::make_unique<re2::RE2>(s.regex, re2_options());
  if (!s.re2->ok()) {
    std::fprintf(stderr, "RE2 cannot compile %s\n", s.regex.c_str());
    std::exit(1);
  }
  s.pcre = pcre_compile(s.regex);
  s.pcre_match = pcre2_match_data_create_from_pattern(s.pcre, nullptr);
  return s;
}

// The engines must give the same answers before their speed means anything.
void check_agreement(subject& s) {
  char buffer[working_buffer_size];
  for (const std::string& t : s.texts) {
    const bool accepted = s.compiled.accepts(t);
    const std::uint64_t value = s.compiled.encode(t);
    const auto canonical = s.compiled.canonical_form(t);
    std::size_t n = 0;
    const bool delivered = s.compiled.try_canonical_form(t, buffer, sizeof buffer, n);
    const bool agree = re2::RE2::FullMatch(t, *s.re2) == accepted && pcre_matches(s, t) == accepted &&
                       (value != 0) == accepted && canonical.has_value() == accepted && delivered == accepted &&
                       (!canonical || std::string_view(buffer, n) == *canonical) &&
                       (!canonical || s.compiled.decode(value) == *canonical);
    if (!agree) {
      std::fprintf(stderr, "%s: the engines disagree on '%s'\n", s.label.c_str(), t.c_str());
      std::exit(1);
    }
    if (accepted) s.values.push_back(value);
  }
}

// Runs `op` on every input per iteration; the sum keeps the work observable.
template <class Input, class Op>
void over(benchmark::State& state, const std::vector<Input>& inputs, Op op) {
  std::uint64_t sum = 0;
  for (auto _ : state) {
    for (const Input& in : inputs) sum += op(in);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * inputs.size()));
}

// The operations timed per text (or per value, for decode), by name.
const char* const per_text_ops[] = {"accepts",        "re2",    "pcre2_jit", "encode", "canonical_form",
                                    "canonical_buffer", "decode"};

void register_benchmarks(std::vector<subject>& subjects, std::map<std::string, double>& per_iteration) {
  for (subject& s : subjects) {
    const std::size_t texts = s.texts.size();
    const auto add = [&](const char* op, std::size_t inputs, auto fn) {
      per_iteration[std::string(op) + "/" + s.label] = static_cast<double>(inputs);
      benchmark::RegisterBenchmark((std::string(op) + "/" + s.label).c_str(), fn)->Unit(benchmark::kMicrosecond);
    };
    subject* p = &s;
    add("accepts", texts, [p](benchmark::State& st) {
      over(st, p->texts, [p](const std::string& t) { return std::uint64_t{p->compiled.accepts(t)}; });
    });
    add("re2", texts, [p](benchmark::State& st) {
      over(st, p->texts, [p](const std::string& t) { return std::uint64_t{re2::RE2::FullMatch(t, *p->re2)}; });
    });
    add("pcre2_jit", texts, [p](benchmark::State& st) {
      over(st, p->texts, [p](const std::string& t) { return std::uint64_t{pcre_matches(*p, t)}; });
    });
    add("encode", texts, [p](benchmark::State& st) {
      over(st, p->texts, [p](const std::string& t) { return p->compiled.encode(t); });
    });
    add("canonical_form", texts, [p](benchmark::State& st) {
      over(st, p->texts, [p](const std::string& t) {
        const auto c = p->compiled.canonical_form(t);
        return std::uint64_t{c ? c->size() : 0};
      });
    });
    add("canonical_buffer", texts, [p](benchmark::State& st) {
      std::vector<char> buffer(p->compiled.max_length());
      over(st, p->texts, [p, &buffer](const std::string& t) {
        std::size_t n = 0;
        return p->compiled.try_canonical_form(t, buffer.data(), buffer.size(), n) ? std::uint64_t{n} : 0;
      });
    });
    add("decode", s.values.size(), [p](benchmark::State& st) {
      std::vector<char> buffer(p->compiled.max_length());
      over(st, p->values, [p, &buffer](std::uint64_t v) {
        std::size_t n = 0;
        return p->compiled.try_decode(v, buffer.data(), buffer.size(), n) ? std::uint64_t{n} : 0;
      });
    });
    add("compile", 1, [p](benchmark::State& st) {
      for (auto _ : st) benchmark::DoNotOptimize(zarn::parse(p->pattern));
    });
    add("compile_re2", 1, [p](benchmark::State& st) {
      for (auto _ : st) {
        re2::RE2 re(p->regex, re2_options());
        benchmark::DoNotOptimize(re.ok());
      }
    });
    add("compile_pcre2_jit", 1, [p](benchmark::State& st) {
      for (auto _ : st) pcre2_code_free(pcre_compile(p->regex));
    });
  }
}

std::optional<double> per_input(const summary_reporter& r, const std::map<std::string, double>& inputs,
                                const std::string& name) {
  const auto t = r.ns_per_iteration.find(name);
  const auto n = inputs.find(name);
  if (t == r.ns_per_iteration.end() || n == inputs.end() || n->second == 0) return std::nullopt;
  return t->second / n->second;
}

std::string cell(std::optional<double> v, const char* format) {
  if (!v) return "-";
  char text[32];
  std::snprintf(text, sizeof text, format, *v);
  return text;
}

std::optional<double> ratio(std::optional<double> a, std::optional<double> b) {
  if (!a || !b || *b == 0) return std::nullopt;
  return *a / *b;
}

std::unique_ptr<compilation> compile_detail(const std::string& pattern) {
  std::unique_ptr<compilation> result;
  std::optional<zarn_error> error;
  compiler::try_compile(pattern, result, error);
  return result;
}

double kib(std::size_t bytes) { return static_cast<double>(bytes) / 1024.0; }

// A freshly compiled pattern after one call of each operation, so that the
// tables built on first use are in it.
zarn compiled_and_used(const subject& s) {
  zarn z = zarn::parse(s.pattern);
  const std::string& text = s.texts.front();
  benchmark::DoNotOptimize(z.accepts(text));
  benchmark::DoNotOptimize(z.encode(text));
  benchmark::DoNotOptimize(z.canonical_form(text));
  if (!s.values.empty()) benchmark::DoNotOptimize(z.decode(s.values.front()));
  return z;
}

// One table: the time per text of every operation beside the peers', the
// ratios to acceptance that the operations are held to, the compile times,
// and the heap a compiled pattern keeps: zarn right after compiling and after
// each operation has run once (some tables are built on first use), RE2's
// heap and PCRE2's own report of its code and JIT code.
void print_summary(const std::vector<subject>& subjects, const summary_reporter& r,
                   const std::map<std::string, double>& inputs) {
  std::printf("\nCPU ns per text (decode: per value); x/acc: times over the time of accepts;\n"
              "compile: CPU us; kept: KiB of heap a compiled pattern keeps (zarn: after compiling, after use)\n");
  std::printf("%-29s %6s %6s %6s %6s %6s %6s %6s %6s %6s %6s %7s %7s %7s %6s %6s %6s %6s\n", "pattern", "accept",
              "RE2", "PCRE2", "encode", "canon", "canbuf", "decode", "enc/", "buf/", "dec/", "compile", "compile",
              "compile", "kept", "kept", "kept", "kept");
  std::printf("%-29s %6s %6s %6s %6s %6s %6s %6s %6s %6s %6s %7s %7s %7s %6s %6s %6s %6s\n", "", "", "", "JIT", "",
              "", "", "", "acc", "acc", "acc", "zarn", "RE2", "PCRE2", "zarn", "used", "RE2", "PCRE2");
  for (const subject& s : subjects) {
    std::map<std::string, std::optional<double>> v;
    for (const char* op : per_text_ops) v[op] = per_input(r, inputs, std::string(op) + "/" + s.label);
    const auto us = [&](const char* op) {
      const auto t = per_input(r, inputs, std::string(op) + "/" + s.label);
      return t ? std::optional<double>(*t / 1000.0) : std::nullopt;
    };
    const heap_use z = measure_heap([&] { return zarn::parse(s.pattern); });
    const heap_use used = measure_heap([&] { return compiled_and_used(s); });
    const heap_use e = measure_heap([&] { return std::make_unique<re2::RE2>(s.regex, re2_options()); });
    // PCRE2 allocates with malloc; its own report of the code size covers
    // the compiled expression and the JIT code.
    std::size_t code = 0;
    std::size_t jit = 0;
    pcre2_pattern_info(s.pcre, PCRE2_INFO_SIZE, &code);
    pcre2_pattern_info(s.pcre, PCRE2_INFO_JITSIZE, &jit);
    std::printf("%-29s %6s %6s %6s %6s %6s %6s %6s %6s %6s %6s %7s %7s %7s %6.1f %6.1f %6.1f %6.1f\n",
                s.label.c_str(), cell(v["accepts"], "%.1f").c_str(), cell(v["re2"], "%.1f").c_str(),
                cell(v["pcre2_jit"], "%.1f").c_str(), cell(v["encode"], "%.1f").c_str(),
                cell(v["canonical_form"], "%.1f").c_str(), cell(v["canonical_buffer"], "%.1f").c_str(),
                cell(v["decode"], "%.1f").c_str(), cell(ratio(v["encode"], v["accepts"]), "%.2f").c_str(),
                cell(ratio(v["canonical_buffer"], v["accepts"]), "%.2f").c_str(),
                cell(ratio(v["decode"], v["accepts"]), "%.2f").c_str(), cell(us("compile"), "%.1f").c_str(),
                cell(us("compile_re2"), "%.1f").c_str(), cell(us("compile_pcre2_jit"), "%.1f").c_str(),
                kib(z.retained), kib(used.retained), kib(e.retained), kib(code + jit));
  }
}

// A pattern of `words` seeded random words, each followed by an optional
// separator that is always printed and two letters: its maps and machine
// grow with the number of words.
std::string word_list_pattern(int words) {
  std::mt19937_64 engine(bench_seed);
  std::string p = "(";
  for (int i = 0; i < words; ++i) {
    if (i > 0) p += '|';
    const int length = 6 + static_cast<int>(engine() % 5);
    for (int j = 0; j < length; ++j) p += "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[engine() % 36];
  }
  return p + ") \\s!! \\A\\A";
}

// The heap of the largest word-list pattern that stays within the state
// limits: what the biggest compiled patterns cost.
void print_largest() {
  int low = 1;
  int high = 4096;
  while (low + 1 < high) {
    const int mid = (low + high) / 2;
    if (compile_detail(word_list_pattern(mid)))
      low = mid;
    else
      high = mid;
  }
  const std::string pattern = word_list_pattern(low);
  const auto c = compile_detail(pattern);
  const heap_use use = measure_heap([&] { return compile_detail(pattern); });
  const std::size_t tables = c->walking_memory();
  // Every table built: encode and canonical forms of one text.
  char buffer[working_buffer_size];
  benchmark::DoNotOptimize(c->encode(""));
  benchmark::DoNotOptimize(c->canonicalise("", buffer));
  std::printf("\nlargest word list that compiles: %d words; accept map %zu states, canonical map %zu states,"
              " machine %zu states\n",
              low, c->accept_map->states.size(), c->canonical_map->states.size(), c->canonicaliser->states.size());
  std::printf("heap in KiB: peak while compiling %.1f, retained %.1f, of which walking tables %.1f;"
              " walking tables once every operation has run %.1f\n",
              kib(use.peak), kib(use.retained), kib(tables), kib(c->walking_memory()));
}

}  // namespace
}  // namespace velto::detail

int main(int argc, char** argv) {
  using namespace velto::detail;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  std::vector<subject> subjects;
  for (const velto::standard_entry& row : velto::zarn::all_standard_zarns()) subjects.push_back(make_subject(row));
  for (subject& s : subjects) check_agreement(s);

  std::map<std::string, double> inputs;
  register_benchmarks(subjects, inputs);
  summary_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  print_summary(subjects, reporter, inputs);
  print_largest();
  for (subject& s : subjects) {
    pcre2_match_data_free(s.pcre_match);
    pcre2_code_free(s.pcre);
  }
  return 0;
}
