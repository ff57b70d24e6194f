// zarn standard end to end: the listing in both layouts and the lookup of
// one pattern.
#include <velto/zarn.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tool_runner.hpp"

namespace velto::detail {
namespace {

// Empty parts inside the text are kept, but a separator at the end adds none and an empty text
// gives no parts: "a\n\nb\n" gives a, an empty part and b. Empty notes therefore expect no line in
// the readable list.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

TEST(CliStandard, TsvListsEveryRowWithAHeader) {
  const tool_result result = run_tool({"standard", "--tsv"});
  EXPECT_EQ(result.status, 0);
  std::string expected = "id\tvariant\tpattern\tnotes\n";
  for (const auto& entry : zarn::all_standard_zarns()) {
    std::string notes(entry.notes);
    // A line feed inside the notes would split the row; a space keeps one line per entry.
    std::replace(notes.begin(), notes.end(), '\n', ' ');
    expected += std::string(entry.id) + "\t" + std::string(entry.variant) + "\t" + std::string(entry.pattern) + "\t" +
                notes + "\n";
  }
  EXPECT_EQ(result.out, expected);
}

TEST(CliStandard, ReadableListAlignsThePatternsAndShowsTheNotesUnderThem) {
  const tool_result result = run_tool({"standard"});
  EXPECT_EQ(result.status, 0);
  const std::vector<std::string> lines = split(result.out, '\n');
  const auto& table = zarn::all_standard_zarns();
  // npos stands for no row seen yet; the first entry sets the column and the later ones must match
  // it.
  std::size_t pattern_column = std::string::npos;
  for (const auto& entry : table) {
    SCOPED_TRACE(std::string(entry.id) + ":" + std::string(entry.variant));
    // rfind with position 0 tests for a prefix. The spaces after the id and around the variant
    // keep either from matching as part of a longer name.
    const auto row = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.rfind(std::string(entry.id) + " ", 0) == 0 &&
             line.find(" " + std::string(entry.variant) + " ") != std::string::npos;
    });
    ASSERT_NE(row, lines.end());
    // The pattern ends its row, so its column is the row's length less the pattern's: 40
    // characters with a pattern of 15 put it at 25.
    const std::size_t column = row->size() - entry.pattern.size();
    EXPECT_EQ(row->substr(column), entry.pattern);
    if (pattern_column == std::string::npos) pattern_column = column;
    EXPECT_EQ(column, pattern_column);
    // The notes follow, one line each, starting in the pattern's column.
    auto line = row + 1;
    for (const auto& note : split(std::string(entry.notes), '\n')) {
      // Stops the test before line is read past the last one.
      ASSERT_NE(line, lines.end());
      EXPECT_EQ(*line, std::string(pattern_column, ' ') + note);
      ++line;
    }
  }
}

TEST(CliStandard, LookupPrintsOnePatternOrTheLibrarysMessage) {
  const auto& table = zarn::all_standard_zarns();
  struct lookup_case {
    std::string name;
    int status;
    std::string out;
    std::string err;
  };
  const std::string ids = "The standard zarns are uk-postcode, eircode, nl-postcode and flight-designator.";
  // The indices 3, 4 and 9 tie these rows to the order of the library's table. An empty variant
  // means the default and case is ignored, but a trailing space is not trimmed. Name and variant
  // part at the first colon, so eircode:default:x asks for the variant default:x.
  const std::vector<lookup_case> cases = {
      {"eircode", 0, std::string(table[3].pattern) + "\n", ""},
      {"eircode:", 0, std::string(table[3].pattern) + "\n", ""},
      {"EIRCODE:No-Separator", 0, std::string(table[4].pattern) + "\n", ""},
      {"flight-designator:strict", 0, std::string(table[9].pattern) + "\n", ""},
      {"x", 2, "", "zarn: There is no standard zarn 'x'. " + ids + "\n"},
      {"nl-postcode ", 2, "", "zarn: There is no standard zarn 'nl-postcode '. " + ids + "\n"},
      {"nl-postcode:x", 2, "",
       "zarn: The standard zarn 'nl-postcode' has no variant 'x'. Its variants are default, no-separator and "
       "hyphen-tolerant.\n"},
      {"eircode:default:x", 2, "",
       "zarn: The standard zarn 'eircode' has no variant 'default:x'. Its variants are default and no-separator.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const tool_result result = run_tool({"standard", c.name});
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.out);
    // The rows leave out the help hint; it is added here where an error is expected.
    EXPECT_EQ(result.err, c.err.empty() ? "" : c.err + "Run 'zarn standard --help' for usage.\n");
  }
}

TEST(CliStandard, AnUnknownStandardPatternIsABadArgumentForEveryCommand) {
  for (const std::string command : {"check", "accepts", "encode", "canonical", "decode"}) {
    // Standard input holds a text to work on, yet the output must stay empty.
    const tool_result result = run_tool({command, "--standard", "uk-postcode:strict"}, "B1 1AA\n");
    EXPECT_EQ(result.status, 2) << command;
    EXPECT_EQ(result.out, "") << command;
    // Only the start is compared, so one expectation serves the five commands whatever follows it.
    EXPECT_EQ(result.err.rfind("zarn: The standard zarn 'uk-postcode' has no variant 'strict'.", 0), 0u)
        << result.err;
  }
}

}  // namespace
}  // namespace velto::detail
