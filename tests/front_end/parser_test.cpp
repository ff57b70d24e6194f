// The parser and well-formedness as compilation runs them: every refused
// pattern gets one exact diagnostic, every valid pattern an exact tree.
#include "front_end/parser.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "front_end/well_formedness.hpp"
#include "support/ast_dump.hpp"

namespace velto::detail {
namespace {

// Parse, then well-formedness when the parse passes.
std::optional<zarn_error> front_end(std::string_view pattern, ast_ptr* tree_out = nullptr) {
  // One error slot serves both stages, so the caller gets a single diagnostic whichever stage
  // refused the pattern. In the table below the two can be told apart by position: the
  // well-formedness rows expect offset 0 and length 0, while the parser rows point at a place in
  // the text.
  ast_ptr tree;
  std::optional<zarn_error> error;
  // The result is kept because it is compared with both outputs below and also decides whether the
  // second stage may run.
  const bool parsed = try_parse(pattern, tree, error);
  // A parse may end in two ways: true with a tree and no error, or false with an error and a null
  // tree. These two lines hold it to that for each pattern in both tables. They are EXPECT and not
  // ASSERT because a fatal assertion returns without a value, which does not compile in a function
  // that returns one.
  EXPECT_EQ(parsed, !error.has_value());
  EXPECT_EQ(parsed, tree != nullptr);
  // The order of the operands matters: after a failed parse the tree is null, and the short
  // circuit keeps it from being dereferenced. It also keeps the parser's diagnostic from being
  // replaced by one of the checker.
  if (parsed && !well_formedness::try_check(*tree, error)) {
    // Callers see the error and not the checker's result, so a refusal that left the slot empty
    // would pass for an accepted pattern. This expectation makes such a case fail here.
    EXPECT_TRUE(error.has_value());
  }
  // The tree is handed out even when well-formedness refused it, and it is null when the parse
  // failed. A caller must therefore look at the returned error before using the tree. Tests of
  // refused patterns leave tree_out at its default and get the error alone.
  if (tree_out) *tree_out = tree;
  return error;
}

// One row of the refusal table. The fields after the pattern are compared one by one, so a row
// fixes which diagnostic wins, where it points and how it reads once its argument is filled in.
struct refused_case {
  // A std::string and not a C string, because one pattern holds a NUL byte in its middle and needs
  // its length of 4 given explicitly. Passed on as a string_view, it reaches the parser whole, and
  // the NUL is reported at offset 2.
  std::string pattern;
  // Kept as text and not as an enumerator, so that a row also notices when a message is
  // renumbered.
  std::string code;
  // Counted in bytes from zero, whitespace included. The pattern of 1001 opening parentheses is
  // refused at offset 1000, the position of the last one. When the text ends too early the offset
  // is the length of the pattern, as in "a|", which is refused at 2.
  std::size_t offset;
  // Also in bytes: U+00E9 covers two and U+1F600 four, while a malformed sequence is reported as
  // its first byte alone, with length 1. A bound of fifteen marked zeros and a final 1 has 16
  // digits but spans 15 * 2 + 1 = 31 bytes. The length can be 0, and the span can reach past the
  // end of the pattern: "a{1," has four bytes and is refused at offset 4 with length 1. Code that
  // cuts the span out of the text has to allow for both.
  std::size_t length;
  std::string message;
};

// The table is a function-local static, so it is built on the first call and not during start-up,
// and later calls reuse it. Rows do not depend on each other and may be added in any place.
const std::vector<refused_case>& refused_cases() {
  // Several rows settle which of two possible diagnostics is given. "a*" is refused at the star,
  // but "(a*)" at its parenthesis, since the group ends where its content can no longer continue
  // and no ')' is found there. ")" alone lacks an element, whereas in "a)" the element is present
  // and the parenthesis is what has no partner. Interval counts compare by value: in "a{ 3 , 02 }"
  // 3 exceeds 2, and the span of 10 bytes runs from '{' to '}' with the spaces inside.
  static const std::vector<refused_case> cases = {
      // Quantifiers and intervals.
      {"A?{2}", "ZARN1001", 2, 1,
       "An atom may take only one quantifier. To repeat something already quantified, group it first with "
       "parentheses, as in '(A?){2}'."},
      {"a{2} ?", "ZARN1001", 5, 1,
       "An atom may take only one quantifier. To repeat something already quantified, group it first with "
       "parentheses, as in '(A?){2}'."},
      {"a{1-2}", "ZARN1002", 3, 1, "The counts of an interval are separated by ',', not '-'. Write 'A{2,5}'."},
      {"a{1,2 -}", "ZARN1002", 6, 1, "The counts of an interval are separated by ',', not '-'. Write 'A{2,5}'."},
      {"a{1,}", "ZARN1003", 4, 1, "An interval cannot be unbounded. Include both counts, as in 'A{2,5}'."},
      {"a{1,", "ZARN1003", 4, 1, "An interval cannot be unbounded. Include both counts, as in 'A{2,5}'."},
      {"a{1", "ZARN1004", 1, 1, "This interval is not closed. Add a '}'."},
      {"a{1,2,3}", "ZARN1004", 1, 1, "This interval is not closed. Add a '}'."},
      {"a{}", "ZARN1005", 2, 1, "An interval count must be one or two digits."},
      {"a{ ", "ZARN1005", 3, 1, "An interval count must be one or two digits."},
      {"a{1\t2}", "ZARN1006", 3, 1, "The digits of an interval count cannot be separated by whitespace."},
      {"a{1,2 \n3}", "ZARN1006", 5, 2, "The digits of an interval count cannot be separated by whitespace."},
      {"a{3,2}", "ZARN1007", 1, 5, "The first count of an interval cannot exceed the second."},
      {"a{ 3 , 02 }", "ZARN1007", 1, 10, "The first count of an interval cannot exceed the second."},
      {"a{123}", "ZARN1008", 2, 3, "An interval count may have at most two digits."},
      {"a{0}", "ZARN1062", 1, 3, "A fixed count of zero matches only the empty string. Write '()' instead."},
      {"a{0, 00}", "ZARN1062", 1, 7, "A fixed count of zero matches only the empty string. Write '()' instead."},
      // Groups.
      {"(a", "ZARN1009", 0, 1, "This group is not closed. Add a ')'."},
      {"x(a|b", "ZARN1009", 1, 1, "This group is not closed. Add a ')'."},
      {"(a*)", "ZARN1009", 0, 1, "This group is not closed. Add a ')'."},
      {"a)", "ZARN1057", 1, 1, "There is no group for this ')' to close. To match a parenthesis write '\\)'."},
      {"(a) )", "ZARN1057", 4, 1, "There is no group for this ')' to close. To match a parenthesis write '\\)'."},
      // Unification.
      {"a?!!", "ZARN1010", 2, 2,
       "'!!' makes the element before it optional, so that element cannot also have a '?'. Remove the preceding "
       "'?'."},
      {"a? !?", "ZARN1011", 3, 2,
       "'!?' makes the element before it optional, so that element cannot also have a '?'. Remove the preceding "
       "'?'."},
      {"\\s ! !", "ZARN1012", 4, 1, "'!!' must be written as one token. It cannot be split by whitespace."},
      {"a?!\t\t!", "ZARN1012", 3, 2, "'!!' must be written as one token. It cannot be split by whitespace."},
      {"a! ?", "ZARN1013", 2, 1, "'!?' must be written as one token. It cannot be split by whitespace."},
      {"a!", "ZARN1014", 1, 1,
       "A '!' must be followed by its rendering. Write 'x!y', 'x!!' or 'x!?'; there is no bare 'x!'."},
      {"(a! )", "ZARN1014", 2, 1,
       "A '!' must be followed by its rendering. Write 'x!y', 'x!!' or 'x!?'; there is no bare 'x!'."},
      {"a!\\Cb", "ZARN1058", 2, 2,
       "A case fold cannot begin the rendering of a '!'. Write the rendering in the case you want, or case fold "
       "the whole text unification."},
      {"a! \\cb", "ZARN1058", 3, 2,
       "A case fold cannot begin the rendering of a '!'. Write the rendering in the case you want, or case fold "
       "the whole text unification."},
      {"!a", "ZARN1035", 0, 1,
       "The '!' operator requires a left operand, the subject it unifies. To match an exclamation mark write "
       "'\\!'."},
      {"a| !", "ZARN1035", 3, 1,
       "The '!' operator requires a left operand, the subject it unifies. To match an exclamation mark write "
       "'\\!'."},
      {"a!!!", "ZARN1037", 3, 1, "'!' is reserved and cannot appear here. To match that character write '\\!'."},
      {"a!!?", "ZARN1037", 3, 1, "'?' is reserved and cannot appear here. To match that character write '\\?'."},
      // Decimal ranges.
      {"# [1-2]", "ZARN1015", 1, 1, "There should be no whitespace between '#' and '[' in a decimal range."},
      {"#1", "ZARN1016", 0, 1,
       "A '#' introduces a decimal range and must be followed by '['. To match a hash write '\\#'."},
      {"a#", "ZARN1016", 1, 1,
       "A '#' introduces a decimal range and must be followed by '['. To match a hash write '\\#'."},
      {"#[1,2]", "ZARN1017", 3, 1,
       "The bounds of a decimal range are separated by '-', not ','. Write '#[0-105]'."},
      {"#[ 1 ", "ZARN1017", 5, 1, "The bounds of a decimal range are separated by '-', not ','. Write '#[0-105]'."},
      {"#[1-2", "ZARN1018", 0, 1, "This decimal range is not closed. Add a ']'."},
      {"a#[1-2)", "ZARN1018", 1, 1, "This decimal range is not closed. Add a ']'."},
      {"#[a-2]", "ZARN1019", 2, 1, "A decimal range bound must be a run of one to fifteen digits."},
      {"#[1- ]", "ZARN1019", 5, 1, "A decimal range bound must be a run of one to fifteen digits."},
      {"#[", "ZARN1019", 2, 1, "A decimal range bound must be a run of one to fifteen digits."},
      {"#[1 2-3]", "ZARN1020", 3, 1, "The digits of a decimal range bound cannot be separated by whitespace."},
      {"#[0!\n1-3]", "ZARN1020", 4, 1, "The digits of a decimal range bound cannot be separated by whitespace."},
      {"#[1-2  3]", "ZARN1020", 5, 2, "The digits of a decimal range bound cannot be separated by whitespace."},
      {"#[10-9]", "ZARN1021", 0, 7,
       "The lower bound of a decimal range may not have more digits than the upper bound."},
      {"#[1-02]", "ZARN1022", 0, 7,
       "Where the upper bound of a decimal range has more digits than the lower, it may not have leading zeros."},
      {"#[1-0100]", "ZARN1022", 0, 9,
       "Where the upper bound of a decimal range has more digits than the lower, it may not have leading zeros."},
      {"#[ 1 - 0100 ]", "ZARN1022", 0, 13,
       "Where the upper bound of a decimal range has more digits than the lower, it may not have leading zeros."},
      {"#[5-3]", "ZARN1023", 0, 6, "The lower bound of a decimal range may not exceed the upper bound."},
      {"#[05-04]", "ZARN1023", 0, 8, "The lower bound of a decimal range may not exceed the upper bound."},
      {"#[1234567890123456-9999999999999999]", "ZARN1024", 2, 16,
       "A decimal range bound may have at most fifteen digits."},
      {"#[0!0!0!0!0!0!0!0!0!0!0!0!0!0!0!1-9]", "ZARN1024", 2, 31,
       "A decimal range bound may have at most fifteen digits."},
      {"#[1-9999999999999999]", "ZARN1024", 4, 16, "A decimal range bound may have at most fifteen digits."},
      {"#[0 !1-5]", "ZARN1053", 3, 1,
       "The '!' or '?' must immediately follow the preceding zero without any separating whitespace."},
      {"#[1!-5]", "ZARN1054", 3, 1, "Only a zero may be marked with '!' or '?'."},
      {"#[00?1?-5]", "ZARN1054", 6, 1, "Only a zero may be marked with '!' or '?'."},
      {"#[10!-20]", "ZARN1055", 3, 2,
       "Only zeros at the front of a number may be marked with '!' or '?'. The lower bound must always end with a "
       "digit without a '!' or a '?'."},
      {"#[0!-5]", "ZARN1055", 2, 2,
       "Only zeros at the front of a number may be marked with '!' or '?'. The lower bound must always end with a "
       "digit without a '!' or a '?'."},
      {"#[0?0!-55]", "ZARN1055", 4, 2,
       "Only zeros at the front of a number may be marked with '!' or '?'. The lower bound must always end with a "
       "digit without a '!' or a '?'."},
      {"#[1-2!]", "ZARN1056", 5, 1, "Only the lower bound of a decimal range may be marked with '!' or '?'."},
      {"#[1-20 ?]", "ZARN1056", 7, 1, "Only the lower bound of a decimal range may be marked with '!' or '?'."},
      // Character sets.
      {"[ab", "ZARN1025", 0, 1, "This character set is not closed. Add a ']'."},
      {"x[a - ", "ZARN1025", 1, 1, "This character set is not closed. Add a ']'."},
      {"[a-\\9]", "ZARN1026", 2, 1,
       "A range in a character set runs between two single characters. Its upper bound cannot be a block escape."},
      {"[z-a]", "ZARN1027", 2, 1, "A range in a character set must be written lowest first. Write 'a-z'."},
      {"[\\! - \\s]", "ZARN1027", 4, 1,
       "A range in a character set must be written lowest first. Write '\\s-\\!'."},
      {"[\\]-\\[]", "ZARN1027", 3, 1, "A range in a character set must be written lowest first. Write '\\[-\\]'."},
      {"[]", "ZARN1028", 0, 2, "A character set must contain at least one character. '[]' is invalid."},
      {"a[ \n ]", "ZARN1028", 1, 5, "A character set must contain at least one character. '[]' is invalid."},
      {"[\\9-a]", "ZARN1037", 3, 1, "'-' is reserved and cannot appear here. To match that character write '\\-'."},
      {"[a-]", "ZARN1037", 3, 1, "']' is reserved and cannot appear here. To match that character write '\\]'."},
      {"[a[]", "ZARN1037", 2, 1, "'[' is reserved and cannot appear here. To match that character write '\\['."},
      {"[^a]", "ZARN1061", 1, 1,
       "'^' is reserved. A zarn always matches the whole text, so there are no anchor operators. To match the "
       "character write '\\^'."},
      {"[\\C]", "ZARN1052", 1, 2,
       "'\\C' is a case fold and applies to a whole element, so it cannot appear inside a character set. Write it "
       "before the set instead."},
      {"[a-\\c]", "ZARN1052", 3, 2,
       "'\\c' is a case fold and applies to a whole element, so it cannot appear inside a character set. Write it "
       "before the set instead."},
      // Escapes.
      {"\\ a", "ZARN1029", 1, 1, "A '\\' cannot be followed by whitespace. To match a space write '\\s'."},
      {"[\\\n]", "ZARN1029", 2, 1, "A '\\' cannot be followed by whitespace. To match a space write '\\s'."},
      {"a\\", "ZARN1030", 1, 1, "A '\\' must be followed by an escape letter or a reserved character."},
      {"\\b", "ZARN1031", 0, 2,
       "'\\b' is not an escape. A backslash may be followed by one of the letters 's', '9', 'A', 'a', 'X', 'x', "
       "'C' and 'c', or by a reserved character."},
      {"[\\\"]", "ZARN1031", 1, 2,
       "'\\\"' is not an escape. A backslash may be followed by one of the letters 's', '9', 'A', 'a', 'X', 'x', "
       "'C' and 'c', or by a reserved character."},
      // Bytes.
      {"a\xC3\xA9", "ZARN1032", 1, 2,
       "U+00E9 cannot appear in a zarn. The only valid characters in a zarn are whitespace and the printable ASCII "
       "characters U+0021 to U+007E."},
      {"\xE2\x80\xAF", "ZARN1032", 0, 3,
       "U+202F cannot appear in a zarn. The only valid characters in a zarn are whitespace and the printable ASCII "
       "characters U+0021 to U+007E."},
      {"\xF0\x9F\x98\x80", "ZARN1032", 0, 4,
       "U+1F600 cannot appear in a zarn. The only valid characters in a zarn are whitespace and the printable "
       "ASCII characters U+0021 to U+007E."},
      {"\xF4\x8F\xBF\xBF", "ZARN1032", 0, 4,
       "U+10FFFF cannot appear in a zarn. The only valid characters in a zarn are whitespace and the printable "
       "ASCII characters U+0021 to U+007E."},
      {"\xFF", "ZARN1032", 0, 1,
       "byte 0xFF cannot appear in a zarn. The only valid characters in a zarn are whitespace and the printable "
       "ASCII characters U+0021 to U+007E."},
      {std::string("ab\0c", 4), "ZARN1032", 2, 1,
       "byte 0x00 cannot appear in a zarn. The only valid characters in a zarn are whitespace and the printable "
       "ASCII characters U+0021 to U+007E."},
      {"a\x7F", "ZARN1032", 1, 1,
       "byte 0x7F cannot appear in a zarn. The only valid characters in a zarn are whitespace and the printable "
       "ASCII characters U+0021 to U+007E."},
      {"\x0B", "ZARN1032", 0, 1,
       "byte 0x0B cannot appear in a zarn. The only valid characters in a zarn are whitespace and the printable "
       "ASCII characters U+0021 to U+007E."},
      {"a\xC3", "ZARN1032", 1, 1,  // truncated
       "byte 0xC3 cannot appear in a zarn. The only valid characters in a zarn are whitespace and the printable "
       "ASCII characters U+0021 to U+007E."},
      {"\xC3(", "ZARN1032", 0, 1,  // bad continuation
       "byte 0xC3 cannot appear in a zarn. The only valid characters in a zarn are whitespace and the printable "
       "ASCII characters U+0021 to U+007E."},
      {"\xC0\x80", "ZARN1032", 0, 1,  // overlong
       "byte 0xC0 cannot appear in a zarn. The only valid characters in a zarn are whitespace and the printable "
       "ASCII characters U+0021 to U+007E."},
      {"\xE0\x9F\xBF", "ZARN1032", 0, 1,  // overlong
       "byte 0xE0 cannot appear in a zarn. The only valid characters in a zarn are whitespace and the printable "
       "ASCII characters U+0021 to U+007E."},
      {"\xED\xA0\x80", "ZARN1032", 0, 1,  // surrogate
       "byte 0xED cannot appear in a zarn. The only valid characters in a zarn are whitespace and the printable "
       "ASCII characters U+0021 to U+007E."},
      {"\xF0\x8F\xBF\xBF", "ZARN1032", 0, 1,  // overlong
       "byte 0xF0 cannot appear in a zarn. The only valid characters in a zarn are whitespace and the printable "
       "ASCII characters U+0021 to U+007E."},
      {"\xF4\x90\x80\x80", "ZARN1032", 0, 1,  // above U+10FFFF
       "byte 0xF4 cannot appear in a zarn. The only valid characters in a zarn are whitespace and the printable "
       "ASCII characters U+0021 to U+007E."},
      {"\x80", "ZARN1032", 0, 1,
       "byte 0x80 cannot appear in a zarn. The only valid characters in a zarn are whitespace and the printable "
       "ASCII characters U+0021 to U+007E."},
      {"(a\xC3\xA9", "ZARN1032", 2, 2,  // bytes are checked before the syntax
       "U+00E9 cannot appear in a zarn. The only valid characters in a zarn are whitespace and the printable ASCII "
       "characters U+0021 to U+007E."},
      // Sequences, alternations and stray characters.
      {"", "ZARN1033", 0, 0, "An element is expected here, but the zarn ends."},
      {" \t\r\n", "ZARN1033", 4, 0, "An element is expected here, but the zarn ends."},
      {"a|", "ZARN1033", 2, 0, "An element is expected here, but the zarn ends."},
      {"a\\C ", "ZARN1033", 4, 0, "An element is expected here, but the zarn ends."},
      {"a||b", "ZARN1034", 2, 1,
       "An alternative must contain at least one element. To admit the empty string write '()'."},
      {"(|a)", "ZARN1034", 1, 1,
       "An alternative must contain at least one element. To admit the empty string write '()'."},
      {")", "ZARN1034", 0, 1,
       "An alternative must contain at least one element. To admit the empty string write '()'."},
      {"(\\C)", "ZARN1034", 3, 1,
       "An alternative must contain at least one element. To admit the empty string write '()'."},
      {"a*", "ZARN1059", 1, 1,
       "'*' is reserved. zarn has no unbounded repetition, so write an interval such as '{1,9}'. To match the "
       "character write '\\*'."},
      {"+", "ZARN1059", 0, 1,
       "'+' is reserved. zarn has no unbounded repetition, so write an interval such as '{1,9}'. To match the "
       "character write '\\+'."},
      {"a.", "ZARN1060", 1, 1,
       "'.' is reserved. Write the character set you mean, such as '\\X'. To match a full stop write '\\.'."},
      {"^a", "ZARN1061", 0, 1,
       "'^' is reserved. A zarn always matches the whole text, so there are no anchor operators. To match the "
       "character write '\\^'."},
      {"a $", "ZARN1061", 2, 1,
       "'$' is reserved. A zarn always matches the whole text, so there are no anchor operators. To match the "
       "character write '\\$'."},
      {"a-b", "ZARN1037", 1, 1, "'-' is reserved and cannot appear here. To match that character write '\\-'."},
      {"a]", "ZARN1037", 1, 1, "']' is reserved and cannot appear here. To match that character write '\\]'."},
      {"a}", "ZARN1037", 1, 1, "'}' is reserved and cannot appear here. To match that character write '\\}'."},
      {"a,", "ZARN1037", 1, 1, "',' is reserved and cannot appear here. To match that character write '\\,'."},
      {std::string(1001, '(') + "a" + std::string(1001, ')'), "ZARN1063", 1000, 1,
       "This zarn nests more deeply than the maximum permitted 1000 levels."},
      // Well-formedness W1.
      {"(a!b)!c", "ZARN1039", 0, 0,
       "A '!' may not nest. Neither the left operand (the subject) nor the right one (the rendering) may contain "
       "another '!'."},
      {"a!(b!c)", "ZARN1039", 0, 0,
       "A '!' may not nest. Neither the left operand (the subject) nor the right one (the rendering) may contain "
       "another '!'."},
      {"a!b!c", "ZARN1039", 0, 0,
       "A '!' may not nest. Neither the left operand (the subject) nor the right one (the rendering) may contain "
       "another '!'."},
      {"(a!!)!!", "ZARN1039", 0, 0,
       "A '!' may not nest. Neither the left operand (the subject) nor the right one (the rendering) may contain "
       "another '!'."},
      {"(#[0!1-50])!x", "ZARN1039", 0, 0,  // a marked zero unifies
       "A '!' may not nest. Neither the left operand (the subject) nor the right one (the rendering) may contain "
       "another '!'."},
      {"(\\Ca)!!", "ZARN1039", 0, 0,  // so does a folded letter
       "A '!' may not nest. Neither the left operand (the subject) nor the right one (the rendering) may contain "
       "another '!'."},
      {"[ab]!!((a!b)!c)", "ZARN1039", 0, 0,  // W1 runs over the whole tree before W2
       "A '!' may not nest. Neither the left operand (the subject) nor the right one (the rendering) may contain "
       "another '!'."},
      // Well-formedness W2.
      {"[ab]!!", "ZARN1040", 0, 0,
       "The subject of a '!!' must generate exactly one string, because it is also the rendering."},
      {"a{1,2}!!", "ZARN1040", 0, 0,
       "The subject of a '!!' must generate exactly one string, because it is also the rendering."},
      {"a!(b|c)", "ZARN1041", 0, 0, "The rendering of a '!' must generate exactly one string."},
      {"a?!b?", "ZARN1041", 0, 0, "The rendering of a '!' must generate exactly one string."},
      {"\\9!#[1-2]", "ZARN1041", 0, 0, "The rendering of a '!' must generate exactly one string."},
      {"a!()", "ZARN1042", 0, 0,
       "This element cannot be deleted, because its subject does not generate the empty string. Make the subject "
       "optional."},
      {"a!(()|())", "ZARN1042", 0, 0,
       "This element cannot be deleted, because its subject does not generate the empty string. Make the subject "
       "optional."},
      {"[ab]!x", "ZARN1043", 0, 0,
       "The rendering 'x' is not one of the strings its subject generates, so reconstituted text could not be "
       "encoded."},
      {"#[1-20]!#[021-021]", "ZARN1043", 0, 0,
       "The rendering '021' is not one of the strings its subject generates, so reconstituted text could not be "
       "encoded."},
      {"a{2}!a{3}", "ZARN1043", 0, 0,
       "The rendering 'aaa' is not one of the strings its subject generates, so reconstituted text could not be "
       "encoded."},
      {"\\9{2}!((1|1)(2|3))", "ZARN1041", 0, 0, "The rendering of a '!' must generate exactly one string."},
      {"((a{99}){20}a{20})!!", "ZARN1047", 0, 0,
       "This element generates a string longer than the maximum permitted 1999 characters."},
      {"a!((a{50}){40})", "ZARN1047", 0, 0,
       "This element generates a string longer than the maximum permitted 1999 characters."},
      {"a!(b|c|(a{50}){40})", "ZARN1047", 0, 0,  // every alternative counts before strings are compared
       "This element generates a string longer than the maximum permitted 1999 characters."},
      {"a!((a{99}){30}){1,2}", "ZARN1047", 0, 0,
       "This element generates a string longer than the maximum permitted 1999 characters."},
  };
  // The last rows turn on the strings a rendering generates, not on its shape. (()|()) yields the
  // empty string twice, which counts as one string, so the complaint is that the subject cannot be
  // empty. ((1|1)(2|3)) yields 12 and 13 and is refused as more than one. The length limit is met
  // exactly: (a{99}){20}a{20} gives 99 * 20 + 20 = 2000 characters, one too many, while the same
  // pattern ending in a{19} gives 1999 and stands among the valid ones.
  return cases;
}

// Runs each row through both stages and compares the whole diagnostic. The rows share these few
// assertions, so a failure is told apart by its trace and not by its place in the source.
TEST(FrontEnd, RefusesEachPatternWithItsDiagnostic) {
  for (const auto& c : refused_cases()) {
    SCOPED_TRACE("pattern: " + c.pattern);
    const std::optional<zarn_error> error = front_end(c.pattern);
    // Fatal, because the lines below dereference the error. It ends the whole test, so rows after
    // a wrongly accepted pattern are not tried, whereas a mismatch in the expectations below lets
    // the loop go on.
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(std::string(message_code(error->message)), c.code);
    EXPECT_EQ(error->offset, c.offset);
    EXPECT_EQ(error->length, c.length);
    // The error carries an enumerator and an argument, and the sentence is put together here. That
    // also tests the argument the parser chose: for "[\! - \s]" it has to swap the bounds and keep
    // them escaped, because the message offers '\s-\!' as the text to write.
    EXPECT_EQ(format_message(error->message, error->argument), c.message);
  }
}


struct valid_case {
  std::string pattern;
  // In the dump, the number after '@' is a node's byte offset in the pattern. A decimal bound
  // shows its value and its digit count, so 01 appears as 1/2. In a keep node, '&' stands for a
  // rendering that is the very node inside the subject; where a fold has made the two differ, as
  // in "\c (A1)!!", the rendering is written out. Parts with no text of their own still get a
  // position: the empty rendering of "a!?" is placed at 3, just after the token.
  std::string tree;  // dump with offsets
};

// Marked zeros are expanded by the digit count of the number. For "#[0!1-100]" the lower bound is
// two digits wide, so 1 to 9 take one optional zero, while 10 to 99 and 100 take none, which gives
// three alternatives. With three marked zeros before the 1, one-digit numbers take three optional
// zeros, two-digit numbers two and three-digit numbers one. An unmarked zero stays mandatory: in
// "#[00?1-999]" it precedes both the one-digit and the two-digit numbers.
TEST(FrontEnd, BuildsTheTreeOfEachValidPattern) {
  // A fold reaches to the end of its group, across '|': "ab\Ccd|ef" reads as ab followed by a
  // choice of cd or ef, and that choice sits at offset 2, where the escape is. A set is split into
  // its uncased members and one fold per letter, so "\c [A-C9]" becomes '9' and three folds. Under
  // a unification no fold nodes appear: "\C [ab]!b" widens the subject to four letters and renders
  // 'B', which avoids a nested unification. "(\Ca)!!" has the fold inside its subject and is
  // refused.
  const std::vector<valid_case> cases = {
      {"()", "()@0"},
      {"( \n )", "()@0"},
      {" a\t", "'a'@1"},
      {"ab", "seq@0('a'@0, 'b'@1)"},
      {"a | b", "alt@0('a'@0, 'b'@4)"},
      // The inner node of a group takes the position of its '('.
      {"( a b | c )", "alt@0(seq@2('a'@2, 'b'@4), 'c'@8)"},
      {"((a))", "'a'@0"},
      {"(A?){2}", "{2,2}@0(opt@0('A'@1))"},
      {"a { 1 , 2 } | b ?", "alt@0({1,2}@0('a'@0), opt@14('b'@14))"},
      {"a{02}", "{2,2}@0('a'@0)"},
      // Sets and escapes.
      {"[\\s-\\!]", "[ !]@0"},
      {" [ a - c \\9 ] ", "[0-9a-c]@1"},
      {"[\\9\\a]", "[0-9a-z]@0"},
      {"\\X\\x", "seq@0([0-9A-Z]@0, [0-9a-z]@2)"},
      {"\\s\\-\\\\\\|", "seq@0(' '@0, '-'@2, '\\'@4, '|'@6)"},
      {"[\\]\\^]", "[]^]@0"},
      // Decimal ranges.
      {"#[0-105]", "#[0/1-105/3]@0"},
      {"#[01-100]", "#[1/2-100/3]@0"},
      {"#[ 00 - 99 ]", "#[0/2-99/2]@0"},
      {"#[999999999999999-999999999999999]", "#[999999999999999/15-999999999999999/15]@0"},
      // Marked zeros become unified zeros, one alternative per digit count.
      {"#[0!1-100]", "alt@0(seq@0(keep@0(opt@0('0'@0), &), #[1/1-9/1]@0), #[10/2-99/2]@0, #[100/3-100/3]@0)"},
      {"#[00?1-999]",
       "alt@0(seq@0('0'@0, delete@0(opt@0('0'@0), ()@0), #[1/1-9/1]@0), seq@0('0'@0, #[10/2-99/2]@0), "
       "#[100/3-999/3]@0)"},
      {"x#[0!0!0!1-9999]",
       "seq@0('x'@0, alt@1(seq@1(keep@1(opt@1('0'@1), &), keep@1(opt@1('0'@1), &), keep@1(opt@1('0'@1), &), "
       "#[1/1-9/1]@1), seq@1(keep@1(opt@1('0'@1), &), keep@1(opt@1('0'@1), &), #[10/2-99/2]@1), "
       "seq@1(keep@1(opt@1('0'@1), &), #[100/3-999/3]@1), #[1000/4-9999/4]@1))"},
      {"#[ 0!1 - 20 ]", "alt@0(seq@0(keep@0(opt@0('0'@0), &), #[1/1-9/1]@0), #[10/2-20/2]@0)"},
      {"#[0?0-10]", "alt@0(seq@0(delete@0(opt@0('0'@0), ()@0), #[0/1-9/1]@0), #[10/2-10/2]@0)"},
      // Unification; x!! uses one node as its rendering and inside its subject.
      {"\\s!!", "keep@0(opt@0(' '@0), &)"},
      {"a{2} !!", "keep@0(opt@0({2,2}@0('a'@0)), &)"},
      {"(x|x)!!", "keep@0(opt@0(alt@0('x'@1, 'x'@3)), &)"},
      {"a!?", "delete@0(opt@0('a'@0), ()@3)"},
      {"a !? b", "seq@0(delete@0(opt@0('a'@0), ()@4), 'b'@5)"},
      {"[ab]!?", "delete@0(opt@0([ab]@0), ()@6)"},
      {"[ab] ! b", "replace@0([ab]@0, 'b'@7)"},
      {"[ab]!(b)", "replace@0([ab]@0, 'b'@5)"},
      {"a?!()", "replace@0(opt@0('a'@0), ()@3)"},
      {"\\9!5", "replace@0([0-9]@0, '5'@3)"},
      {"#[01-20]!#[07-07]", "replace@0(#[1/2-20/2]@0, #[7/2-7/2]@9)"},
      // Case folds: the rest of the group, offset at the first escape.
      {"\\Cab", "seq@0(fold@2([Aa]@2, 'A'@2), fold@3([Bb]@3, 'B'@3))"},
      {"ab\\Ccd|ef",
       "seq@0('a'@0, 'b'@1, alt@2(seq@4(fold@4([Cc]@4, 'C'@4), fold@5([Dd]@5, 'D'@5)), "
       "seq@7(fold@7([Ee]@7, 'E'@7), fold@8([Ff]@8, 'F'@8))))"},
      {"(x\\ca)b", "seq@0(seq@0('x'@1, fold@2([Aa]@4, 'a'@4)), 'b'@6)"},
      {"\\c [A-C9]", "alt@0('9'@3, fold@3([Aa]@3, 'a'@3), fold@3([Bb]@3, 'b'@3), fold@3([Cc]@3, 'c'@3))"},
      {"\\C [aA]", "fold@0([Aa]@3, 'A'@3)"},
      {"\\C \\c\n\\C a", "fold@0([Aa]@9, 'A'@9)"},  // only the first escape counts
      {"\\C a \\c b", "seq@0(fold@3([Aa]@3, 'A'@3), fold@5([Bb]@8, 'B'@8))"},
      {"\\C [ab]!b", "replace@0([ABab]@3, 'B'@8)"},
      {"\\c (A1)!!", "keep@0(opt@3(seq@3([Aa]@4, '1'@5)), seq@3('a'@4, '1'@5))"},
      {"\\C 1!!", "keep@0(opt@3('1'@3), &)"},
      {"\\C #[0!1-10]", "alt@0(seq@3(keep@3(opt@3('0'@3), &), #[1/1-9/1]@3), #[10/2-10/2]@3)"},
      {"\\C\n\t\\X", "alt@0([0-9]@4, fold@4([Aa]@4, 'A'@4), fold@4([Bb]@4, 'B'@4), fold@4([Cc]@4, 'C'@4), "
                     "fold@4([Dd]@4, 'D'@4), fold@4([Ee]@4, 'E'@4), fold@4([Ff]@4, 'F'@4), fold@4([Gg]@4, 'G'@4), "
                     "fold@4([Hh]@4, 'H'@4), fold@4([Ii]@4, 'I'@4), fold@4([Jj]@4, 'J'@4), fold@4([Kk]@4, 'K'@4), "
                     "fold@4([Ll]@4, 'L'@4), fold@4([Mm]@4, 'M'@4), fold@4([Nn]@4, 'N'@4), fold@4([Oo]@4, 'O'@4), "
                     "fold@4([Pp]@4, 'P'@4), fold@4([Qq]@4, 'Q'@4), fold@4([Rr]@4, 'R'@4), fold@4([Ss]@4, 'S'@4), "
                     "fold@4([Tt]@4, 'T'@4), fold@4([Uu]@4, 'U'@4), fold@4([Vv]@4, 'V'@4), fold@4([Ww]@4, 'W'@4), "
                     "fold@4([Xx]@4, 'X'@4), fold@4([Yy]@4, 'Y'@4), fold@4([Zz]@4, 'Z'@4))"},
      // A rendering of 1999 characters is still allowed.
      {"((a{99}){20}a{19})!!",
       "keep@0(opt@0(seq@0({20,20}@1({99,99}@1('a'@2)), {19,19}@12('a'@12))), &)"},
  };
  // Each row must pass both stages, so the table covers well-formedness as well as the shape of
  // the tree.
  for (const auto& c : cases) {
    SCOPED_TRACE("pattern: " + c.pattern);
    ast_ptr tree;
    // Passing the tree's address is what makes front_end hand it out; the error decides whether it
    // may be used.
    const std::optional<zarn_error> error = front_end(c.pattern, &tree);
    // Fatal, because the tree may be null when there is an error. The streamed text dereferences
    // the error, which is sound because it is evaluated when the assertion fails, and then the
    // error is present.
    ASSERT_FALSE(error.has_value()) << message_code(error->message) << " at " << error->offset;
    // A single string comparison covers node kinds, the order of children and their offsets. The
    // flag asks for the offsets, and without them no row would match. A change in the notation of
    // dump affects the whole table, even if the parser stays as it is.
    EXPECT_EQ(dump(*tree, true), c.tree);
  }
}

}  // namespace
}  // namespace velto::detail
