// The caret display of a refused pattern for bytes that a command line
// cannot carry or a parser never reports: a NUL, malformed UTF-8, a place
// past the end. The tool's own tests (tests/cli/check_test.cpp) cover the
// common shapes through the tool.
#include <gtest/gtest.h>

#include <string>

#include <velto/zarn.hpp>

namespace velto {
namespace {

struct report_case {
  std::string pattern;
  std::size_t offset;
  std::size_t length;
  std::string lines;  // the two lines under the code and message
};

TEST(DiagnosticReport, ShowsEachByteInOneColumn) {
  using namespace std::string_literals;
  const report_case cases[] = {
      // A NUL and other control bytes show as '?'.
      {"a\0b"s, 2, 1, "  a?b\n    ^\n"},
      // A UTF-8 sequence is one column; overlong, surrogate and cut
      // sequences are one '?' per byte.
      {"\xC3\xA9x", 2, 1, "  \xC3\xA9x\n   ^\n"},
      {"\xC0\xAFx", 2, 1, "  ??x\n    ^\n"},
      {"\xED\xA0\x80x", 3, 1, "  ???x\n     ^\n"},
      {"\xE2\x82x", 2, 1, "  ??x\n    ^\n"},
      {"\xF0\x9F\x98\x80!", 4, 1, "  \xF0\x9F\x98\x80!\n   ^\n"},
      // A carriage return shows as a space.
      {"a\rb", 2, 1, "  a b\n    ^\n"},
      // A place past the end is drawn at the end; a length past the end
      // stops there.
      {"ab", 7, 3, "  ab\n    ^\n"},
      {"abc", 1, 99, "  abc\n   ^^\n"},
      // A span that crosses a line feed is drawn on its first line only;
      // a place on a line feed belongs to the line it ends.
      {"ab\ncd", 1, 3, "  ab\n   ^\n"},
      {"ab\ncd", 2, 0, "  ab\n    ^\n"},
      {"ab\ncd", 3, 1, "  cd\n  ^\n"},
  };
  for (const report_case& c : cases) {
    const zarn_error error{"ZARN1001", "A message.", c.offset, c.length};
    EXPECT_EQ(diagnostic_report(c.pattern, error), "ZARN1001: A message.\n" + c.lines)
        << "offset " << c.offset << " in '" << c.pattern << "'";
  }
}

TEST(DiagnosticReport, AgreesWithTryParse) {
  zarn_error error;
  ASSERT_FALSE(zarn::try_parse("ab[z-a]", &error));
  EXPECT_EQ(diagnostic_report("ab[z-a]", error),
            "ZARN1027: A range in a character set must be written lowest first. Write 'a-z'.\n"
            "  ab[z-a]\n"
            "      ^\n");
}

}  // namespace
}  // namespace velto
