// A driver for profilers (callgrind, perf): runs one operation of the C
// interface on one standard pattern many times, so that a profile shows the
// cost of that operation alone. Without a profiler it prints the CPU ns per
// text (or per compilation), beside acceptance on the same texts, in rounds
// that alternate the two so that a busy machine disturbs both alike.
//
//   operation_profile OPERATION PATTERN-ID VARIANT [ROUNDS]
//
// OPERATION is accepts, encode, canonical, decode or compile.
#include <velto/zarn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <velto/zarn.hpp>

#include "text_mix.hpp"

namespace {

double cpu_ns() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s accepts|encode|canonical|decode|compile ID VARIANT [ROUNDS]\n", argv[0]);
    return 2;
  }
  const std::string op = argv[1];
  const int rounds = argc > 4 ? std::atoi(argv[4]) : 5;
  zarn* z = zarn_standard_zarn(argv[2], argv[3]);
  if (z == nullptr) {
    std::fprintf(stderr, "no standard pattern %s/%s\n", argv[2], argv[3]);
    return 2;
  }
  const std::string pattern = zarn_pattern(z);
  const velto::zarn compiled = velto::zarn::parse(pattern);
  const std::vector<std::string> texts =
      velto::detail::make_text_mix(compiled, velto::detail::bench_text_count / 10, velto::detail::bench_seed);
  std::vector<std::uint64_t> values;
  for (const std::string& t : texts)
    if (const std::uint64_t v = zarn_encode(z, t.data(), t.size())) values.push_back(v);
  std::vector<char> buffer(zarn_max_length(z) + 1);

  std::uint64_t sum = 0;
  const auto run = [&](const std::string& which) {
    const double begin = cpu_ns();
    std::size_t count = 0;
    if (which == "accepts") {
      for (const std::string& t : texts) sum += zarn_accepts(z, t.data(), t.size());
      count = texts.size();
    } else if (which == "encode") {
      for (const std::string& t : texts) sum += zarn_encode(z, t.data(), t.size());
      count = texts.size();
    } else if (which == "canonical") {
      for (const std::string& t : texts) {
        std::size_t n = 0;
        sum += zarn_canonical_form(z, t.data(), t.size(), buffer.data(), buffer.size(), &n) ? n : 0;
      }
      count = texts.size();
    } else if (which == "decode") {
      for (const std::uint64_t v : values) {
        std::size_t n = 0;
        sum += zarn_decode(z, v, buffer.data(), buffer.size(), &n) ? n : 0;
      }
      count = values.size();
    } else if (which == "compile") {
      for (int i = 0; i < 20; ++i) {
        zarn* fresh = zarn_parse(pattern.data(), pattern.size(), nullptr);
        sum += fresh != nullptr;
        zarn_free(fresh);
      }
      count = 20;
    } else {
      std::fprintf(stderr, "unknown operation %s\n", which.c_str());
      std::exit(2);
    }
    return (cpu_ns() - begin) / static_cast<double>(count);
  };
  // The first call builds the tables made on first use.
  run(op);
  double best = 1e300;
  double best_accepts = 1e300;
  for (int r = 0; r < rounds; ++r) {
    const double t = run(op);
    const double a = run("accepts");
    if (t < best) best = t;
    if (a < best_accepts) best_accepts = a;
  }
  if (op == "compile")
    std::printf("%s/%s compile %.1f us\n", argv[2], argv[3], best / 1000.0);
  else
    std::printf("%s/%s %s %.1f ns, accepts %.1f ns, ratio %.2f\n", argv[2], argv[3], op.c_str(), best, best_accepts,
                best / best_accepts);
  zarn_free(z);
  return sum == 0 ? 1 : 0;
}
