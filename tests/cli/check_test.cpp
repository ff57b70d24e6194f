// The zarn tool end to end: run as a user would, output and exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct run_result {
  std::string output;  // standard output and standard error together
  int status;
};

std::string quoted(const std::string& argument) {
  std::string text = "'";
  for (const char c : argument) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return text + "'";
}

run_result run(const std::vector<std::string>& arguments) {
  std::string command = quoted(ZARN_BINARY_DIR "/cli/zarn");
  for (const auto& argument : arguments) command += " " + quoted(argument);
  command += " 2>&1";
  run_result result{"", -1};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

TEST(Cli, CheckReportsValidAndRefusedPatterns) {
  struct check_case {
    std::string pattern;
    int status;
    std::string output;
  };
  const std::vector<check_case> cases = {
      {"\\A\\A?\\9\\X? \\s!! \\9\\A\\A | GIR \\s!! 0AA", 0, "valid\n"},
      {"[z-a]", 1,
       "ZARN1027: A range in a character set must be written lowest first. Write 'a-z'.\n"
       "  [z-a]\n"
       "    ^\n"},
      // Tabs stay in the caret line so that the caret sits under its byte.
      {"ab\t\t[z-a]", 1,
       "ZARN1027: A range in a character set must be written lowest first. Write 'a-z'.\n"
       "  ab\t\t[z-a]\n"
       "    \t\t  ^\n"},
      // A span gets one caret per byte; the line shown is the one holding the offset.
      {"ab\n#[1-02]\ncd", 1,
       "ZARN1022: Where the upper bound of a decimal range has more digits than the lower, it may not have "
       "leading zeros.\n"
       "  #[1-02]\n"
       "  ^^^^^^^\n"},
      // A point at the end of the pattern.
      {"a|", 1,
       "ZARN1033: An element is expected here, but the zarn ends.\n"
       "  a|\n"
       "    ^\n"},
      // A diagnostic of the whole pattern.
      {"[ab]!!", 1,
       "ZARN1040: The subject of a '!!' must generate exactly one string, because it is also the rendering.\n"
       "  [ab]!!\n"
       "  ^^^^^^\n"},
      // One character for a UTF-8 sequence; other bytes show as '?'.
      {"x\xC3\xA9\x01", 1,
       "ZARN1032: U+00E9 cannot appear in a zarn. The only valid characters in a zarn are whitespace and the "
       "printable ASCII characters U+0021 to U+007E.\n"
       "  x\xC3\xA9?\n"
       "   ^\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("pattern: " + c.pattern);
    const run_result result = run({"check", c.pattern});
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.output, c.output);
  }
}

TEST(Cli, BadArgumentsGiveOneErrorLineAndAUsageHint) {
  const std::vector<std::vector<std::string>> cases = {{}, {"check"}, {"check", "a", "b"}, {"--frobnicate"}};
  for (const auto& arguments : cases) {
    const run_result result = run(arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.output.rfind("zarn: ", 0), 0u) << result.output;
    EXPECT_NE(result.output.find("\nRun 'zarn --help' for usage.\n"), std::string::npos) << result.output;
    EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 2) << result.output;
  }
}

TEST(Cli, HelpDescribesTheCheckCommand) {
  const run_result result = run({"--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.output.find("check"), std::string::npos);
  const run_result check_help = run({"check", "--help"});
  EXPECT_EQ(check_help.status, 0);
  EXPECT_NE(check_help.output.find("PATTERN"), std::string::npos);
}

}  // namespace
