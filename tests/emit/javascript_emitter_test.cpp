// The JavaScript generator's text: the layout of functions and steppers,
// names, the number and BigInt forms on either side of 2^53, pattern
// literals, the hold buffer and chunked steppers. What the generated code
// computes is checked by the emission harness, which runs it under Node and
// compares its answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <velto/zarn.hpp>

#include "emit/javascript_emitter.hpp"

namespace {

using velto::output_language;
using velto::zarn;
using velto::zarn_value_type;
using velto::detail::javascript_emitter;

// Parses the pattern and returns the generated JavaScript. The defaults give unprefixed names such
// as `accepts`, no margin, "\n" line ends and four-space indents, which the expected texts below
// are written against.
std::string emit_js(const std::string& pattern, const std::string& name = "", const std::string& margin = "",
                    const std::string& newline = "\n", const std::string& indent = "    ") {
  // The value type stays uint64 for each pattern here, so it does not choose between number and
  // BigInt code. The count of encoded values does, as the threshold test shows.
  return zarn::parse(pattern).emit(output_language::javascript, name, zarn_value_type::uint64, margin, newline,
                                   indent);
}

// The text from `first` up to and including the next line that is exactly
// `last`, or to the end.
std::string section(const std::string& text, const std::string& first, const std::string& last) {
  // A missing start gives an empty string, so the caller's comparison fails and shows the whole
  // expected text instead of throwing.
  const auto begin = text.find(first);
  if (begin == std::string::npos) return "";
  // The newlines on both sides make `last` match a whole line. With "}" that skips indented
  // closing braces and stops at the end of the first top-level function after `first`.
  const auto end = text.find("\n" + last + "\n", begin);
  if (end == std::string::npos) return text.substr(begin);
  // `end` is the newline before `last`, so the 2 covers the newlines on either side of it. For "}"
  // the cut runs three characters past `end`, and the section keeps its final newline.
  return text.substr(begin, end + last.size() + 2 - begin);
}

// Matches anywhere, comments included, and says nothing about position or how often the piece
// occurs. A negative check with it therefore covers the whole output.
bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// The size test has to come first: with a longer tail the unsigned subtraction would wrap, and
// `compare` would throw on a position past the end.
bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(javascript_emitter, one_digit) {
  // The C++ literal is the two characters \9. The generated JavaScript has to escape the backslash
  // again, which is why the raw expected text below shows two of them.
  const std::string text = emit_js("\\9", "Digit");
  // The section runs from the first constant's comment to the first unindented brace, so one
  // comparison covers the three constants, the blank lines between them and the whole accepting
  // function.
  EXPECT_EQ(section(text, "/** The zarn", "}"), R"(/** The zarn this code was generated from. */
const digitPattern = '\\9';

/** The largest encoded value this zarn produces, which is also how many it has. */
const digitMaxEncodedValue = 10;

/** The length of the longest string this zarn can decode a value to. */
const digitMaxLength = 1;

/** Whether this zarn accepts a string, or the ASCII text in a Uint8Array. A byte outside ASCII is never accepted.
 * @param {string | Uint8Array} text
 * @returns {boolean}
 */
function digitAccepts(text) {
    const bytes = typeof text !== 'string';
    let state = 0;

    for (let i = 0; i < text.length; i++) {
        const c = bytes ? text[i] : text.charCodeAt(i);

        state = digitAcceptStep(state, c);

        if (state < 0) { return false; }
    }

    return digitIsAccepting(state);
}
)");
  // The newline at the end of the start text matters: it picks a comment whose first line stops
  // right after that sentence.
  EXPECT_EQ(section(text, "/** The string a value stands for, which is in canonical form.\n", "}"),
            R"(/** The string a value stands for, which is in canonical form.
 * @param {number} value
 * @returns {string}
 * @throws {RangeError} The value is not one this zarn produces.
 */
function digitDecode(value) {
    if (!Number.isInteger(value) || value < 1 || value > digitMaxEncodedValue) {
        throw new RangeError('This zarn encodes the values 1 to 10.');
    }

    return String.fromCharCode.apply(null, digitDecodeCore(value));
}
)");
  // Takes everything to the end of the output, so the comparison also fixes the order of the
  // steppers and that nothing follows them. A missing marker makes `substr` throw, which fails the
  // test.
  const std::string steppers = text.substr(text.find("/** The acceptor's"));
  // Encoding and decoding must mirror each other. '7' is 0x37, so the encode step adds 7 and the
  // value is 8; decoding 8 gives index 7 and pushes 0x30 + 7, which is '7' again. State 1 accepts
  // and has no arcs, so decoding simply stops there.
  EXPECT_EQ(steppers, R"(/** The acceptor's transition: the next state, or -1 where the code point fits nothing. */
function digitAcceptStep(state, c) {
    switch (state) {
        case 0:
            if (c >= 0x30 && c <= 0x39) { return 1; }
            break;
        case 1:
            break;
    }

    return -1;
}

/** Whether the input may end in this state. */
function digitIsAccepting(state) {
    switch (state) {
        case 1:
            return true;
        default:
            return false;
    }
}

/** The canonical machine's transition, accumulating the values skipped: the next state, or -1. */
function digitEncodeStep(state, c, acc) {
    switch (state) {
        case 0:
            if (c >= 0x30 && c <= 0x39) { acc.total += (c - 0x30); return 1; }
            break;
        case 1:
            break;
    }

    return -1;
}

/** One step of decoding: appends at most one code point and returns the next state, or -1 when the string is complete. */
function digitDecodeStep(state, box, codes) {
    let index;

    switch (state) {
        case 0: {
            index = box.remaining - 1;
            codes.push(0x30 + index);
            box.remaining = 1;
            return 1;
        }
        case 1: {
            return -1;
        }
    }

    return -1;
}
)");
}

// Accepting state with two arcs, a set of two runs, bases and widths.
TEST(javascript_emitter, encode_and_decode_cases) {
  // The 42 values in order: 1 is the empty string, 2 is "a", 3 to 32 are b, c or d with a digit,
  // and 33 to 42 are z with a digit.
  const std::string text = emit_js("(a|[b-dz]\\9)?");
  // Each addend counts the values before that arc. "a" skips only the empty string; b to d also
  // skip "a" and span ten strings per letter; z skips those thirty as well, 2 + 3 * 10 = 32.
  EXPECT_TRUE(has(text, R"(        case 0:
            if (c === 0x61) { acc.total += 1; return 1; }
            if (c >= 0x62 && c <= 0x64) { acc.total += 2 + 10 * (c - 0x62); return 2; }
            if (c === 0x7A) { acc.total += 32; return 2; }
            break;
)"));
  // Value 35 traces as follows: 34 after the empty string, 33 after "a", then index floor(32 / 10)
  // = 3, which is past the three letters b to d and so gives z. The remainder 32 % 10 + 1 = 3
  // leaves digit 2, so the string is "z2", and encoding gives 32 + 2 + 1 = 35.
  EXPECT_TRUE(has(text, R"(        case 0: {
            if (box.remaining === 1) { return -1; }

            box.remaining -= 1;

            if (box.remaining <= 1) {
                codes.push(0x61);
                return 1;
            }

            box.remaining -= 1;

            index = Math.floor((box.remaining - 1) / 10);
            codes.push(index < 3 ? 0x62 + index : 0x7A);
            box.remaining = ((box.remaining - 1) % 10) + 1;
            return 2;
        }
)"));
  // The acceptor can join both runs in one condition because they lead to the same state. The
  // encoder above keeps them apart because their addends differ.
  EXPECT_TRUE(has(text, "            if ((c >= 0x62 && c <= 0x64) || c === 0x7A) { return 2; }\n"));
  // When the second run has several characters, the index is rebased by the length of the first:
  // index 4 gives 0x78 + 1, which is 'y'.
  EXPECT_TRUE(has(emit_js("[a-cx-z]{2}"), "codes.push(index < 3 ? 0x61 + index : 0x78 + (index - 3));"));
}

// 2^53 - 1 values still use numbers; 2^53 switches to BigInt.
TEST(javascript_emitter, number_and_bigint_threshold) {
  // The three range sizes multiply to exactly 2^53 - 1, the largest integer up to which JavaScript
  // numbers are exact.
  const std::string numbers = emit_js("#[1-6361]:#[1-69431]:#[1-20394401]");
  EXPECT_TRUE(has(numbers, "const maxEncodedValue = 9_007_199_254_740_991;\n"));
  EXPECT_TRUE(has(numbers, " * @returns {number}\n"));
  EXPECT_TRUE(has(numbers, " * @param {number} value\n"));
  EXPECT_TRUE(has(numbers, "    const acc = { total: 0 };\n"));
  EXPECT_TRUE(has(numbers, "    return isAccepting(state) ? acc.total + 1 : 0;\n"));
  EXPECT_TRUE(has(numbers, "index = Math.floor((box.remaining - 1) / "));
  // The message has plain digits, while the constant has separators.
  EXPECT_TRUE(has(numbers, "throw new RangeError('This zarn encodes the values 1 to 9007199254740991.');"));
  EXPECT_FALSE(has(numbers, "BigInt"));
  // The parenthesis keeps this from matching `Number.isInteger(`, which the number form does use.
  EXPECT_FALSE(has(numbers, "Number("));

  // 2^23 times 2^30 is 2^53, one value more than above.
  const std::string big = emit_js("#[1-8388608]:#[1-1073741824]");
  EXPECT_TRUE(has(big, "const maxEncodedValue = 9_007_199_254_740_992n;\n"));
  EXPECT_TRUE(has(big, " * @returns {bigint}\n"));
  EXPECT_TRUE(has(big, " * @param {bigint} value\n"));
  // The invalid result must be a BigInt too, since 0n === 0 is false in JavaScript.
  EXPECT_TRUE(has(big, "        if (state < 0) { return 0n; }\n"));
  EXPECT_TRUE(has(big, "    return isAccepting(state) ? acc.total + 1n : 0n;\n"));
  // Decoding refuses what is not a BigInt, as the number form refuses what is
  // not an integer.
  EXPECT_TRUE(has(big, "    if (typeof value !== 'bigint' || value < 1n || value > maxEncodedValue) {\n"));
  EXPECT_TRUE(has(big, "    if (typeof value !== 'bigint' || value < 1n || value > maxEncodedValue) { return null; }\n"));
  EXPECT_TRUE(has(numbers, "    if (!Number.isInteger(value) || value < 1 || value > maxEncodedValue) { return null; }\n"));
  EXPECT_TRUE(has(big, "throw new RangeError('This zarn encodes the values 1 to 9007199254740992.');"));
  EXPECT_TRUE(has(big, "if (box.remaining === 1n) { return -1; }"));
  // BigInt division already truncates, so no `Math.floor` is wanted; it would throw on a BigInt.
  EXPECT_TRUE(has(big, "index = (box.remaining - 1n) / "));
  EXPECT_TRUE(has(big, "box.remaining = ((box.remaining - 1n) % "));
  // Code points stay ordinary numbers in both forms, and JavaScript throws when a BigInt and a
  // number are added, so the index is converted first.
  EXPECT_TRUE(has(big, "codes.push(0x30 + Number(index));"));
  // The leading n is the suffix of the multiplier literal, whatever its digits are.
  EXPECT_TRUE(has(big, "n * BigInt(c - 0x30); return"));
  EXPECT_FALSE(has(big, "Math.floor"));
  // Offsets and multipliers are BigInt literals too.
  const std::string offsets = emit_js("[ab]{53}(a|[b-dz]\\9)?");
  // The [ab]{53} prefix alone has 2^53 strings, which forces BigInt on an ending whose own addends
  // are small.
  EXPECT_TRUE(has(offsets, "if (c === 0x61) { acc.total += 1n; return "));
  EXPECT_TRUE(has(offsets, "codes.push(index < 3n ? 0x62 + Number(index) : 0x7A);"));
  // The subtraction happens between BigInts, before the conversion.
  EXPECT_TRUE(has(emit_js("[ab]{53}[a-cx-z]"), "0x78 + Number(index - 3n)"));
  // A multiplier of one is left out.
  EXPECT_TRUE(has(emit_js("[ab]{53}\\9"), "{ acc.total += BigInt(c - 0x30); return "));
}

TEST(javascript_emitter, names) {
  // Only the first character of the joined name is lowered, so "UK" becomes "uK", and a leading
  // underscore stays as it is.
  EXPECT_EQ(javascript_emitter::camel("", "Pattern"), "pattern");
  EXPECT_EQ(javascript_emitter::camel("Postcode", "Accepts"), "postcodeAccepts");
  EXPECT_EQ(javascript_emitter::camel("UKPostcode", "Rank"), "uKPostcodeRank");
  EXPECT_EQ(javascript_emitter::camel("_x", "Encode"), "_xEncode");
  EXPECT_EQ(javascript_emitter::camel("pc2", "Decode"), "pc2Decode");
  const std::string bare = emit_js("ab");
  for (const char* piece : {"const pattern = ", "const maxEncodedValue = ", "const maxLength = ",
                            "function accepts(text) {", "function getCanonicalForm(text) {"})
    EXPECT_TRUE(has(bare, piece)) << piece;
  // This pattern needs canonicalising, so the helpers for it are emitted along with the rest. The
  // parenthesis after each name stops `postcodeDecode` from being satisfied by
  // `postcodeDecodeCore`.
  const std::string text = emit_js("a!!b", "Postcode");
  for (const char* word : {"Accepts", "Encode", "Decode", "DecodeToBytes", "TryDecode", "GetCanonicalForm",
                           "Canonicalise", "Rank", "DecodeCore", "AcceptStep", "IsAccepting", "EncodeStep",
                           "IsCanonicalAccepting", "DecodeStep", "CanonicalStep", "FinishCanonical"})
    EXPECT_TRUE(has(text, "function postcode" + std::string(word) + "(")) << word;
}

TEST(javascript_emitter, literals) {
  EXPECT_EQ(javascript_emitter::code_literal('A'), "0x41");
  EXPECT_EQ(javascript_emitter::code_literal('\n'), "0x0A");
  EXPECT_EQ(javascript_emitter::pattern_literal("a'b"), "'a\\'b'");
  // The literal is single-quoted, so the double quote stays bare. Control characters without a
  // short escape become \x and two uppercase hex digits.
  EXPECT_EQ(javascript_emitter::pattern_literal("\\\"\t\n\r\x7F\x01"), "'\\\\\"\\t\\n\\r\\x7F\\x01'");
  EXPECT_EQ(javascript_emitter::pattern_literal(""), "''");
  EXPECT_TRUE(has(emit_js("a'b"), "const pattern = 'a\\'b';\n"));
  EXPECT_TRUE(has(emit_js("a\tb"), "const pattern = 'a\\tb';\n"));
}

TEST(javascript_emitter, without_unification) {
  // Accepted text is already canonical here, so no second machine is emitted and the canonical
  // form is the input itself, turned into a string if it came as bytes.
  const std::string text = emit_js("\\A\\9");
  for (const char* absent : {"function canonicalise", "function rank", "function isCanonicalAccepting",
                             "function canonicalStep", "function finishCanonical", "held"})
    EXPECT_FALSE(has(text, absent)) << absent;
  EXPECT_TRUE(has(text, R"(function getCanonicalForm(text) {
    if (!accepts(text)) { return null; }

    return typeof text === 'string' ? text : String.fromCharCode.apply(null, text);
}

)"));
  // The last function ends the text.
  EXPECT_TRUE(ends_with(text, "\n\n    return -1;\n}\n"));
}

TEST(javascript_emitter, with_unification) {
  const std::string text = emit_js("[ab]!b \\9");
  // Ranking works on the canonical code points, so texts sharing a canonical form share a value.
  // Invalid text gives null, which becomes 0.
  EXPECT_TRUE(has(text, R"(function encode(text) {
    const canonical = canonicalise(text);

    return canonical === null ? 0 : rank(canonical);
}
)"));
  EXPECT_TRUE(has(text, R"(function getCanonicalForm(text) {
    const canonical = canonicalise(text);

    return canonical === null ? null : String.fromCharCode.apply(null, canonical);
}
)"));
  // The states here belong to the canonical machine, so the end test must be
  // `isCanonicalAccepting`; `isAccepting` is for the acceptor's states.
  EXPECT_TRUE(has(text, R"(function rank(codes) {
    const acc = { total: 0 };
    let state = 0;

    for (let i = 0; i < codes.length; i++) {
        state = encodeStep(state, codes[i], acc);

        if (state < 0) { return 0; }
    }

    return isCanonicalAccepting(state) ? acc.total + 1 : 0;
}

)"));
  // Canonicalising ends the text, after the finishing steppers.
  EXPECT_TRUE(has(text, "\n}\n\n/** Appends what ending the input emits, and returns whether the input may end "
                        "here. */\nfunction finishCanonical(state, canonical) {\n"));
  EXPECT_TRUE(ends_with(text, "\n\n    return false;\n}\n"));
}

TEST(javascript_emitter, hold_buffer) {
  // These patterns canonicalise without looking back at earlier input, so the steppers lose their
  // `held` parameter.
  for (const char* pattern : {"[ab]!b", "x!!", "a \\s!? b"}) {
    const std::string text = emit_js(pattern);
    EXPECT_FALSE(has(text, "held")) << pattern;
    EXPECT_TRUE(has(text, "function canonicalStep(state, c, canonical) {")) << pattern;
    EXPECT_TRUE(has(text, "function finishCanonical(state, canonical) {")) << pattern;
  }
  // After one digit the branch is still undecided, so the machine has to remember that digit until
  // it sees a second one or the end.
  const std::string text = emit_js("\\9\\9 | \\9!9");
  // The shift and push come before the step and keep the length at 2, so on the second digit
  // held[0] is the first digit and held[1] the current one.
  EXPECT_EQ(section(text, "/** The code points of the canonical form", "}"),
            R"(/** The code points of the canonical form of a string, or of the ASCII text in a Uint8Array, or null where it is invalid. */
function canonicalise(text) {
    const bytes = typeof text !== 'string';
    const canonical = [];
    let state = 0;

    const held = new Array(2).fill(0);

    for (let i = 0; i < text.length; i++) {
        const c = bytes ? text[i] : text.charCodeAt(i);

        held.shift(); held.push(c);
        state = canonicalStep(state, c, held, canonical);

        if (state < 0) { return null; }
    }

    return finishCanonical(state, held, canonical) ? canonical : null;
}
)");
  // For "47" the first digit emits nothing, and the second pushes held[0] and itself, giving "47".
  // For "4" alone the end pushes 0x39, giving "9".
  EXPECT_EQ(text.substr(text.find("/** The canonicalising transition")),
            R"(/** The canonicalising transition, appending what reading the code point emits: the next state, or -1. */
function canonicalStep(state, c, held, canonical) {
    switch (state) {
        case 0:
            if (c >= 0x30 && c <= 0x39) { return 1; }
            break;
        case 1:
            if (c >= 0x30 && c <= 0x39) {
                canonical.push(held[0]);
                canonical.push(c);
                return 2;
            }
            break;
        case 2:
            break;
    }

    return -1;
}

/** Appends what ending the input emits, and returns whether the input may end here. */
function finishCanonical(state, held, canonical) {
    switch (state) {
        case 1:
            canonical.push(0x39);
            return true;
        case 2:
            return true;
    }

    return false;
}
)");
}

TEST(javascript_emitter, margin_newline_and_indent) {
  const std::string text = emit_js("[ab]!b c?", "Z", "  ", "\r\n", "\t");
  std::size_t lines = 0;
  for (std::size_t at = 0; at < text.size();) {
    const auto end = text.find("\r\n", at);
    // Must stop the test: with no line end found, `end + 2` would wrap round to 1 and the loop
    // would not finish.
    ASSERT_NE(end, std::string::npos);
    const std::string line = text.substr(at, end - at);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    if (!line.empty()) {
      EXPECT_EQ(line.substr(0, 2), "  ") << line;
      // Two more spaces after the margin would mean the space indent was used instead of the tab.
      EXPECT_NE(line.substr(2, 2), "  ") << line;
    }
    at = end + 2;
    ++lines;
  }
  // Keeps the loop's checks from passing on empty or tiny output.
  EXPECT_GT(lines, 100u);
  EXPECT_TRUE(has(text, "\r\n  \t\tcase 0: {\r\n"));
}

TEST(javascript_emitter, chunked_steppers) {
  // The pattern starts with 260 letters, enough to take the machines past the 250 states that one
  // stepper function holds.
  const std::string text = emit_js("a{99}a{99}a{62} b!!");
  EXPECT_TRUE(has(text, R"(function acceptStep(state, c) {
    if (state < 250) { return acceptStep0(state, c); }

    return acceptStep1(state, c);
}

function acceptStep0(state, c) {
)"));
  // Input cannot end within the first 250 states, as more letters must follow, so the first chunk
  // shrinks to a plain `return false`.
  EXPECT_TRUE(has(text, R"(function finishCanonical(state, canonical) {
    if (state < 250) { return finishCanonical0(state, canonical); }

    return finishCanonical1(state, canonical);
}

function finishCanonical0(state, canonical) {
    return false;
}
)"));
  EXPECT_TRUE(has(text, "    if (state < 250) { return decodeStep0(state, box, codes); }\n"));
  // States keep their numbers in the second chunk instead of restarting at 0, so the dispatcher
  // passes `state` on unchanged.
  EXPECT_TRUE(has(text, "        case 250:\n"));
}

}  // namespace
