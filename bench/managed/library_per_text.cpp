// The library's side of the comparison with generated C# and JavaScript and
// with the platforms' regular expressions, on every standard pattern.
//
// Writes into a work directory, for each standard pattern i: texts/i.txt,
// the seeded text mix of the benchmarks (3000 texts, one per line in
// hexadecimal, as texts may hold line feeds); patterns.tsv, a line per
// pattern with its label and the anchored regular expression of its
// accepted texts; Generated.cs, the pattern emitted as C# in both layouts
// (classes Switch<i> and Tables<i>) and a [GeneratedRegex] per pattern
// (class Regexes); and switch_<i>.js and tables_<i>.js. Then it times the
// library's accepts, encode and canonical form per text in rounds that
// take each pattern and operation in turn (the best of the rounds counts),
// as the C# and JavaScript drivers time theirs, and prints a line
// "<pattern> library <operation> <ns per text> <checksum>" for each. The
// checksums (texts accepted, sum of values, characters of canonical forms)
// let the script check that every contender gives the same answers.
//
//   library_per_text WORK_DIRECTORY [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <velto/zarn.hpp>

#include "standard_regex.hpp"
#include "text_mix.hpp"

namespace {

using velto::zarn;

constexpr std::size_t text_count = 3000;
constexpr double round_seconds = 0.05;

std::string hex(const std::string& text) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    out += digits[u >> 4];
    out += digits[u & 15];
  }
  return out;
}

// C# and JavaScript string literals of a regular expression of printable ASCII.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

struct subject {
  std::string label;
  zarn compiled;
  std::vector<std::string> texts;
};

// Passes over every text until the round lasts round_seconds; ns per text.
double time_round(const std::vector<std::string>& texts, const std::function<std::uint64_t(const std::string&)>& op,
                  std::uint64_t& checksum) {
  using clock = std::chrono::steady_clock;
  std::uint64_t passes = 0;
  std::uint64_t sum = 0;
  const auto start = clock::now();
  double seconds = 0;
  do {
    for (const std::string& t : texts) sum += op(t);
    ++passes;
    seconds = std::chrono::duration<double>(clock::now() - start).count();
  } while (seconds < round_seconds);
  checksum = sum / passes;
  return seconds * 1e9 / static_cast<double>(passes * texts.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: library_per_text WORK_DIRECTORY [ROUNDS]\n";
    return 2;
  }
  const std::string work = argv[1];
  const int rounds = argc == 3 ? std::atoi(argv[2]) : 5;
  std::filesystem::create_directories(work + "/texts");
  std::vector<subject> subjects;
  std::ofstream patterns(work + "/patterns.tsv", std::ios::binary);
  std::ofstream cs(work + "/Generated.cs", std::ios::binary);
  cs << "static partial class Regexes\n{\n";
  std::string classes;
  const auto& rows = zarn::all_standard_zarns();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string label = std::string(rows[i].id) + "/" + std::string(rows[i].variant);
    const zarn z = zarn::parse(rows[i].pattern);
    const std::string regex = "^(?:" + std::string(velto::detail::standard_regex(rows[i].id, rows[i].variant)) + ")";
    subject s{label, z, velto::detail::make_text_mix(z, text_count, velto::detail::bench_seed)};
    std::ofstream texts(work + "/texts/" + std::to_string(i) + ".txt", std::ios::binary);
    for (const std::string& t : s.texts) texts << hex(t) << "\n";
    patterns << label << "\t" << regex << "$\n";
    // .NET's $ also matches before a final line feed; \z only at the end.
    cs << "    [global::System.Text.RegularExpressions.GeneratedRegex(" << quoted(regex + "\\z")
       << ", global::System.Text.RegularExpressions.RegexOptions.CultureInvariant)]\n"
       << "    internal static partial global::System.Text.RegularExpressions.Regex Pattern" << i << "();\n";
    for (const auto& [layout, word] : {std::pair{velto::emit_layout::switch_, "Switch"},
                                       std::pair{velto::emit_layout::tables, "Tables"}}) {
      classes += "static class " + std::string(word) + std::to_string(i) + "\n{\n" +
                 z.emit(velto::output_language::csharp, "", velto::zarn_value_type::uint64, "    ", "\n", "    ",
                        layout) +
                 "}\n\n";
      std::ofstream(work + "/" + (layout == velto::emit_layout::tables ? "tables_" : "switch_") + std::to_string(i) +
                        ".js",
                    std::ios::binary)
          << z.emit(velto::output_language::javascript, "", velto::zarn_value_type::uint64, "", "\n", "  ", layout)
          << "module.exports = { accepts, encode, getCanonicalForm };\n";
    }
    subjects.push_back(std::move(s));
  }
  cs << "}\n\n" << classes;
  // Every contender of every pattern, as the driver times them.
  cs << "static class Subjects\n{\n    public static readonly (string Contender, string Operation, "
        "global::System.Func<string, ulong> Run)[][] All =\n    {\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string n = std::to_string(i);
    cs << "        new (string, string, global::System.Func<string, ulong>)[]\n        {\n"
       << "            (\"switch\", \"accepts\", t => Switch" << n << ".Accepts(t) ? 1UL : 0UL),\n"
       << "            (\"tables\", \"accepts\", t => Tables" << n << ".Accepts(t) ? 1UL : 0UL),\n"
       << "            (\"regex\", \"accepts\", t => Regexes.Pattern" << n << "().IsMatch(t) ? 1UL : 0UL),\n"
       << "            (\"switch\", \"encode\", t => Switch" << n << ".Encode(t)),\n"
       << "            (\"tables\", \"encode\", t => Tables" << n << ".Encode(t)),\n"
       << "            (\"switch\", \"canonical\", t => (ulong)(Switch" << n << ".GetCanonicalForm(t)?.Length ?? 0)),\n"
       << "            (\"tables\", \"canonical\", t => (ulong)(Tables" << n << ".GetCanonicalForm(t)?.Length ?? 0)),\n"
       << "        },\n";
  }
  cs << "    };\n}\n";
  if (!cs || !patterns) {
    std::cerr << "library_per_text: could not write to " << work << "\n";
    return 1;
  }

  struct operation {
    const char* name;
    std::function<std::uint64_t(const zarn&, const std::string&)> run;
  };
  const operation operations[] = {
      {"accepts", [](const zarn& z, const std::string& t) { return std::uint64_t{z.accepts(t)}; }},
      {"encode", [](const zarn& z, const std::string& t) { return z.encode(t); }},
      {"canonical", [](const zarn& z, const std::string& t) {
         std::string form;
         return z.try_canonical_form(t, form) ? std::uint64_t{form.size()} : 0;
       }}};
  std::vector<double> best(subjects.size() * 3, 1e300);
  std::vector<std::uint64_t> checksums(best.size(), 0);
  for (int round = 0; round < rounds; ++round)
    for (std::size_t i = 0; i < subjects.size(); ++i)
      for (std::size_t o = 0; o < 3; ++o) {
        const zarn& z = subjects[i].compiled;
        const auto& op = operations[o].run;
        best[i * 3 + o] = std::min(best[i * 3 + o],
                                   time_round(subjects[i].texts, [&](const std::string& t) { return op(z, t); },
                                              checksums[i * 3 + o]));
      }
  for (std::size_t i = 0; i < subjects.size(); ++i)
    for (std::size_t o = 0; o < 3; ++o)
      std::printf("%s library %s %.2f %llu\n", subjects[i].label.c_str(), operations[o].name, best[i * 3 + o],
                  static_cast<unsigned long long>(checksums[i * 3 + o]));
  return 0;
}
