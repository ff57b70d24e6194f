// The tool's command line: bad arguments, help and version.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tool_runner.hpp"

namespace velto::detail {
namespace {

TEST(CliArguments, BadArgumentsGiveOneErrorLineAndAUsageHint) {
  struct bad_case {
    std::vector<std::string> arguments;
    std::string hint;  // the command whose help the hint names
  };
  // A problem with the command itself, absent or unknown, points to the general help; once a
  // command is recognised, the hint names that command.
  const std::vector<bad_case> cases = {
      {{}, "zarn"},
      {{"--frobnicate"}, "zarn"},
      {{"frobnicate"}, "zarn"},
      {{"check"}, "zarn check"},
      {{"check", "a", "b"}, "zarn check"},
      {{"check", "a", "--standard", "eircode"}, "zarn check"},
      {{"check", "--tsv", "a"}, "zarn check"},
      {{"encode"}, "zarn encode"},
      {{"decode", "--tsv"}, "zarn decode"},
      {{"accepts", "--standard"}, "zarn accepts"},
      {{"canonical", "--frobnicate", "a"}, "zarn canonical"},
      {{"standard", "eircode", "nl-postcode"}, "zarn standard"},
      {{"standard", "--standard", "eircode"}, "zarn standard"},
  };
  for (const auto& c : cases) {
    std::string trace;
    // Brackets show where each argument starts and ends in a failure message.
    for (const auto& argument : c.arguments) trace += "[" + argument + "] ";
    SCOPED_TRACE(trace);
    const auto result = run_tool(c.arguments, "1012AB\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(result.err.rfind("zarn: ", 0), 0u) << result.err;
    // Two newlines mean exactly one error line and one hint line.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 2) << result.err;
    const std::string hint = "\nRun '" + c.hint + " --help' for usage.\n";
    // The size comparison comes first because the subtraction is unsigned: with a shorter text it
    // would wrap, and compare would throw out_of_range.
    EXPECT_TRUE(result.err.size() > hint.size() && result.err.compare(result.err.size() - hint.size(), hint.size(), hint) == 0)
        << result.err;
  }
}

TEST(CliArguments, EveryCommandHasHelp) {
  // Declared as std::string, not auto, because the list holds character pointers and the checks
  // below join them to literals with +.
  for (const std::string command : {"check", "accepts", "encode", "canonical", "decode", "standard"}) {
    const auto result = run_tool({command, "--help"});
    EXPECT_EQ(result.status, 0) << command;
    EXPECT_NE(result.out.find("Usage: zarn " + command), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Exit status"), std::string::npos) << result.out;
    EXPECT_EQ(result.err, "");
  }
  const auto top = run_tool({"--help"});
  EXPECT_EQ(top.status, 0);
  // The spaces on both sides require an entry in the command list, so a name inside a sentence or
  // a longer word does not usually count.
  for (const std::string command : {"check", "accepts", "encode", "canonical", "decode", "standard"})
    EXPECT_NE(top.out.find("  " + command + " "), std::string::npos) << command;
}

TEST(CliArguments, VersionIsTheLibrarysVersion) {
  const auto result = run_tool({"--version"});
  EXPECT_EQ(result.status, 0);
  // Compared exactly, newline included, so this literal has to change with the library's version.
  EXPECT_EQ(result.out, "0.15.0\n");
}

}  // namespace
}  // namespace velto::detail
