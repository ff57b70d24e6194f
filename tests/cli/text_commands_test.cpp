// zarn accepts, encode, canonical and decode end to end: answers for
// arguments and for streams, --tsv, --verbose and the exit status.
#include <velto/zarn.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tool_runner.hpp"

namespace velto::detail {
namespace {

const std::string nl_pattern = "\\9\\9\\9\\9 \\s!! \\A\\A";

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The lines of a stream as the tool reads them: split at line feeds, a last
// line without one still counts, one carriage return before a feed dropped.
std::vector<std::string> lines_of(const std::string& stream) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < stream.size()) {
    const std::size_t line_feed = std::min(stream.find('\n', start), stream.size());
    std::string line = stream.substr(start, line_feed - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = line_feed + 1;
  }
  return lines;
}

// What the public class answers for one input: the answer and whether the
// input is accepted.
std::pair<std::string, bool> class_answer(const std::string& command, const zarn& z, const std::string& text) {
  if (command == "accepts") return {z.accepts(text) ? "true" : "false", z.accepts(text)};
  if (command == "encode") return {std::to_string(z.encode(text)), z.encode(text) != 0};
  const auto canonical = z.canonical_form(text);
  return {canonical.value_or(""), canonical.has_value()};
}

// A stream that mixes the sample with the awkward lines: empty, Windows line
// ends, non-ASCII bytes, a NUL, lines longer than any canonical text and
// longer than the tool's read block, and a last line without a line feed.
std::string mixed_stream() {
  const std::string sample = read_file(source_path("data/uk-postcodes.txt"));
  std::string stream;
  for (int copy = 0; copy < 4; ++copy) stream += sample;
  stream += "\nB1 1AA\r\nB11AA\r\r\n\r\n\xC3\x84\xC3\x96\n";
  stream += std::string("B1\0 1AA\n", 8);
  stream += std::string(2500, 'A') + "\n";
  stream += "SW1A 1AA" + std::string(150000, ' ') + "\n";
  stream += std::string(70000, '9') + "\r\n";
  stream += sample;
  stream += "GIR0AA";
  return stream;
}

TEST(CliText, StreamsAnswerEveryLineAsTheLibraryDoes) {
  const zarn uk = zarn::standard_zarn("uk-postcode", "");
  const std::string stream = mixed_stream();
  const std::vector<std::string> lines = lines_of(stream);
  for (const std::string command : {"accepts", "encode", "canonical"}) {
    for (const bool tsv : {false, true}) {
      SCOPED_TRACE(command + (tsv ? " --tsv" : ""));
      std::string expected;
      for (const auto& line : lines) expected += (tsv ? line + "\t" : "") + class_answer(command, uk, line).first + "\n";
      std::vector<std::string> arguments = {command, "--standard", "uk-postcode"};
      if (tsv) arguments.push_back("--tsv");
      const tool_result result = run_tool(arguments, stream);
      EXPECT_EQ(result.status, 1);
      EXPECT_TRUE(result.out == expected) << "the output differs from the library's answers";
      EXPECT_EQ(result.err, "");
    }
  }
}

TEST(CliText, DecodingTheEncodedStreamGivesTheCanonicalStream) {
  const std::string stream = mixed_stream();
  const tool_result encoded = run_tool({"encode", nl_pattern}, stream);
  const tool_result decoded = run_tool({"decode", nl_pattern}, encoded.out);
  const tool_result canonical = run_tool({"canonical", nl_pattern}, stream);
  // Refused lines encode to 0, and 0 decodes to an empty answer, as refused
  // lines canonicalise to one.
  EXPECT_EQ(decoded.status, 1);
  EXPECT_TRUE(decoded.out == canonical.out);
  EXPECT_EQ(lines_of(decoded.out).size(), lines_of(stream).size());
}

TEST(CliText, DecodeRefusesAnythingButAValueInRange) {
  const zarn nl = zarn::parse(nl_pattern);
  const std::string max = std::to_string(nl.max_encoded_value());
  struct value_case {
    std::string line;
    std::string answer;  // empty for a refused value
  };
  const std::vector<value_case> cases = {
      {"1", nl.decode(1)},
      {"007", nl.decode(7)},
      {max, nl.decode(nl.max_encoded_value())},
      {"5\r", nl.decode(5)},
      {"0", ""},
      {std::to_string(nl.max_encoded_value() + 1), ""},
      {"18446744073709551615", ""},
      {"18446744073709551616", ""},
      {"99999999999999999999999999", ""},
      {"-1", ""},
      {"+1", ""},
      {" 1", ""},
      {"1 ", ""},
      {"1.0", ""},
      {"0x10", ""},
      {"1e3", ""},
      {"", ""},
      {"\xC2\xB9", ""},
      {std::string(2500, '1'), ""},
      {"0000000000000000000000000000001", nl.decode(1)},
  };
  std::string stream, expected;
  for (const auto& c : cases) {
    stream += c.line + "\n";
    expected += c.answer + "\n";
  }
  const tool_result result = run_tool({"decode", nl_pattern}, stream);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, expected);
}

TEST(CliText, ArgumentsGetOneAnswerLineEach) {
  const zarn nl = zarn::parse(nl_pattern);
  const std::string value = std::to_string(nl.encode("1012AB"));
  struct argument_case {
    std::vector<std::string> arguments;
    int status;
    std::string out;
  };
  const std::vector<argument_case> cases = {
      {{"accepts", nl_pattern, "1012 AB", "1012AB"}, 0, "true\ntrue\n"},
      {{"accepts", nl_pattern, "1012 AB", "1012-AB", ""}, 1, "true\nfalse\nfalse\n"},
      {{"encode", nl_pattern, "1012AB", "1012 AB", "1012 ab"}, 1, value + "\n" + value + "\n0\n"},
      {{"canonical", nl_pattern, "1012AB", "x", "1012 AB"}, 1, "1012 AB\n\n1012 AB\n"},
      {{"decode", nl_pattern, value, "0"}, 1, "1012 AB\n\n"},
      // Texts that look like options or commands are still texts.
      {{"accepts", nl_pattern, "--", "check", "-5", "--tsv"}, 1, "false\nfalse\nfalse\n"},
      {{"decode", nl_pattern, "-5"}, 1, "\n"},
      {{"canonical", "--tsv", nl_pattern, "1012AB", "1012-AB"}, 1, "1012AB\t1012 AB\n1012-AB\t\n"},
      {{"decode", "--tsv", nl_pattern, value, "x"}, 1, value + "\t1012 AB\nx\t\n"},
      // A pattern that accepts the empty text: an empty answer is then a result.
      {{"canonical", "()", ""}, 0, "\n"},
      {{"canonical", "()", "a"}, 1, "\n"},
      // With --standard the first positional argument is a text.
      {{"canonical", "--standard", "nl-postcode", "1012AB", "1012-AB"}, 1, "1012 AB\n\n"},
      {{"canonical", "--standard", "nl-postcode:no-separator", "1012 AB"}, 0, "1012AB\n"},
      {{"canonical", "--standard", "NL-POSTCODE:Hyphen-Tolerant", "1012-AB"}, 0, "1012 AB\n"},
      {{"encode", "1012AB", "--standard", "nl-postcode"}, 0, value + "\n"},
      {{"accepts", "--standard", "nl-postcode"}, 0, ""},
  };
  for (const auto& c : cases) {
    std::string trace;
    for (const auto& argument : c.arguments) trace += "[" + argument + "] ";
    SCOPED_TRACE(trace);
    const tool_result result = run_tool(c.arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
  }
}

TEST(CliText, EmptyInputGivesNoOutputAndSuccess) {
  for (const std::string command : {"accepts", "encode", "canonical", "decode"}) {
    const tool_result result = run_tool({command, nl_pattern});
    EXPECT_EQ(result.status, 0) << command;
    EXPECT_EQ(result.out, "") << command;
  }
}

TEST(CliText, VerboseNamesEveryRefusedInputOnStandardError) {
  const zarn nl = zarn::parse(nl_pattern);
  const std::string max = std::to_string(nl.max_encoded_value());
  const tool_result streamed = run_tool({"encode", "-v", nl_pattern}, "1012AB\n1012 ab\n\n1012 AB\r\nx\xC3\xA9\n");
  EXPECT_EQ(streamed.status, 1);
  EXPECT_EQ(streamed.err,
            "zarn: line 2 is not accepted: 1012 ab\n"
            "zarn: line 3 is not accepted: \n"
            "zarn: line 5 is not accepted: x\xC3\xA9\n");
  EXPECT_EQ(lines_of(streamed.out).size(), 5u);

  const tool_result decoded = run_tool({"decode", "--verbose", nl_pattern, "1", "0", "-2"});
  EXPECT_EQ(decoded.status, 1);
  EXPECT_EQ(decoded.err,
            "zarn: argument 2 is not a value from 1 to " + max + ": 0\n" +
            "zarn: argument 3 is not a value from 1 to " + max + ": -2\n");

  const tool_result accepted = run_tool({"canonical", "--verbose", nl_pattern}, "1012AB\n");
  EXPECT_EQ(accepted.status, 0);
  EXPECT_EQ(accepted.err, "");
}

TEST(CliText, ARefusedPatternStopsTheCommandWithItsDiagnostic) {
  for (const std::string command : {"accepts", "encode", "canonical", "decode"}) {
    const tool_result result = run_tool({command, "[z-a]", "a"});
    EXPECT_EQ(result.status, 2) << command;
    EXPECT_EQ(result.out, "") << command;
    EXPECT_EQ(result.err,
              "ZARN1027: A range in a character set must be written lowest first. Write 'a-z'.\n"
              "  [z-a]\n"
              "    ^\n")
        << command;
  }
}

}  // namespace
}  // namespace velto::detail
