// zarn check end to end: the figures of valid patterns and the report of
// refused ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_runner.hpp"

namespace velto::detail {
namespace {

struct check_case {
  std::vector<std::string> arguments;
  int status;
  std::string out;
};

std::string figures(const std::string& max_value, int max_length, bool unifies) {
  return "valid\nmaximum encoded value: " + max_value + "\nmaximum length: " + std::to_string(max_length) +
         "\nunifies text: " + (unifies ? "yes" : "no") + "\n";
}

TEST(CliCheck, ValidPatternsPrintTheirFigures) {
  const std::vector<check_case> cases = {
      {{"check", "()"}, 0, figures("1", 0, false)},
      // Beyond the signed range: the digits must be those of the unsigned value.
      {{"check", "\\9{19}"}, 0, figures("10000000000000000000", 19, false)},
      {{"check", "#[0-99]"}, 0, figures("100", 2, false)},
      // Marked zeros, renderings and case folds all unify text.
      {{"check", "#[0!0!1-100]"}, 0, figures("100", 3, true)},
      {{"check", "(a|b)!a"}, 0, figures("1", 1, true)},
      {{"check", "\\Cab"}, 0, figures("1", 2, true)},
      {{"check", "--standard", "nl-postcode:no-separator"}, 0, figures("6760000", 6, true)},
      {{"check", "--standard", "NL-Postcode"}, 0, figures("6760000", 7, true)},
      {{"check", "--standard", "flight-designator:strict"}, 0, figures(std::to_string(1196 * 9999), 6, false)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    const tool_result result = run_tool(c.arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
  }
}

TEST(CliCheck, RefusedPatternsPrintTheDiagnosticUnderThePattern) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"[z-a]",
       "ZARN1027: A range in a character set must be written lowest first. Write 'a-z'.\n"
       "  [z-a]\n"
       "    ^\n"},
      // Tabs stay in the caret line so that the caret sits under its byte.
      {"ab\t\t[z-a]",
       "ZARN1027: A range in a character set must be written lowest first. Write 'a-z'.\n"
       "  ab\t\t[z-a]\n"
       "    \t\t  ^\n"},
      // A span gets one caret per byte; the line shown is the one holding the offset.
      {"ab\n#[1-02]\ncd",
       "ZARN1022: Where the upper bound of a decimal range has more digits than the lower, it may not have "
       "leading zeros.\n"
       "  #[1-02]\n"
       "  ^^^^^^^\n"},
      // A point at the end of the pattern.
      {"a|",
       "ZARN1033: An element is expected here, but the zarn ends.\n"
       "  a|\n"
       "    ^\n"},
      {"",
       "ZARN1033: An element is expected here, but the zarn ends.\n"
       "  \n"
       "  ^\n"},
      // Diagnostics without a place in the pattern cover all of it.
      {"[ab]!!",
       "ZARN1040: The subject of a '!!' must generate exactly one string, because it is also the rendering.\n"
       "  [ab]!!\n"
       "  ^^^^^^\n"},
      {"\\9{20}",
       // The digit groups are separated by narrow no-break spaces.
       "ZARN1046: This zarn has more than the maximum permitted "
       "18\u202F446\u202F744\u202F073\u202F709\u202F551\u202F615 encoded values.\n"
       "  \\9{20}\n"
       "  ^^^^^^\n"},
      // One character for a UTF-8 sequence; other bytes show as '?'.
      {"x\xC3\xA9\x01",
       "ZARN1032: U+00E9 cannot appear in a zarn. The only valid characters in a zarn are whitespace and the "
       "printable ASCII characters U+0021 to U+007E.\n"
       "  x\xC3\xA9?\n"
       "   ^\n"},
  };
  for (const auto& [pattern, report] : cases) {
    SCOPED_TRACE("pattern: " + pattern);
    const tool_result result = run_tool({"check", pattern});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, report);
    EXPECT_EQ(result.err, "");
  }
}

}  // namespace
}  // namespace velto::detail
