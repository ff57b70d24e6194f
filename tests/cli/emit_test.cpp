// zarn emit end to end: the generated text is the library's, the value type
// is chosen when not given, and every refusal exits with status 2.
#include <velto/zarn.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "tool_runner.hpp"

namespace velto::detail {
namespace {

using velto::output_language;
using velto::zarn;
using velto::zarn_value_type;

// The expected text comes from the library's emit() with the same settings, so the test checks how
// the options map to its parameters and not the generated code itself.
TEST(CliEmit, WritesWhatTheLibraryGenerates) {
  const zarn uk = zarn::standard_zarn("uk-postcode", "");
  // No value type, margin, line end or indent is given: the tool must fall back to the smallest
  // fitting unsigned type, here uint32, an empty margin, a line feed and a tab.
  tool_result result = run_tool({"emit", "--standard", "uk-postcode", "--language", "c", "--name", "uk_postcode"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, uk.emit(output_language::c, "uk_postcode", zarn_value_type::uint32, "", "\n", "\t"));

  // Margin, line end and indent differ from their defaults here, and an empty name is accepted.
  // The automatic choice picks unsigned types, so int8 has to come from --value-type.
  result = run_tool({"emit", "a|b", "--language", "cpp", "--name", "", "--value-type", "int8", "--margin", "  ",
                     "--newline", "crlf", "--indent", "    "});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out,
            zarn::parse("a|b").emit(output_language::cpp, "", zarn_value_type::int8, "  ", "\r\n", "    "));
}

TEST(CliEmit, WritesCSharpAndJavaScript) {
  const zarn uk = zarn::standard_zarn("uk-postcode", "");
  tool_result result =
      run_tool({"emit", "--standard", "uk-postcode", "--language", "csharp", "--name", "UkPostcode"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, uk.emit(output_language::csharp, "UkPostcode", zarn_value_type::uint32, "", "\n", "\t"));

  // uint64 is wider than the uint32 picked for the same pattern above, so an explicit type must
  // win over the automatic one.
  result = run_tool({"emit", "--standard", "uk-postcode", "--language", "javascript", "--name", "UkPostcode",
                     "--value-type", "uint64", "--newline", "crlf", "--indent", "  "});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            uk.emit(output_language::javascript, "UkPostcode", zarn_value_type::uint64, "", "\r\n", "  "));
}

TEST(CliEmit, WritesEitherLayout) {
  const zarn uk = zarn::standard_zarn("uk-postcode", "");
  // Pairs each option word with its enumerator; two layouts by two languages give four runs. The
  // layout is passed to emit() as one more argument after the indent.
  for (const auto& [layout, code] : {std::pair{"switch", emit_layout::switch_}, std::pair{"tables", emit_layout::tables}})
    for (const auto& [language, name] : {std::pair{output_language::c, "c"}, std::pair{output_language::javascript,
                                                                                        "javascript"}}) {
      const tool_result result = run_tool(
          {"emit", "--standard", "uk-postcode", "--language", name, "--name", "Uk", "--layout", layout});
      EXPECT_EQ(result.status, 0) << layout;
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(result.out, uk.emit(language, "Uk", zarn_value_type::uint32, "", "\n", "\t", code)) << layout;
    }
}

TEST(CliEmit, PicksTheSmallestUnsignedTypeThatHoldsTheValues) {
  // The bounds sit on both sides of each type's limit: 255 still fits uint8 and 256 needs uint16;
  // 65535 and 65536 part uint16 from uint32, 4294967295 and 4294967296 part uint32 from uint64.
  const struct {
    const char* pattern;
    zarn_value_type type;
  } cases[] = {{"#[1-255]", zarn_value_type::uint8},
               {"#[1-256]", zarn_value_type::uint16},
               {"#[1-65535]", zarn_value_type::uint16},
               {"#[1-65536]", zarn_value_type::uint32},
               {"#[1-4294967295]", zarn_value_type::uint32},
               {"#[1-4294967296]", zarn_value_type::uint64}};
  for (const auto& c : cases) {
    const tool_result result = run_tool({"emit", c.pattern, "--language", "c", "--name", "p"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, zarn::parse(c.pattern).emit(output_language::c, "p", c.type, "", "\n", "\t"))
        << c.pattern;
  }
}

TEST(CliEmit, WritesToAFile) {
  const std::string path = std::string(ZARN_BINARY_DIR) + "/cli_emit_output.h";
  // Removes a file left by an earlier run; otherwise a run that wrote nothing could be compared
  // with the old text and pass.
  std::remove(path.c_str());
  const tool_result result =
      run_tool({"emit", "\\9", "--language", "c", "--name", "d", "--newline", "crlf", "-o", path});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  // Binary mode keeps the CRLF line ends as written; text mode would turn them into line feeds on
  // Windows and the comparison would fail.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), zarn::parse("\\9").emit(output_language::c, "d", zarn_value_type::uint8, "", "\r\n", "\t"));
  std::remove(path.c_str());

  // The tool is expected not to create missing directories: the write fails and the status is 2.
  const tool_result unwritable =
      run_tool({"emit", "\\9", "--language", "c", "--name", "d", "-o", std::string(ZARN_BINARY_DIR) + "/no/such/x.h"});
  EXPECT_EQ(unwritable.status, 2);
  EXPECT_NE(unwritable.err.find("could not write"), std::string::npos);
}

TEST(CliEmit, RefusalsPrintTheMessageAndExitWith2) {
  // The options themselves are well formed here and it is the name or the value type that is
  // refused, so the message ends without a help hint. Three digits give 10^3 = 1000 values, above
  // the 255 of uint8 and the 127 of int8.
  const struct {
    std::vector<std::string> arguments;
    const char* error;
  } cases[] = {
      {{"emit", "a", "--language", "c", "--name", "9lives"},
       "zarn: '9lives' is not an ASCII identifier: it starts with '9'.\n"},
      {{"emit", "\\9\\9\\9", "--language", "cpp", "--name", "x", "--value-type", "uint8"},
       "zarn: This zarn encodes 1000 values, which does not fit the value type.\n"},
      {{"emit", "\\9\\9\\9", "--language", "csharp", "--name", "x", "--value-type", "int8"},
       "zarn: This zarn encodes 1000 values, which does not fit the value type.\n"},
      {{"emit", "a", "--language", "javascript", "--name", "a-b"},
       "zarn: 'a-b' is not an ASCII identifier: it contains '-'.\n"},
  };
  for (const auto& c : cases) {
    const tool_result result = run_tool(c.arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.error);
  }
  // For these rows a message only has to exist. They cover unknown option words, a missing name,
  // language, pattern or option value, a pattern given both as text and by --standard, an unknown
  // standard and a pattern with an empty alternative.
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"emit", "a", "--language", "rust", "--name", "x"},
           {"emit", "a", "--language", "c"},
           {"emit", "a", "--name", "x"},
           {"emit", "a", "--language", "c", "--name", "x", "--value-type", "int128"},
           {"emit", "a", "--language", "c", "--name", "x", "--newline", "cr"},
           {"emit", "a", "--language", "c", "--name", "x", "--layout", "graph"},
           {"emit", "a", "--language", "c", "--name", "x", "--layout"},
           {"emit", "--language", "c", "--name", "x"},
           {"emit", "a", "--standard", "uk-postcode", "--language", "c", "--name", "x"},
           {"emit", "--standard", "no-such", "--language", "c", "--name", "x"},
           {"emit", "a||b", "--language", "c", "--name", "x"}}) {
    const tool_result result = run_tool(bad);
    // bad[1] needs rows of two or more arguments.
    EXPECT_EQ(result.status, 2) << bad[1];
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err, "");
  }
}

}  // namespace
}  // namespace velto::detail
