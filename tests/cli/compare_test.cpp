// zarn compare end to end: the printed relationships, the first divergent
// value with both texts, standard patterns on either side, the budget and
// the exit statuses a script gates on.
#include <velto/zarn.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_runner.hpp"

namespace velto::detail {
namespace {

// Builds the whole standard output expected from zarn compare: three relationship lines, then the
// tail, which comes from divergent() or agreeing() and ends with its own line feed. The tests
// compare the output exactly, so the padding counts too; it puts the relationships in the column
// where the tail's value starts.
std::string report(const char* accepted, const char* encoding, const char* canonical, const std::string& tail) {
  return std::string("accepted text:         ") + accepted + "\nencoding:              " + encoding +
         "\ncanonical forms:       " + canonical + "\n" + tail;
}

// The quotes keep an empty text or a space visible; both texts are decoded from the same value,
// one by each pattern.
std::string divergent(std::uint64_t value, const std::string& left, const std::string& right) {
  return "first divergent value: " + std::to_string(value) + "\n  left decodes:        '" + left +
         "'\n  right decodes:       '" + right + "'\n";
}

// shared is the smaller of the two value counts: [ab] has 2 values and [abc] has 3, so the
// agreement covers 1 to 2 and says nothing about value 3.
std::string agreeing(std::uint64_t shared) {
  return "first divergent value: none (both decode 1 to " + std::to_string(shared) + " alike)\n";
}

TEST(CliCompare, PrintsTheRelationshipsAndGatesOnTheEncoding) {
  // The encoding line decides the status: 0 for equal or subset_of, 1 for superset_of or
  // incomparable, 3 when the budget runs out first. The other two lines do not change it: [bc]
  // against [abc] is a subset in accepted text and still exits with 1.
  struct compare_case {
    std::vector<std::string> arguments;
    int status;
    std::string out;
  };
  const std::string nl = "\\9\\9\\9\\9 \\s!! \\A\\A";
  // Values number the texts from 1, so [ab] gives a=1, b=2 and [abc] keeps both and adds c=3: a
  // subset. [bc] gives b=1 where [abc] has a=1, so those encodings are incomparable. The
  // no-separator row has equal encodings but writes value 1 differently, so it reports a divergent
  // value and still exits with 0. 6760000 is 10^4 * 26^2, four digits and two letters.
  const std::vector<compare_case> cases = {
      {{"[ab]", "[ab]"}, 0, report("equal", "equal", "equal", agreeing(2))},
      {{"[ab]", "[abc]"}, 0, report("subset_of", "subset_of", "subset_of", agreeing(2))},
      {{"[abc]", "[ab]"}, 1, report("superset_of", "superset_of", "superset_of", agreeing(2))},
      {{"[bc]", "[abc]"}, 1, report("subset_of", "incomparable", "subset_of", divergent(1, "b", "a"))},
      {{"[ab]", "[bc]"}, 1, report("incomparable", "incomparable", "incomparable", divergent(1, "a", "b"))},
      {{"[ab]", "[abc]", "--budget", "1"},
       3,
       report("subset_of", "undecided (budget 1 exhausted)", "subset_of", agreeing(2))},
      {{"--left-standard", "nl-postcode", "\\9\\9\\9\\9 \\s \\A\\A"},
       1,
       report("superset_of", "superset_of", "equal", agreeing(6760000))},
      {{nl, "--right-standard", "nl-postcode:no-separator"},
       0,
       report("equal", "equal", "incomparable", divergent(1, "0000 AA", "0000AA"))},
      // The README's examples.
      {{"--left-standard", "nl-postcode", "--right-standard", "nl-postcode:hyphen-tolerant"},
       0,
       report("subset_of", "subset_of", "equal", agreeing(6760000))},
      {{"--left-standard", "nl-postcode", "\\9\\9\\9\\9 \\s!! \\A\\A | \\9\\9\\9\\9 \\s!! \\A\\9"},
       1,
       report("subset_of", "incomparable", "subset_of", divergent(1, "0000 AA", "0000 A0"))},
      {{"--right-standard", "nl-postcode", "--left-standard", "nl-postcode"},
       0,
       report("equal", "equal", "equal", agreeing(6760000))},
  };
  for (const compare_case& c : cases) {
    std::string name;
    for (const std::string& a : c.arguments) name += " " + a;
    SCOPED_TRACE(name);
    std::vector<std::string> arguments{"compare"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const tool_result result = run_tool(arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.out);
    // Statuses 1 and 3 are answers, not errors, so standard error stays empty.
    EXPECT_EQ(result.err, "");
  }
}

TEST(CliCompare, AgreesWithTheClassOnTheStandardPatterns) {
  const auto& table = zarn::all_standard_zarns();
  for (const auto& left : table)
    for (const auto& right : table) {
      // Variants are paired within one id, in both orders and with themselves.
      if (left.id != right.id) continue;
      const std::string left_name = std::string(left.id) + ":" + std::string(left.variant);
      const std::string right_name = std::string(right.id) + ":" + std::string(right.variant);
      SCOPED_TRACE(left_name + " against " + right_name);
      const zarn l = zarn::parse(left.pattern);
      const zarn r = zarn::parse(right.pattern);
      const zarn_comparison c = zarn::compare(l, r);
      const tool_result result =
          run_tool({"compare", "--left-standard", left_name, "--right-standard", right_name});
      // Indexed by the cast enumerator, so the order must follow set_relationship.
      const char* names[] = {"incomparable", "equal", "subset_of", "superset_of"};
      const std::uint64_t v = zarn::first_divergent_value(l, r);
      // 0 can mean no divergence because values start at 1; the agreement then covers the smaller
      // of the two ranges.
      const std::string tail =
          v == 0 ? agreeing(std::min(l.max_encoded_value(), r.max_encoded_value())) : divergent(v, l.decode(v), r.decode(v));
      EXPECT_EQ(result.out, report(names[static_cast<int>(c.accepted_text)], names[static_cast<int>(c.encoding)],
                                   names[static_cast<int>(c.canonical_forms)], tail));
      const bool kept = c.encoding == set_relationship::equal || c.encoding == set_relationship::subset_of;
      EXPECT_EQ(result.status, kept ? 0 : 1);
    }
}

TEST(CliCompare, BadArgumentsAndRefusedPatterns) {
  struct failure_case {
    std::vector<std::string> arguments;
    std::string err;
  };
  // 2147483648 is one past the greatest budget. With --left-standard given the left side is taken,
  // so a is the right pattern and b is one too many. A refused pattern shows its diagnostic
  // instead of the help hint.
  const std::vector<failure_case> cases = {
      {{"compare", "[ab]"}, "zarn: Two patterns are required, a left and a right.\nRun 'zarn compare --help' for usage.\n"},
      {{"compare", "--left-standard", "nl-postcode", "a", "b"},
       "zarn: Two patterns are compared; there are more.\nRun 'zarn compare --help' for usage.\n"},
      {{"compare", "a", "b", "--budget", "-1"},
       "zarn: --budget takes a decimal number from 0 to 2147483647, not '-1'.\nRun 'zarn compare --help' for usage.\n"},
      {{"compare", "a", "b", "--budget", "2147483648"},
       "zarn: --budget takes a decimal number from 0 to 2147483647, not '2147483648'.\nRun 'zarn compare --help' for "
       "usage.\n"},
      {{"compare", "a", "--right-standard", "nowhere"},
       "zarn: There is no standard zarn 'nowhere'. The standard zarns are uk-postcode, eircode, nl-postcode and "
       "flight-designator.\nRun 'zarn compare --help' for usage.\n"},
      {{"compare", "a", "["},
       "zarn: the right pattern is refused.\nZARN1025: This character set is not closed. Add a ']'.\n  [\n  ^\n"},
  };
  for (const failure_case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    const tool_result result = run_tool(c.arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
  }
}

TEST(CliCompare, HelpDocumentsTheExitStatus) {
  const tool_result result = run_tool({"compare", "--help"});
  EXPECT_EQ(result.status, 0);
  // Searches for phrases, so the rest of the help may be reworded.
  EXPECT_NE(result.out.find("Exit status: 0 when the encodings are equal or the left's is a subset"),
            std::string::npos);
  EXPECT_NE(result.out.find("3 when the encodings are undecided"), std::string::npos);
}

}  // namespace
}  // namespace velto::detail
