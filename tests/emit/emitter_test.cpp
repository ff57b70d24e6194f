// The emitter framework: argument checks in their order, the shared helpers,
// the line writer, the numbered models and the splitting of large machines.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <utility>
#include <optional>
#include <stdexcept>
#include <string>

#include <velto/zarn.hpp>

#include "compile/compilation.hpp"
#include "compile/compiler.hpp"
#include "emit/c_emitter.hpp"
#include "emit/code_writer.hpp"
#include "emit/emit_context.hpp"
#include "emit/emitter.hpp"

namespace velto::detail {
namespace {

using velto::output_language;
using velto::zarn;
using velto::zarn_value_type;

// Drives the emitter from the outside in and from the inside out. The outer tests parse a pattern,
// ask for code in one of four languages, and compare the text or the refusal with what is
// expected. The inner ones skip that path: they call the shared helpers through a minimal emitter,
// write straight into a string through the line writer, or build an emit context from a compiled
// pattern and read its numbered states. The tests share no mutable state, so their order does not
// matter.
std::unique_ptr<compilation> compile(const std::string& pattern) {
  std::unique_ptr<compilation> result;
  std::optional<zarn_error> error;
  // A pattern that does not compile throws with its own text as the message, so a failing test
  // names the pattern at fault.
  if (!compiler::try_compile(pattern, result, error)) throw std::invalid_argument(pattern);
  return result;
}

// The base's own behaviour, with conditions spelled as the C family does.
class plain_emitter final : public emitter {
 public:
  plain_emitter() : emitter(std::nullopt, std::nullopt) {}
  // Empty because the tests use this class for helpers such as grouped and set_condition, which
  // need an instance but no fragment.
  void emit_fragment(emit_context&) const override {}
  std::string function_head(std::string_view name, std::string_view) const override {
    return "fn " + std::string(name);
  }
  // Nothing is escaped, which is enough for the plain digits and letters the condition tests pass
  // in. A test with a quote or a backslash would need more here.
  std::string character_literal(char c) const override { return std::string("'") + c + "'"; }
};

// Takes the language, value type and layout as plain integers so that numbers outside the enums
// can reach emit. The result is the message of the invalid_argument, or "(accepted)" when emit
// returns; an exception of another type escapes and fails the test.
std::string refusal(const zarn& z, int language, const std::string& name, int value_type, int layout = 0) {
  try {
    z.emit(static_cast<output_language>(language), name, static_cast<zarn_value_type>(value_type), "", "\n", "\t",
           static_cast<emit_layout>(layout));
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return "(accepted)";
}

TEST(Emitter, RefusalsComeInTheirOrder) {
  // Three digits give 10 * 10 * 10 values, too many for value types 0 and 1, which hold 127 and
  // 255, but within the 32767 of type 2.
  const zarn z = zarn::parse("\\9\\9\\9");  // 1000 values
  const struct {
    int language;
    const char* name;
    int value_type;
    const char* message;
  } cases[] = {
      {4, "9lives", 9, "The language is not an output language."},
      {255, "", 7, "The language is not an output language."},
      {2, "9lives", 9, "'9lives' is not an ASCII identifier: it starts with '9'."},
      {3, "1x", 7, "'1x' is not an ASCII identifier: it starts with '1'."},
      {2, "a-b", 7, "'a-b' is not an ASCII identifier: it contains '-'."},
      {2, "a b", 7, "'a b' is not an ASCII identifier: it contains ' '."},
      {2, "ok", 8, "The value type is not one of the zarn value types."},
      {3, "ok", 1, "This zarn encodes 1000 values, which does not fit the value type."},
      {2, "", 0, "This zarn encodes 1000 values, which does not fit the value type."},
      {0, "ok", 1, "This zarn encodes 1000 values, which does not fit the value type."},
      {1, "a-b", 7, "'a-b' is not an ASCII identifier: it contains '-'."},
      {0, "ok", 7, "(accepted)"},
      {1, "", 4, "(accepted)"},
      {2, "_x1", 2, "(accepted)"},
      {3, "", 3, "(accepted)"},
  };
  // Rows with several bad arguments fix the order: language, then name, then whether the value
  // type exists, then whether the values fit it. For example, "9lives" with type 9 must report the
  // name. An empty name is accepted by emit, although try_validate_identifier refuses one.
  for (const auto& c : cases)
    EXPECT_EQ(refusal(z, c.language, c.name, c.value_type), c.message) << c.language << " " << c.name;
}

TEST(Emitter, LayoutsAreCheckedRightAfterTheLanguage) {
  const zarn z = zarn::parse("\\9\\9\\9");  // 1000 values
  const std::string layout = "The layout is not one of the layouts of generated code.";
  // Both the language and the layout are out of range here, and the language must win.
  EXPECT_EQ(refusal(z, 4, "ok", 7, 2), "The language is not an output language.");
  // The name and the value type are bad as well, yet the layout is reported, which places its
  // check before theirs.
  EXPECT_EQ(refusal(z, 2, "9lives", 9, 2), layout);
  EXPECT_EQ(refusal(z, 0, "ok", 1, 255), layout);
  // A valid tables layout must leave the later checks as they were: the name and the capacity are
  // still refused with the same messages in all four languages.
  for (int language = 0; language < 4; ++language) {
    EXPECT_EQ(refusal(z, language, "ok", 7, 1), "(accepted)");
    EXPECT_EQ(refusal(z, language, "a-b", 7, 1), "'a-b' is not an ASCII identifier: it contains '-'.");
    EXPECT_EQ(refusal(z, language, "ok", 1, 1), "This zarn encodes 1000 values, which does not fit the value type.");
    // The six-argument form writes the switch layout.
    EXPECT_EQ(z.emit(static_cast<output_language>(language), "n", zarn_value_type::uint16, "", "\n", "\t"),
              z.emit(static_cast<output_language>(language), "n", zarn_value_type::uint16, "", "\n", "\t",
                     emit_layout::switch_));
  }
}

TEST(Emitter, TablesLayoutOfTheOneDigitPatternByteForByte) {
  const zarn digit = zarn::parse("\\9");
  const std::pair<output_language, const char*> goldens[] = {{output_language::c, "digit_uint8_tables.h"},
                                                             {output_language::cpp, "digit_uint8_tables.hpp"},
                                                             {output_language::csharp, "digit_uint8_tables.cs"},
                                                             {output_language::javascript, "digit_uint8_tables.js"}};
  for (const auto& [language, file] : goldens) {
    // Binary mode keeps the line ends as they are on disk, since the comparison is byte for byte.
    // A golden file that cannot be opened leaves the expected text empty, so the comparison fails
    // instead of being skipped.
    std::ifstream in(std::string(ZARN_SOURCE_DIR) + "/tests/emit/golden/" + file, std::ios::binary);
    std::ostringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(digit.emit(language, "Digit", zarn_value_type::uint8, "", "\n", "\t", emit_layout::tables),
              golden.str())
        << file;
  }
}

TEST(Emitter, TablesKeepThePublicSurfaceOfTheSwitchLayout) {
  // Every line of documentation and every public signature of the switch
  // layout stands in the tables layout too, in every language.
  const zarn z = zarn::parse("\\A\\9 \\s!! \\9\\A");
  // The empty margin matters below: the tests for public heads look at the very start of a line,
  // so an indented margin would make them match nothing.
  for (int language = 0; language < 4; ++language) {
    const auto l = static_cast<output_language>(language);
    const std::string switched = z.emit(l, "Pc", zarn_value_type::uint32, "", "\n", "  ");
    const std::string tables = z.emit(l, "Pc", zarn_value_type::uint32, "", "\n", "  ", emit_layout::tables);
    std::istringstream lines(switched);
    for (std::string line; std::getline(lines, line);) {
      // rfind with position 0 can match at the start of the line alone, so it serves as a
      // starts-with test.
      const bool documents = line.find("///") != std::string::npos || line.find("/**") != std::string::npos ||
                             line.rfind(" * ", 0) == 0;
      // The prefixes cover the four languages: "public " for C#, "static inline " for C, "inline "
      // for C++, and the last two for JavaScript, where the name "Pc" begins in lower case.
      const bool public_head = line.rfind("public ", 0) == 0 || line.rfind("static inline ", 0) == 0 ||
                               line.rfind("inline ", 0) == 0 || line.rfind("function pc", 0) == 0 ||
                               line.rfind("const pc", 0) == 0;
      // The steppers and what documents them are the switch layout's own.
      bool private_helper = false;
      // Pieces such as "ccepting" and "inish" leave out the first letter so that they match in
      // either case. The exclusion is needed for C++ above all, where the steppers are declared
      // inline just as the public functions are.
      for (const char* piece : {"Step", "_step", "ccepting", "inish", "step of", "steppers", "transition", "input may",
                                "Rank", "_rank", "rank of"})
        private_helper = private_helper || line.find(piece) != std::string::npos;
      if ((documents || public_head) && !private_helper) {
        // This is a substring search over the whole text, so it proves that the line is present
        // but not where it stands or how often.
        EXPECT_NE(tables.find(line), std::string::npos) << language << ": " << line;
      }
    }
  }
}

TEST(Emitter, ValueTypesHoldUpToTheirCapacity) {
  // Two choices in eight places give 2^8 = 256 values. Encoded values start at 1 because zero
  // marks invalid text, so the largest is 256, one more than the 255 an unsigned byte holds.
  const zarn z256 = zarn::parse("[ab]{8}");
  EXPECT_EQ(refusal(z256, 2, "x", 1), "This zarn encodes 256 values, which does not fit the value type.");
  EXPECT_EQ(refusal(z256, 2, "x", 0), "This zarn encodes 256 values, which does not fit the value type.");
  EXPECT_EQ(refusal(z256, 2, "x", 2), "(accepted)");
  // A count equal to the capacity still fits: 255 values in type 1, and 127 in type 0 on the next
  // line. One more, 128, is refused.
  EXPECT_EQ(refusal(zarn::parse("#[1-255]"), 2, "x", 1), "(accepted)");
  EXPECT_EQ(refusal(zarn::parse("#[1-127]"), 2, "x", 0), "(accepted)");
  EXPECT_EQ(refusal(zarn::parse("#[1-128]"), 2, "x", 0),
            "This zarn encodes 128 values, which does not fit the value type.");
  const std::uint64_t capacities[] = {127, 255, 32767, 65535, 2147483647, 4294967295ULL, 9223372036854775807ULL,
                                      18446744073709551615ULL};
  // The index doubles as the enum's number, which ties the raw value types used in the refusal
  // tests to their limits: signed then unsigned, from 8 to 64 bits.
  for (int t = 0; t < 8; ++t) EXPECT_EQ(emitter::capacity(static_cast<zarn_value_type>(t)), capacities[t]);
}

TEST(Emitter, IdentifierValidation) {
  // Starts out non-empty to show that a successful validation clears the message instead of
  // leaving the old one.
  std::string message = "stale";
  EXPECT_TRUE(emitter::try_validate_identifier("_x1", message));
  EXPECT_EQ(message, "");
  EXPECT_FALSE(emitter::try_validate_identifier("", message));
  EXPECT_EQ(message, "The name must not be empty.");
  // The name ends in a two-byte UTF-8 character. Validation goes byte by byte, so the message
  // quotes the first byte, C3, alone.
  EXPECT_FALSE(emitter::try_validate_identifier("x\xC3\xA9", message));
  EXPECT_EQ(message, "'x\xC3\xA9' is not an ASCII identifier: it contains '\xC3'.");
}

TEST(Emitter, DigitGrouping) {
  const plain_emitter base;
  EXPECT_EQ(base.grouped(0), "0");
  EXPECT_EQ(base.grouped(1234), "1234");
  // Grouping starts at five digits: 9999 stays whole while 10000 becomes 10_000. Groups of three
  // are counted from the right.
  EXPECT_EQ(base.grouped(9999), "9999");
  EXPECT_EQ(base.grouped(10000), "10_000");
  EXPECT_EQ(base.grouped(123456), "123_456");
  EXPECT_EQ(base.grouped(1234567), "1_234_567");
  EXPECT_EQ(base.grouped(18446744073709551615ULL), "18_446_744_073_709_551_615");
  // The C emitter overrides the grouping: it writes 12345 unbroken where the base would write
  // 12_345.
  EXPECT_EQ(c_emitter::instance().grouped(12345), "12345");
}

TEST(Emitter, RunsAndSetConditions) {
  const plain_emitter base;
  const auto digits_and_a = all_digits.union_with(ascii_char_set::single('A'));
  // A range gets parentheses when it is joined to another term with ||; alone, as on the next
  // line, it goes without. The terms follow character order, digits before 'A'.
  EXPECT_EQ(base.set_condition(digits_and_a), "(c >= '0' && c <= '9') || c == 'A'");
  EXPECT_EQ(base.set_condition(all_digits), "c >= '0' && c <= '9'");
  EXPECT_EQ(base.set_condition(ascii_char_set::single('x')), "c == 'x'");
  // An empty set gives an empty condition, so a caller must not place the result inside an if
  // unchecked.
  EXPECT_EQ(base.set_condition(ascii_char_set()), "");
  // The missing 'd' splits a to c from e, and a lone character forms a run whose first and last
  // are equal. 7F is the top of the ASCII range, where a scan for the end of a run could step too
  // far.
  const auto runs = emitter::get_runs(ascii_char_set::character_range('a', 'c').union_with(
      ascii_char_set::single('e').union_with(ascii_char_set::single('\x7F'))));
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(std::string() + runs[0].first + runs[0].last, "ac");
  EXPECT_EQ(std::string() + runs[1].first + runs[1].last, "ee");
  EXPECT_EQ(runs[2].first, '\x7F');
  // Each control character becomes one space, including the line break, which would otherwise
  // carry the text out of a one-line comment.
  EXPECT_EQ(emitter::comment_text("a\tb\nc\x01"), "a b c ");
}

TEST(CodeWriter, MarginIndentAndBlocks) {
  std::string out;
  code_writer w(out, "  ", "\t", std::string("{"), std::string("}"), "\r\n");
  w.line("f()");
  w.open_block();
  w.line("x;");
  w.line();
  w.close_block();
  // The blank line carries neither margin nor indent, and the block lines stand at the outer level
  // while the content moves in by one tab.
  EXPECT_EQ(out, "  f()\r\n  {\r\n  \tx;\r\n\r\n  }\r\n");
  std::string bare;
  code_writer v(bare, "", "  ", std::nullopt, std::nullopt, "\n");
  // Without block lines, opening and closing a block changes the indent and writes nothing.
  v.open_block();
  v.line("y");
  v.close_block();
  EXPECT_EQ(bare, "  y\n");
}

TEST(CodeWriter, BracesFollowTheBlockLines) {
  // With block lines each brace has a line of its own; without them the
  // opening brace ends the head and the closing one stands alone.
  std::string own;
  code_writer w(own, "", "\t", std::string("{"), std::string("}"), "\n");
  w.open("if (x)");
  w.line("y;");
  w.close();
  EXPECT_EQ(own, "if (x)\n{\n\ty;\n}\n");
  std::string ends;
  // Here open and close still write braces although both block lines are absent, unlike open_block
  // and close_block.
  code_writer v(ends, "", "\t", std::nullopt, std::nullopt, "\n");
  v.open("if (x)");
  v.line("y;");
  v.close();
  EXPECT_EQ(ends, "if (x) {\n\ty;\n}\n");
}

TEST(EmitContext, CountedModelsAreNumberedBreadthFirst) {
  const auto c = compile("a|b\\9");
  std::string out;
  code_writer w(out, "", "\t", std::nullopt, std::nullopt, "\n");
  const emit_context context(*c, "", zarn_value_type::uint64, w);
  EXPECT_FALSE(context.has_canonicaliser);
  EXPECT_EQ(context.depth, 0);
  EXPECT_EQ(context.max_length, 2);
  // The eleven strings need three states: the start, the shared end, and the one after b. The end
  // is numbered 1 because the arc for a reaches it first.
  ASSERT_EQ(context.canonical_states.size(), 3u);
  const auto& start = context.canonical_states[0];
  EXPECT_FALSE(start.accepting);
  ASSERT_EQ(start.arcs.size(), 2u);
  EXPECT_EQ(start.arcs[0].target, 1);
  EXPECT_EQ(start.arcs[0].count, 1u);
  EXPECT_EQ(start.arcs[0].offset, 0u);
  EXPECT_EQ(start.arcs[1].target, 2);
  EXPECT_EQ(start.arcs[1].count, 10u);
  // The offset counts the values that come before this arc. The string a takes the first, so b3
  // skips 1 + 3 = 4 values and encodes to 5.
  EXPECT_EQ(start.arcs[1].offset, 1u);
  EXPECT_TRUE(context.canonical_states[1].accepting);
  EXPECT_TRUE(context.canonical_states[1].arcs.empty());
  // The digit after b leads back to state 1, so both alternatives share one accepting state.
  EXPECT_EQ(context.canonical_states[2].arcs[0].target, 1);
  EXPECT_EQ(context.states.size(), 3u);
  EXPECT_TRUE(context.tx_states.empty());
}

TEST(EmitContext, AcceptingStatesOffsetTheirArcsByOne) {
  const auto c = compile("a[bc]?");
  std::string out;
  code_writer w(out, "", "\t", std::nullopt, std::nullopt, "\n");
  const emit_context context(*c, "", zarn_value_type::uint64, w);
  const auto& after_a = context.canonical_states[1];
  EXPECT_TRUE(after_a.accepting);
  ASSERT_EQ(after_a.arcs.size(), 1u);
  // Stopping here is itself a value and comes first: a is 1, ab is 2 and ac is 3. Without the
  // offset, ab would share the value of a.
  EXPECT_EQ(after_a.arcs[0].offset, 1u);
  EXPECT_EQ(after_a.arcs[0].count, 1u);
}

TEST(EmitContext, UnifyingPatternsHaveUncountedAcceptorsAndMachines) {
  const auto c = compile("\\9 \\s!! \\A");
  std::string out;
  code_writer w(out, "", "\t", std::nullopt, std::nullopt, "\n");
  const emit_context context(*c, "n", zarn_value_type::uint64, w);
  EXPECT_TRUE(context.has_canonicaliser);
  EXPECT_FALSE(context.tx_states.empty());
  // Empty text does not match this pattern, so the machine has no output for input that ends in
  // its start state.
  EXPECT_FALSE(context.tx_states[0].end_output.has_value());
  for (const auto& s : context.states)
    for (const auto& arc : s.arcs) {
      // With a canonicaliser, the values are counted on the canonical states, so the acceptor's
      // arcs carry zero. That leaves an offset of at most the one an accepting state adds.
      EXPECT_EQ(arc.count, 0u);
      EXPECT_LE(arc.offset, 1u);
    }
  // The count belongs to one character of the arc, not to all ten digits: after any digit, 26
  // strings remain.
  EXPECT_EQ(context.canonical_states[0].arcs[0].count, 26u);
}

// The number of lines of the text that contain the piece.
int lines_with(const std::string& text, const std::string& piece) {
  int n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

TEST(Emitter, MachinesAbove250StatesAreSplitIntoChunks) {
  // a{99}b{99}c{n}: 199 + n states from the start to the end.
  const std::string c250 = zarn::parse("a{99}b{99}c{51}").emit(output_language::c, "", zarn_value_type::uint8, "",
                                                                "\n", "\t");
  EXPECT_EQ(lines_with(c250, "accept_step0"), 0);
  EXPECT_NE(c250.find("\t\tcase 249:\n"), std::string::npos);

  // One more character adds state 250, which goes alone into a second chunk behind a dispatcher.
  const std::string c251 = zarn::parse("a{99}b{99}c{52}").emit(output_language::c, "", zarn_value_type::uint8, "",
                                                                "\n", "\t");
  EXPECT_NE(c251.find("static int accept_step(int state, int c)\n"
                      "{\n"
                      "\tif (state < 250) { return accept_step0(state, c); }\n"
                      "\n"
                      "\treturn accept_step1(state, c);\n"
                      "}\n"
                      "\n"
                      "static int accept_step0(int state, int c)\n"),
            std::string::npos);
  // The dispatcher calls the chunks before they are defined, so each needs a prototype.
  EXPECT_NE(c251.find("static int accept_step1(int state, int c);\n"), std::string::npos);
  // State 250 is the end and has no arcs, so this chunk does not read c; the cast to void keeps
  // compilers from warning about an unused parameter.
  EXPECT_NE(c251.find("static int accept_step1(int state, int c)\n{\n\t(void)c;\n\n"
                      "\tswitch (state)\n\t{\n\t\tcase 250:\n"),
            std::string::npos);

  // The lengths add up to 6 * 99 + 5 = 599, so there are 600 states in three chunks: 0 to 249, 250
  // to 499 and 500 to 599.
  const std::string c600 = zarn::parse("a{99}b{99}c{99}a{99}b{99}c{99}d{5}").emit(
      output_language::cpp, "P", zarn_value_type::uint8, "", "\n", "\t");
  EXPECT_NE(c600.find("\tif (state < 250) { return p_accept_step0(state, c); }\n"
                      "\tif (state < 500) { return p_accept_step1(state, c); }\n"
                      "\n"
                      "\treturn p_accept_step2(state, c);\n"),
            std::string::npos);
  // The piece stops before the chunk number so that it matches the dispatcher as well as its three
  // chunks.
  EXPECT_EQ(lines_with(c600, "inline int p_accept_step"), 8);  // four prototypes, four definitions
}

TEST(Emitter, MarginsAndLineEndsReachEveryLine) {
  const std::string out = zarn::parse("\\9 \\s!! \\A").emit(output_language::c, "n", zarn_value_type::uint16, "  ",
                                                             "\r\n", "\t");
  std::size_t start = 0;
  int empty = 0;
  while (start < out.size()) {
    const std::size_t end = out.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    const std::string line = out.substr(start, end - start);
    // The text is cut at "\r\n", so a line feed left inside a line would be one written without
    // its carriage return.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    if (line.empty())
      ++empty;
    else
      EXPECT_EQ(line.substr(0, 2), "  ") << line;
    start = end + 2;
  }
  // Empty lines are exempt from the margin, and this makes sure that the output really contains a
  // good number of them.
  EXPECT_GT(empty, 10);
  EXPECT_EQ(out.substr(out.size() - 3), "}\r\n");
}

}  // namespace
}  // namespace velto::detail
