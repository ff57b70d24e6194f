// The C and C++ generators: the one-digit example byte for byte, the
// literals and identifiers, and the spellings that depend on the pattern
// and the value type.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <velto/zarn.hpp>

#include "emit/c_emitter.hpp"
#include "emit/c_family_emitter.hpp"
#include "emit/cpp_emitter.hpp"

namespace velto::detail {
namespace {

using velto::output_language;
using velto::zarn;
using velto::zarn_value_type;

// Binary mode keeps line endings as stored, so the comparison is exact to the byte. A file that
// cannot be opened yields an empty string, and the failure then shows up in the caller's
// comparison.
std::string golden(const std::string& file) {
  std::ifstream in(std::string(ZARN_SOURCE_DIR) + "/tests/emit/golden/" + file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Margin, newline and tab indent are fixed here because the expected strings below spell out
// whitespace. The default name "n" turns up in C and C++ output as the prefix "n_".
std::string emit(const std::string& pattern, output_language language, zarn_value_type type = zarn_value_type::uint64,
                 const std::string& name = "n") {
  return zarn::parse(pattern).emit(language, name, type, "", "\n", "\t");
}

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

TEST(CFamily, TheOneDigitExampleByteForByte) {
  EXPECT_EQ(emit("\\9", output_language::c, zarn_value_type::uint8, "Digit"), golden("digit_uint8.h"));
  EXPECT_EQ(emit("\\9", output_language::cpp, zarn_value_type::uint8, "Digit"), golden("digit_uint8.hpp"));
}

TEST(CFamily, Identifiers) {
  EXPECT_EQ(c_family_emitter::snake("UkPostcode", "Accepts"), "uk_postcode_accepts");
  // In a run of capitals the last one belongs to the lower-case letters after it, so "ABCDef"
  // splits into ABC and Def. "HTTP" has no such letters and stays one word.
  EXPECT_EQ(c_family_emitter::snake("ABCDef", "Rank"), "abc_def_rank");
  EXPECT_EQ(c_family_emitter::snake("pc2", "Encode"), "pc2_encode");
  // An empty prefix must not leave a leading underscore, while an underscore that is part of the
  // name, as in "_x", is kept.
  EXPECT_EQ(c_family_emitter::snake("", "DecodeCore"), "decode_core");
  EXPECT_EQ(c_family_emitter::snake("_x", "IsAccepting"), "_x_is_accepting");
  EXPECT_EQ(c_family_emitter::snake("HTTP", "Accepts"), "http_accepts");
  // The pattern needs a "!!" part: without unification the canonical helpers in this list, such as
  // rank and finish_canonical, would not be generated.
  const std::string bare = emit("a \\s!! b", output_language::c, zarn_value_type::uint64, "");
  for (const char* name : {"static int accept_step(", "static bool is_accepting(", "static int encode_step(",
                           "static int decode_step(", "static int decode_core(", "static uint64_t rank(",
                           "static bool is_canonical_accepting(", "static int canonical_step(",
                           "static int finish_canonical(", "static inline bool accepts_cstr("})
    EXPECT_TRUE(has(bare, name)) << name;
}

TEST(CFamily, Literals) {
  EXPECT_EQ(c_family_emitter::char_literal('\''), "'\\''");
  EXPECT_EQ(c_family_emitter::char_literal('\\'), "'\\\\'");
  EXPECT_EQ(c_family_emitter::char_literal('\x7F'), "'\\x7F'");
  EXPECT_EQ(c_family_emitter::char_literal('\t'), "'\\x09'");
  EXPECT_EQ(c_family_emitter::char_literal('a'), "'a'");
  EXPECT_EQ(c_family_emitter::string_literal("a??b"), "\"a?\\?b\"");
  EXPECT_EQ(c_family_emitter::string_literal("???"), "\"?\\?\\?\"");
  EXPECT_EQ(c_family_emitter::string_literal("\t\n\r\"\\"), "\"\\t\\n\\r\\\"\\\\\"");
  // An octal escape ends after three digits, so a digit that follows in the text cannot be
  // absorbed into it, as could happen after a hexadecimal escape.
  EXPECT_EQ(c_family_emitter::string_literal(std::string("\x01\x80\xFF", 3)), "\"\\001\\200\\377\"");
  // C++ patterns prefer a raw string, which leaves backslashes and quotes as they are. The next
  // pattern contains a parenthesis followed by a quote, which would end the raw string early, so
  // it falls back to an escaped literal; a tab forces the same fallback.
  EXPECT_EQ(cpp_emitter::pattern_literal("\\9 \"x\""), "R\"(\\9 \"x\")\"");
  EXPECT_EQ(cpp_emitter::pattern_literal("\\)\" | \""), "\"\\\\)\\\" | \\\"\"");
  EXPECT_EQ(cpp_emitter::pattern_literal("a\tb"), "\"a\\tb\"");
  // Here a backslash stands before each question mark, so no two are adjacent and the trigraph
  // escape is not applied.
  EXPECT_TRUE(has(emit("a\\?\\?b\"", output_language::c), "return \"a\\\\?\\\\?b\\\"\";"));
}

TEST(CFamily, Casts) {
  const auto& c = c_emitter::instance();
  EXPECT_EQ(c.cast("int", "index"), "(int)index");
  // A C cast binds more tightly than subtraction, so without the added parentheses just index
  // would be converted. A static_cast brings its own parentheses.
  EXPECT_EQ(c.cast("int", "index - 10ULL"), "(int)(index - 10ULL)");
  EXPECT_EQ(cpp_emitter::instance().cast("int", "index"), "static_cast<int>(index)");
}

TEST(CFamily, ValueTypesAndTheirBoundaries) {
  const std::string c16 = emit("\\9\\9\\9", output_language::c, zarn_value_type::uint16);
  EXPECT_TRUE(has(c16, "static const uint16_t n_max_encoded_value = 1000;"));
  EXPECT_TRUE(has(c16, "if (state < 0) { return 0; }"));
  // total counts from 0 but encoded values count from 1, which leaves 0 free to mean "rejected".
  // The sum is computed in 64 bits, so narrower types need the cast back; "000" has total 0 and
  // encodes as 1.
  EXPECT_TRUE(has(c16, "return n_is_accepting(state) ? (uint16_t)(total + 1ULL) : (uint16_t)0;"));
  EXPECT_TRUE(has(c16, "written = n_decode_core((uint64_t)value, buffer);"));
  const std::string c64 = emit("\\9\\9\\9", output_language::c, zarn_value_type::uint64);
  EXPECT_TRUE(has(c64, "static const uint64_t n_max_encoded_value = 1000ULL;"));
  EXPECT_TRUE(has(c64, "if (state < 0) { return 0ULL; }"));
  EXPECT_TRUE(has(c64, "return n_is_accepting(state) ? total + 1ULL : 0ULL;"));
  EXPECT_TRUE(has(c64, "if (value < 1ULL || value > n_max_encoded_value)"));
  EXPECT_TRUE(has(c64, "written = n_decode_core(value, buffer);"));
  EXPECT_TRUE(has(emit("\\9", output_language::c, zarn_value_type::uint32), "= 10U;"));
  EXPECT_TRUE(has(emit("\\9", output_language::c, zarn_value_type::int64), "= 10LL;"));
  // Four digits give 10 * 10 * 10 * 10 = 10000 values. The optional space adds none, because both
  // spellings share one canonical form; encoding therefore canonicalises first and ranks the
  // result.
  const std::string cpp16 = emit("\\9\\9\\9 \\s!? \\9", output_language::cpp, zarn_value_type::uint16);
  EXPECT_TRUE(has(cpp16, "return length < 0 ? static_cast<std::uint16_t>(0) : "
                         "static_cast<std::uint16_t>(n_rank(canonical, length));"));
  EXPECT_TRUE(has(cpp16, "inline constexpr std::uint16_t n_max_encoded_value = 10'000;"));
  EXPECT_TRUE(has(cpp16, "int length = n_decode_core(static_cast<std::uint64_t>(value), buffer);"));
  EXPECT_TRUE(has(cpp16, "throw std::out_of_range(\"This zarn encodes the values 1 to 10000.\");"));
  const std::string c8 = emit("\\9 \\s!? \\9", output_language::c, zarn_value_type::uint8);
  EXPECT_TRUE(has(c8, "return length < 0 ? (uint8_t)0 : (uint8_t)n_rank(canonical, length);"));
}

TEST(CFamily, TheLargestValueIsGroupedOnlyInCpp) {
  // The parts have 3, 5, 17, 257, 641, 65537 and 6700417 choices, whose product is 2^64 - 1, the
  // largest value a uint64 can hold. The C++ literal has digit separators, but the exception
  // message keeps plain digits.
  const std::string all = "[abc][a-e][a-q]#[1-257]:#[1-641]:#[1-65537]:#[1-6700417]";
  EXPECT_TRUE(has(emit(all, output_language::c), "= 18446744073709551615ULL;"));
  EXPECT_TRUE(has(emit(all, output_language::cpp), "= 18'446'744'073'709'551'615ULL;"));
  EXPECT_TRUE(has(emit(all, output_language::cpp), "\"This zarn encodes the values 1 to 18446744073709551615.\""));
}

TEST(CFamily, WithoutUnificationThereIsNoCanonicalMachine) {
  for (auto language : {output_language::c, output_language::cpp}) {
    const std::string out = emit("\\A\\9", language);
    // With nothing to unify, an accepted text is already its own canonical form. Canonicalising is
    // then an acceptance check and a copy, and no second machine or hold buffer is needed.
    for (const char* absent : {"n_rank", "n_is_canonical_accepting", "n_canonical_step", "n_finish_canonical", "held"})
      EXPECT_FALSE(has(out, absent)) << absent;
    EXPECT_TRUE(has(out, " int n_canonicalise("));
  }
  EXPECT_TRUE(has(emit("\\A\\9", output_language::c), "\tmemcpy(canonical, text, text_length);\n"));
}

TEST(CFamily, HoldBuffers) {
  // A canonicaliser that only copies the character just read needs no buffer.
  const std::string shallow = emit("\\9 \\s!! \\A", output_language::c);
  EXPECT_TRUE(has(shallow, "static int n_canonical_step(int state, int c, char *canonical, int *length);"));
  EXPECT_FALSE(has(shallow, "held"));
  // Two digits held until their count is known.
  const std::string deep = emit("[ab] #[0!0!1-999] [ab]?", output_language::c);
  EXPECT_TRUE(has(deep, "\tchar held[3] = { 0 };\n"));
  // The window moves left before the new character enters at the end, so held[2] is the character
  // just read and held[0] and held[1] are the two before it. This has to precede the step, which
  // may copy from the window.
  EXPECT_TRUE(has(deep, "\t\tfor (int h = 0; h < 2; ++h) { held[h] = held[h + 1]; }\n"
                        "\t\theld[2] = text[i];\n"
                        "\t\tstate = n_canonical_step(state, (unsigned char)text[i], held, canonical, &length);\n"));
  EXPECT_TRUE(has(deep, "return n_finish_canonical(state, held, canonical, length);"));
  EXPECT_TRUE(has(deep, "static int n_finish_canonical(int state, const char *held, char *canonical, int length);"));
  // After one digit it is still open whether a second follows, so one character is held back; with
  // the current one that makes a buffer of two.
  const std::string two = emit("\\9\\9 | \\9!9", output_language::cpp);
  EXPECT_TRUE(has(two, "\t\tfor (int h = 0; h < 1; ++h) { held[h] = held[h + 1]; }\n\t\theld[1] = c;\n"));
  EXPECT_TRUE(has(two, "\tchar held[2] = {};\n"));
}

TEST(CFamily, EncodeAndDecodeArithmetic) {
  const std::string c = emit("\\9\\9 | \\a", output_language::c);
  // The letters: count 1, offset 0 within their state.
  EXPECT_TRUE(has(c, "index = *remaining - 1ULL;"));
  EXPECT_TRUE(has(c, "destination[(*length)++] = (char)('a' + (int)index);"));
  EXPECT_TRUE(has(c, "*remaining = 1ULL;"));
  // Each first digit stands for a block of ten values. Decoding undoes this with a 1-based
  // remainder: from 43 the index is 42 / 10 = 4, and 42 % 10 + 1 = 3 is passed on, from which the
  // next digit is 3 - 1 = 2.
  EXPECT_TRUE(has(c, "if (c >= '0' && c <= '9') { *total += 10ULL * (uint64_t)(c - '0'); return "));
  EXPECT_TRUE(has(c, "index = (*remaining - 1ULL) / 10ULL;"));
  EXPECT_TRUE(has(c, "*remaining = ((*remaining - 1ULL) % 10ULL) + 1ULL;"));
  // The state after "a" is accepting, and stopping there takes the first value, so the digits
  // start one later: "a" is 1, "a0" is 2 and "a9" is 11.
  const std::string offset = emit("a\\9?", output_language::c);
  EXPECT_TRUE(has(offset, "{ *total += 1ULL + (uint64_t)(c - '0'); return "));
  // An accepting state with one arc: the check, the decrement, then the arc.
  EXPECT_TRUE(has(offset, "\t\t{\n"
                          "\t\t\tif (*remaining == 1ULL) { return -1; }\n"
                          "\n"
                          "\t\t\t*remaining -= 1ULL;\n"
                          "\n"
                          "\t\t\tindex = *remaining - 1ULL;\n"));
  // The two runs share one index range: 0 to 9 are the digits and 10 to 35 the letters. 'C' adds
  // 10 + 2 = 12, and decoding turns index 12 back into 'A' + 2.
  const std::string runs = emit("[0-9A-Z]", output_language::cpp);
  EXPECT_TRUE(has(runs, "destination[length++] = index < 10ULL ? static_cast<char>('0' + static_cast<int>(index)) : "
                        "static_cast<char>('A' + static_cast<int>(index - 10ULL));"));
  EXPECT_TRUE(has(runs, "if (c >= 'A' && c <= 'Z') { total += 10ULL + static_cast<std::uint64_t>(c - 'A'); return"));
}

TEST(CFamily, EmptyLongestTextStillHasBuffers) {
  const std::string c = emit("()", output_language::c);
  // Standard C and C++ do not allow arrays of length zero, so the buffer gets one element even
  // though the longest accepted text is empty.
  EXPECT_TRUE(has(c, "enum { n_max_length = 0 };"));
  EXPECT_TRUE(has(c, "char buffer[1] = { 0 };"));
  EXPECT_FALSE(has(c, "char buffer[n_max_length]"));
  EXPECT_TRUE(has(emit("()", output_language::cpp), "char buffer[1] = {};"));
}

TEST(CFamily, UnusedParametersAreMarked) {
  const std::string c = emit("a", output_language::c);
  // Decoding a single character needs no remainder.
  EXPECT_TRUE(has(c, "(int state, uint64_t *remaining, char *destination, int *length)\n{\n\t(void)remaining;\n\n"));
  // The one accepted character is first in its state, so it adds nothing to total. The parameter
  // stays in the signature, and the cast to void keeps compilers from warning about it.
  EXPECT_TRUE(has(c, "(int state, int c, uint64_t *total)\n{\n\t(void)total;\n\n"));
}

}  // namespace
}  // namespace velto::detail
