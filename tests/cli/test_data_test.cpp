// zarn sample and zarn list end to end: reproducible uniform draws by the
// documented algorithm, value order, --from and -n, and bad arguments.
#include <velto/zarn.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tool_runner.hpp"

namespace velto::detail {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The draw the tool documents, written out independently: rejection below
// 2^64 mod max, then r mod max + 1.
std::vector<std::uint64_t> documented_draws(std::uint64_t seed, std::uint64_t max, int n) {
  std::mt19937_64 generator(seed);
  // 2^64 does not fit in 64 bits, so UINT64_MAX is reduced first and the 1 added after. The outer
  // % max matters when max divides 2^64: for max = 4 the sum is 3 + 1 = 4, and 4 % 4 = 0 rejects
  // nothing. For max = 5 it is 0 + 1 = 1, so just r = 0 is rejected. max must not be 0.
  const std::uint64_t reject_below = (UINT64_MAX % max + 1) % max;  // 2^64 mod max
  std::vector<std::uint64_t> values;
  while (static_cast<int>(values.size()) < n) {
    const std::uint64_t r = generator();
    // The kept range holds a multiple of max numbers, so each remainder is equally likely; + 1
    // moves them to 1 to max. For max = 5, r = 5 gives 1 and r = 9 gives 5. A rejected r is
    // dropped and the loop draws again, so the generator may run more than n times.
    if (r >= reject_below) values.push_back(r % max + 1);
  }
  return values;
}

TEST(CliSample, DrawsByTheDocumentedAlgorithm) {
  // 10^19 values: nearly half of all 64-bit draws are rejected, so a
  // modulo-biased draw would show at once.
  for (const std::string& pattern : {std::string("[0-9]{19}"), std::string("\\9\\9\\9\\9 \\s!! \\A\\A"),
                                     std::string("\\A\\A?\\9\\X? \\s!! \\9\\A\\A | GIR \\s!! 0AA")}) {
    SCOPED_TRACE(pattern);
    const zarn z = zarn::parse(pattern);
    const tool_result result = run_tool({"sample", pattern, "-n", "200", "--seed", "12345"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = lines_of(result.out);
    const std::vector<std::uint64_t> values = documented_draws(12345, z.max_encoded_value(), 200);
    // The loop below indexes both vectors and needs equal sizes.
    ASSERT_EQ(lines.size(), values.size());
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], z.decode(values[i]));
  }
}

TEST(CliSample, ASeedGivesTheSameTextsOnEveryMachine) {
  // The README's example; std::mt19937_64 is the same everywhere.
  const tool_result result = run_tool({"sample", "--standard", "uk-postcode", "-n", "3", "--seed", "42"});
  EXPECT_EQ(result.status, 0);
  // Fixed texts also pin the order of the values: the test above decodes with the library itself
  // and would follow a change there.
  EXPECT_EQ(result.out, "YD3V 9HF\nRI7 5NJ\nFV5I 1WX\n");
}

TEST(CliSample, SeedsRepeatAndDiffer) {
  const tool_result first = run_tool({"sample", "--standard", "uk-postcode", "-n", "50", "--seed", "9"});
  const tool_result again = run_tool({"sample", "--standard", "uk-postcode", "--seed", "9", "-n", "50"});
  const tool_result other = run_tool({"sample", "--standard", "uk-postcode", "-n", "50", "--seed", "10"});
  EXPECT_EQ(first.out, again.out);
  EXPECT_NE(first.out, other.out);
  const zarn z = zarn::standard_zarn("uk-postcode", "");
  // A sampled text must be its own canonical form; a text the pattern refuses has none and fails
  // here.
  for (const std::string& line : lines_of(first.out)) EXPECT_EQ(z.canonical_form(line), line);
  // The defaults: ten texts from the seed 1.
  EXPECT_EQ(run_tool({"sample", "[a-z]"}).out, run_tool({"sample", "[a-z]", "-n", "10", "--seed", "1"}).out);
  EXPECT_EQ(lines_of(run_tool({"sample", "[a-z]"}).out).size(), 10U);
  EXPECT_EQ(run_tool({"sample", "[a-z]", "-n", "0"}).out, "");
}

TEST(CliSample, EveryTextComesUpAlike) {
  const tool_result result = run_tool({"sample", "[a-e]", "-n", "20000", "--seed", "3"});
  std::map<std::string, int> counts;
  for (const std::string& line : lines_of(result.out)) ++counts[line];
  // A text that did not come up would be missing from the map, and the loop below would not
  // notice.
  ASSERT_EQ(counts.size(), 5U);
  for (const auto& [text, n] : counts) {
    // 20000 / 5 gives 4000 expected per text with a standard deviation of sqrt(20000 * 0.2 * 0.8),
    // about 57, so the bounds lie some five deviations out. The fixed seed makes the counts
    // repeat.
    EXPECT_GT(n, 3700) << text;
    EXPECT_LT(n, 4300) << text;
  }
}

TEST(CliList, ValuesInOrderFromAndCount) {
  struct list_case {
    std::vector<std::string> arguments;
    std::string out;
  };
  // Without -n the list runs to the last value, and a start past it gives no output with status 0.
  // In [ab]c? the text without c comes before the one with it, so a, ac, b, bc are 1 to 4. 10^19
  // is above the signed 64-bit maximum, so values must be handled as unsigned.
  const std::vector<list_case> cases = {
      {{"list", "[ab]c?"}, "1\ta\n2\tac\n3\tb\n4\tbc\n"},
      {{"list", "[ab]c?", "--from", "3"}, "3\tb\n4\tbc\n"},
      {{"list", "[ab]c?", "--from", "2", "-n", "2"}, "2\tac\n3\tb\n"},
      {{"list", "[ab]c?", "--from", "5"}, ""},
      {{"list", "[ab]c?", "-n", "0"}, ""},
      {{"list", "a?"}, "1\t\n2\ta\n"},
      {{"list", "--standard", "nl-postcode", "--from", "6759999"}, "6759999\t9999 ZY\n6760000\t9999 ZZ\n"},
      {{"list", "--standard", "uk-postcode", "-n", "2"}, "1\tA0 0AA\n2\tA0 0AB\n"},
      {{"list", "[0-9]{19}", "--from", "10000000000000000000"}, "10000000000000000000\t9999999999999999999\n"},
  };
  for (const list_case& c : cases) {
    std::string name;
    for (const std::string& a : c.arguments) name += " " + a;
    SCOPED_TRACE(name);
    const tool_result result = run_tool(c.arguments);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
  }
}

TEST(CliTestData, BadArguments) {
  struct failure_case {
    std::vector<std::string> arguments;
    std::string err;
  };
  // --from 0 is a well-formed number and gets its own message. 18446744073709551616 is 2^64, one
  // past the greatest count, and must be refused rather than wrap to 0. A sign is refused even in
  // +1.
  const std::vector<failure_case> cases = {
      {{"list", "a", "--from", "0"}, "zarn: --from takes a value from 1; values start at 1.\nRun 'zarn list --help' for usage.\n"},
      {{"list", "a", "-n", "x"},
       "zarn: -n takes a decimal number from 0 to 18446744073709551615, not 'x'.\nRun 'zarn list --help' for usage.\n"},
      {{"sample", "a", "--seed", "+1"},
       "zarn: --seed takes a decimal number from 0 to 18446744073709551615, not '+1'.\nRun 'zarn sample --help' for "
       "usage.\n"},
      {{"sample", "a", "-n", "18446744073709551616"},
       "zarn: -n takes a decimal number from 0 to 18446744073709551615, not '18446744073709551616'.\nRun 'zarn sample "
       "--help' for usage.\n"},
      {{"sample", "[a"}, "ZARN1025: This character set is not closed. Add a ']'.\n  [a\n  ^\n"},
      {{"sample"}, "zarn: A PATTERN or --standard ID[:VARIANT] is required.\nRun 'zarn sample --help' for usage.\n"},
  };
  for (const failure_case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    const tool_result result = run_tool(c.arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
  }
}

}  // namespace
}  // namespace velto::detail
