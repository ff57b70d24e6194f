// The whole library against the reference model, from pattern text. Trees
// from the seeded generator (plain, with unification of every form, and
// either kind with a leading case fold \C or \c) are printed as pattern text
// and compiled with zarn::try_parse. The reference expands the same tree
// into its relation of (accepted, canonical) texts; a leading fold maps it
// to every case spelling of each accepted text with the canonical text in
// the fold's case. Then:
//   - the pattern is refused with ZARN1045 exactly when some accepted text
//     has two canonical texts, and compiles otherwise;
//   - max_encoded_value() and max_length() are those of the canonical texts;
//   - every accepted text is accepted, encodes to the rank of its canonical
//     text in the reference ranking and has that canonical form;
//   - every value decodes to the text of that rank, 0 and one past the
//     maximum to nothing;
//   - near misses (prefixes, deletions, insertions, substitutions, a byte
//     above 0x7F, texts of earlier patterns) are judged as the reference
//     judges them.
//
// The suite runs a fixed seed and a modest number of patterns. To run it
// longer by hand, with another seed (both are plain decimal numbers):
//   ZARN_REFERENCE_SEED=7 ZARN_REFERENCE_COUNT=200000 build/tests/zarn_compile_tests --gtest_filter='ReferenceText*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>
#include <velto/zarn.hpp>

#include "support/near_misses.hpp"
#include "support/pattern_printer.hpp"
#include "support/random_ast.hpp"
#include "support/reference_language.hpp"

namespace velto::detail {
namespace {

constexpr std::size_t relation_cap = 300;
constexpr std::size_t folded_cap = 1200;
constexpr std::size_t near_misses_per_pattern = 400;
constexpr int failures_reported = 20;

std::uint64_t setting(const char* name, std::uint64_t fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::strtoull(value, nullptr, 10) : fallback;
}

char in_case(char c, bool upper) {
  if (upper && c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  if (!upper && c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return c;
}

// Every spelling of the text with its letters in either case.
void case_spellings(const std::string& text, std::size_t at, std::string& current, std::vector<std::string>& out) {
  if (at == text.size()) {
    out.push_back(current);
    return;
  }
  const char c = text[at];
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  for (const char spelling : letter ? std::string{in_case(c, false), in_case(c, true)} : std::string(1, c)) {
    current.push_back(spelling);
    case_spellings(text, at + 1, current, out);
    current.pop_back();
  }
}

// The relation of a pattern behind a case fold; empty when it grows beyond
// the cap.
std::set<text_pair> folded(const std::set<text_pair>& relation, bool upper) {
  std::set<text_pair> out;
  for (const text_pair& pair : relation) {
    std::string canonical = pair.second;
    for (char& c : canonical) c = in_case(c, upper);
    std::vector<std::string> spellings;
    std::string current;
    case_spellings(pair.first, 0, current, spellings);
    for (const std::string& s : spellings) {
      out.emplace(s, canonical);
      if (out.size() > folded_cap) return {};
    }
  }
  return out;
}

// A pattern's expected answers.
struct expectation {
  std::string pattern;
  bool ambiguous = false;
  std::set<std::string> accepted;
  std::vector<std::pair<std::string, std::string>> forms;  // accepted text, its one canonical text
  std::set<std::string> canonical;
};

// Texts near the accepted ones, up to a number chosen from the generator.
std::vector<std::string> near_misses(const std::set<std::string>& accepted, const std::vector<std::string>& earlier,
                                     random_ast& generator) {
  static const std::string alphabet = "abAB019 -!(zZ\x80";
  std::set<std::string> texts(earlier.begin(), earlier.end());
  for (const std::string& t : accepted) insert_single_edits(texts, t, alphabet);
  std::vector<std::string> all(texts.begin(), texts.end());
  if (all.size() <= near_misses_per_pattern) return all;
  std::vector<std::string> chosen;
  for (std::size_t i = 0; i < near_misses_per_pattern; ++i) chosen.push_back(all[generator.below(all.size())]);
  return chosen;
}

// Checks one compiled pattern; the first disagreement is returned.
std::string disagreement(const zarn& z, const expectation& e, const std::vector<std::string>& others) {
  const reference_ranking ranking(e.canonical);
  std::size_t longest = 0;
  for (const std::string& c : e.canonical) longest = std::max(longest, c.size());
  if (z.max_encoded_value() != ranking.size())
    return "max_encoded_value " + std::to_string(z.max_encoded_value()) + ", expected " +
           std::to_string(ranking.size());
  if (z.max_length() != longest)
    return "max_length " + std::to_string(z.max_length()) + ", expected " + std::to_string(longest);
  for (const auto& [text, canonical] : e.forms) {
    if (!z.accepts(text)) return "'" + text + "' is refused";
    const auto form = z.canonical_form(text);
    if (form != canonical)
      return "canonical form of '" + text + "' is '" + form.value_or("(none)") + "', not '" + canonical + "'";
    if (z.encode(text) != ranking.rank(canonical))
      return "'" + text + "' encodes to " + std::to_string(z.encode(text)) + ", not " +
             std::to_string(ranking.rank(canonical));
  }
  for (std::uint64_t v = 0; v <= ranking.size() + 1; ++v) {
    std::string out;
    const bool decoded = z.try_decode(v, out);
    const auto expected = ranking.unrank(v);
    if (decoded != expected.has_value() || (decoded && out != *expected))
      return "decode(" + std::to_string(v) + ") gives '" + (decoded ? out : "(nothing)") + "', not '" +
             expected.value_or("(nothing)") + "'";
  }
  for (const std::string& text : others) {
    if (e.accepted.count(text) != 0) continue;
    if (z.accepts(text) || z.encode(text) != 0 || z.canonical_form(text)) return "'" + text + "' is not refused";
  }
  return {};
}

struct generator_setting {
  const char* name;
  bool unified;
  bool fold;
};

TEST(ReferenceText, CompiledPatternsAgreeWithTheReference) {
  const std::uint64_t seed = setting("ZARN_REFERENCE_SEED", 20240611);
  const std::uint64_t count = setting("ZARN_REFERENCE_COUNT", 1200);
  const std::vector<generator_setting> settings = {
      {"plain", false, false},
      {"unifying", true, false},
      {"plain under a fold", false, true},
      {"unifying under a fold", true, true},
  };
  int failures = 0;
  std::uint64_t compiled = 0;
  std::uint64_t refused = 0;
  for (std::size_t k = 0; k < settings.size(); ++k) {
    const generator_setting& s = settings[k];
    random_ast generator(seed * settings.size() + k, {s.unified, 4, relation_cap});
    std::vector<std::string> earlier;  // accepted texts of earlier patterns
    for (std::uint64_t i = k; i < count; i += settings.size()) {
      const ast_ptr tree = generator.next();
      const auto language = reference_language::expand(*tree, relation_cap);
      ASSERT_TRUE(language.has_value());
      std::set<text_pair> relation = language->relation();
      std::string prefix;
      if (s.fold) {
        const bool upper = generator.below(2) == 0;
        relation = folded(relation, upper);
        if (relation.empty()) continue;
        prefix = upper ? "\\C" : "\\c";
      }
      expectation e;
      e.pattern = prefix + print_pattern(*tree);
      const std::string* previous = nullptr;
      for (const text_pair& pair : relation) {
        e.ambiguous = e.ambiguous || (previous != nullptr && *previous == pair.first);
        previous = &pair.first;
        e.accepted.insert(pair.first);
        e.canonical.insert(pair.second);
        e.forms.emplace_back(pair.first, pair.second);
      }

      zarn_error error;
      const auto z = zarn::try_parse(e.pattern, &error);
      std::string problem;
      if (e.ambiguous) {
        ++refused;
        if (z)
          problem = "an ambiguous pattern compiles";
        else if (error.code != "ZARN1045")
          problem = "refused with " + error.code + " instead of ZARN1045: " + error.message;
      } else if (!z) {
        problem = "refused with " + error.code + ": " + error.message;
      } else {
        ++compiled;
        problem = disagreement(*z, e, near_misses(e.accepted, earlier, generator));
      }
      if (!problem.empty()) {
        ADD_FAILURE() << s.name << " pattern " << i << " (seed " << seed << "): " << e.pattern << "\n  " << problem;
        if (++failures == failures_reported) return;
      }
      for (const std::string& t : e.accepted)
        if (generator.below(8) == 0) earlier.push_back(t);
      if (earlier.size() > 200) earlier.erase(earlier.begin(), earlier.begin() + 100);
    }
  }
  // The settings must exercise both outcomes; a change to the generator
  // that stopped that would make this check weaker without failing it.
  if (count >= 1000) {
    EXPECT_GT(compiled, count / 2);
    EXPECT_GT(refused, count / 50);
  }
}

}  // namespace
}  // namespace velto::detail
