// The library's side of the C# and JavaScript comparison: emits the UK
// postcode pattern as C# (wrapped in a class) and as JavaScript into a work
// directory, then times the library's accepts and encode per text over the
// sample, timed the same way as the generated code's drivers: passes over
// every text until a round lasts 0.2 s, best of seven rounds. Prints
// "<operation> <ns per text> <checksum>" lines; the checksums (accepted
// texts, sum of encoded values) let the script check that all agree.
//
//   library_per_text SAMPLE_FILE WORK_DIRECTORY
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <velto/zarn.hpp>

namespace {

template <typename Operation>
void time_operation(const char* name, const std::vector<std::string>& texts, Operation operation) {
  using clock = std::chrono::steady_clock;
  double best = 1e300;
  std::uint64_t checksum = 0;
  for (int round = 0; round < 7; ++round) {
    std::uint64_t passes = 0;
    std::uint64_t sum = 0;
    const auto start = clock::now();
    double seconds = 0;
    do {
      for (const std::string& t : texts) sum += operation(t);
      ++passes;
      seconds = std::chrono::duration<double>(clock::now() - start).count();
    } while (seconds < 0.2);
    best = std::min(best, seconds * 1e9 / static_cast<double>(passes * texts.size()));
    checksum = sum / passes;
  }
  std::printf("%s %.2f %llu\n", name, best, static_cast<unsigned long long>(checksum));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: library_per_text SAMPLE_FILE WORK_DIRECTORY\n";
    return 2;
  }
  std::vector<std::string> texts;
  std::ifstream in(argv[1], std::ios::binary);
  for (std::string line; std::getline(in, line);) texts.push_back(line);
  const velto::zarn uk = velto::zarn::standard_zarn("uk-postcode", "");
  const std::string work = argv[2];
  std::ofstream(work + "/UkPostcode.cs", std::ios::binary)
      << "static class Postcodes\n{\n"
      << uk.emit(velto::output_language::csharp, "UkPostcode", velto::zarn_value_type::uint32, "    ", "\n", "    ")
      << "}\n";
  std::ofstream(work + "/uk_postcode.js", std::ios::binary)
      << uk.emit(velto::output_language::javascript, "UkPostcode", velto::zarn_value_type::uint32, "", "\n", "  ")
      << "module.exports = { ukPostcodeAccepts, ukPostcodeEncode };\n";
  time_operation("accepts", texts, [&](const std::string& t) { return uk.accepts(t) ? 1u : 0u; });
  time_operation("encode", texts, [&](const std::string& t) { return uk.encode(t); });
  return 0;
}
