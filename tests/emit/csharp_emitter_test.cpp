// The C# generator's text: the layout of members and steppers, names,
// value types and their literals, pattern literals, the hold buffer and
// chunked steppers. What the generated code computes is checked by the
// emission harness, which compiles it and compares its answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <velto/zarn.hpp>

#include "emit/csharp_emitter.hpp"

namespace {

using velto::output_language;
using velto::zarn;
using velto::zarn_value_type;
using velto::detail::csharp_emitter;

// The empty default name leaves the generated members without a prefix, and the fixed margin,
// newline and indent let the tests compare whole blocks of text. Tests override just the argument
// they are about.
std::string emit_cs(const std::string& pattern, const std::string& name = "",
                    zarn_value_type type = zarn_value_type::uint64, const std::string& margin = "",
                    const std::string& newline = "\n", const std::string& indent = "    ") {
  return zarn::parse(pattern).emit(output_language::csharp, name, type, margin, newline, indent);
}

// The text from the line starting with `first` up to and including the next
// line that is exactly `last` (empty when `first` is missing).
std::string section(const std::string& text, const std::string& first, const std::string& last) {
  // The closing line must match in full, indentation included: an unindented "}" finds the end of
  // a function and skips the indented braces inside it. If it is missing, the rest of the text is
  // returned, so the comparison fails with the output in view.
  const auto begin = text.find(first);
  if (begin == std::string::npos) return "";
  const auto end = text.find("\n" + last + "\n", begin);
  if (end == std::string::npos) return text.substr(begin);
  // The 2 counts the newline before the closing line and the one after it, so both are part of the
  // result.
  return text.substr(begin, end + last.size() + 2 - begin);
}

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

TEST(csharp_emitter, one_digit_steppers) {
  // This block runs from the acceptor to the end of the fragment. For '7', encoding adds 7 and the
  // caller's + 1 makes it 8; decoding 8 gives index 7 and writes '7'. In the decoder -1 means the
  // string is complete, whereas in the other two steppers it means the character does not fit.
  const std::string text = emit_cs("\\9", "Digit", zarn_value_type::uint8);
  EXPECT_EQ(section(text, "/// <summary>The acceptor's", "#endif"), R"(/// <summary>The acceptor's transition: the next state, or -1 where the character fits nothing.</summary>
static int DigitAcceptStep(int state, char c)
{
    switch (state)
    {
        case 0:
            if (c >= '0' && c <= '9') { return 1; }
            break;
        case 1:
            break;
    }

    return -1;
}

/// <summary>Whether the input may end in this state.</summary>
static bool DigitIsAccepting(int state)
{
    switch (state)
    {
        case 1:
            return true;
        default:
            return false;
    }
}

/// <summary>The canonical machine's transition, accumulating the values skipped: the next state, or -1.</summary>
static int DigitEncodeStep(int state, char c, ref ulong total)
{
    switch (state)
    {
        case 0:
            if (c >= '0' && c <= '9') { total += (ulong)(c - '0'); return 1; }
            break;
        case 1:
            break;
    }

    return -1;
}

/// <summary>One step of decoding: appends at most one character and returns the next state, or -1 when the string is complete.</summary>
static int DigitDecodeStep(int state, ref ulong remaining, global::System.Span<char> destination, ref int length)
{
    ulong index;

    switch (state)
    {
        case 0:
        {
            index = remaining - 1UL;
            destination[length++] = (char)('0' + (int)index);
            remaining = 1UL;
            return 1;
        }
        case 1:
        {
            return -1;
        }
    }

    return -1;
}

#if NETCOREAPP3_0_OR_GREATER || NETSTANDARD2_1_OR_GREATER
#nullable restore
#endif
)");
  EXPECT_TRUE(has(text, "public const string DigitPattern = @\"\\9\";\n"));
  EXPECT_TRUE(has(text, "public const byte DigitMaxEncodedValue = 10;\n"));
  EXPECT_TRUE(has(text, "public const int DigitMaxLength = 1;\n"));
  EXPECT_TRUE(has(text, "        throw new global::System.ArgumentOutOfRangeException(nameof(value), value, "
                        "\"This zarn encodes the values 1 to 10.\");\n"));
}

TEST(csharp_emitter, fragment_opens_and_closes_nullable_annotations) {
  // The fragment is meant to sit inside other source, so it must restore the nullable setting it
  // changes. Both directives stand under the same condition, which keeps them paired on each
  // target framework.
  const std::string text = emit_cs("ab");
  const std::string open =
      "#if NETCOREAPP3_0_OR_GREATER || NETSTANDARD2_1_OR_GREATER\n#nullable enable annotations\n#endif\n\n"
      "/// <summary>The zarn this code was generated from.</summary>\n";
  const std::string close =
      "}\n\n#if NETCOREAPP3_0_OR_GREATER || NETSTANDARD2_1_OR_GREATER\n#nullable restore\n#endif\n";
  EXPECT_EQ(text.substr(0, open.size()), open);
  // The assertion must come first: with a text shorter than the expected ending, the unsigned
  // subtraction below would wrap around and substr would throw.
  ASSERT_GE(text.size(), close.size());
  EXPECT_EQ(text.substr(text.size() - close.size()), close);
}

// Accepting state with two arcs, a set of two runs, bases and widths.
TEST(csharp_emitter, encode_and_decode_cases) {
  // The empty string has value 1 and "a" has 2; the letters b, c, d and z with ten digits each
  // bring the count to 42. For "c7" the steps add 2 + 10 * 1 and then 7, so total is 19 and the
  // value 20. The run for 'z' starts at 2 + 3 * 10 = 32, after the blocks of b, c and d.
  const std::string text = emit_cs("(a|[b-dz]\\9)?");
  EXPECT_EQ(section(text, "static int EncodeStep(", "}"), R"(static int EncodeStep(int state, char c, ref ulong total)
{
    switch (state)
    {
        case 0:
            if (c == 'a') { total += 1UL; return 1; }
            if (c >= 'b' && c <= 'd') { total += 2UL + 10UL * (ulong)(c - 'b'); return 2; }
            if (c == 'z') { total += 32UL; return 2; }
            break;
        case 1:
            break;
        case 2:
            if (c >= '0' && c <= '9') { total += (ulong)(c - '0'); return 1; }
            break;
    }

    return -1;
}
)");
  // The decoder is the one stepper here that opens a block right under the case label, so this
  // finds its case 0. Decoding 20 drops one for the empty string and one for "a", leaving 18; the
  // index is 17 / 10 = 1, which writes 'c', and 17 % 10 + 1 = 8 is passed on to give '7'.
  EXPECT_EQ(section(text, "        case 0:\n        {", "        }"), R"(        case 0:
        {
            if (remaining == 1UL) { return -1; }

            remaining -= 1UL;

            if (remaining <= 1UL)
            {
                destination[length++] = 'a';
                return 1;
            }

            remaining -= 1UL;

            index = (remaining - 1UL) / 10UL;
            destination[length++] = index < 3UL ? (char)('b' + (int)index) : 'z';
            remaining = ((remaining - 1UL) % 10UL) + 1UL;
            return 2;
        }
)");
  // The acceptor needs no offsets, so both runs that lead to state 2 share one condition. The
  // encoder has to keep them apart because each run has its own base.
  EXPECT_TRUE(has(text, "            if (c == 'a') { return 1; }\n"
                        "            if ((c >= 'b' && c <= 'd') || c == 'z') { return 2; }\n"));
}

TEST(csharp_emitter, names_carry_the_prefix) {
  const std::string bare = emit_cs("ab");
  for (const char* piece : {"public const string Pattern = ", "public const ulong MaxEncodedValue = ",
                            "public const int MaxLength = ", "public static bool Accepts(string text)",
                            "static int DecodeCore(ulong value, "})
    EXPECT_TRUE(has(bare, piece)) << piece;

  // The "!!" is needed so that the canonical members, such as Rank and FinishCanonical, are
  // generated and can be looked for.
  const std::string text = emit_cs("a!!b", "Postcode");
  std::vector<std::string> words = {"Pattern",       "MaxEncodedValue",     "MaxLength",
                                    "Accepts",       "Encode",              "TryEncode",
                                    "Decode",        "DecodeToBytes",       "TryDecode",
                                    "GetCanonicalForm", "TryGetCanonicalForm", "Canonicalise",
                                    "Rank",          "DecodeCore",          "AcceptStep",
                                    "IsAccepting",   "EncodeStep",          "IsCanonicalAccepting",
                                    "DecodeStep",    "CanonicalStep",       "FinishCanonical"};
  // Constants are followed by " = " and methods by an opening parenthesis. The space in front
  // keeps a longer name that merely ends in the same word from matching.
  for (const auto& w : words) EXPECT_TRUE(has(text, " Postcode" + w + (w.find("Max") == 0 || w == "Pattern" ? " = " : "("))) << w;
  // No declaration without the prefix.
  for (const auto& w : words) EXPECT_FALSE(has(text, " " + w + "(")) << w;
}

TEST(csharp_emitter, value_types) {
  struct row {
    zarn_value_type type;
    const char* keyword;
    const char* max;
  };
  // Two digits give 100 values, which fits even sbyte with its maximum of 127, so one pattern
  // serves the whole table. C# has no literal suffix for the types smaller than int, and int needs
  // none.
  const row rows[] = {
      {zarn_value_type::int8, "sbyte", "100"},   {zarn_value_type::uint8, "byte", "100"},
      {zarn_value_type::int16, "short", "100"},  {zarn_value_type::uint16, "ushort", "100"},
      {zarn_value_type::int32, "int", "100"},    {zarn_value_type::uint32, "uint", "100U"},
      {zarn_value_type::int64, "long", "100L"},  {zarn_value_type::uint64, "ulong", "100UL"},
  };
  for (const row& r : rows) {
    const std::string text = emit_cs("\\9\\9", "", r.type);
    const std::string t = r.keyword;
    EXPECT_TRUE(has(text, "public const " + t + " MaxEncodedValue = " + r.max + ";\n")) << t;
    EXPECT_TRUE(has(text, "public static " + t + " Encode(string text)\n")) << t;
    EXPECT_TRUE(has(text, "public static string Decode(" + t + " value)\n")) << t;
    EXPECT_TRUE(has(text, "public static bool TryEncode(global::System.ReadOnlySpan<byte> text, out " + t +
                              " encoded)\n"))
        << t;
    // The generated code does its arithmetic in ulong, so for uint64 no conversions should appear
    // at all.
    if (r.type == zarn_value_type::uint64) {
      EXPECT_TRUE(has(text, "if (state < 0) { return 0UL; }"));
      EXPECT_TRUE(has(text, "return IsAccepting(state) ? total + 1UL : 0UL;"));
      EXPECT_TRUE(has(text, "if (value < 1UL || value > MaxEncodedValue)"));
      EXPECT_TRUE(has(text, "DecodeCore(value, destination)"));
      EXPECT_TRUE(has(text, "return encoded != 0UL;"));
      EXPECT_FALSE(has(text, "(ulong)value"));
    } else {
      // The other types convert at the edges: the value is widened on its way into DecodeCore and
      // the sum is narrowed on its way out of Encode. Both branches of the conditional get the
      // cast, so they have the same type.
      EXPECT_TRUE(has(text, "if (state < 0) { return 0; }")) << t;
      EXPECT_TRUE(has(text, "return IsAccepting(state) ? (" + t + ")(total + 1UL) : (" + t + ")0;")) << t;
      EXPECT_TRUE(has(text, "if (value < 1 || value > MaxEncodedValue)")) << t;
      EXPECT_TRUE(has(text, "DecodeCore((ulong)value, destination)")) << t;
      EXPECT_TRUE(has(text, "return encoded != 0;")) << t;
    }
  }
  // Grouped maxima, and none below five digits.
  EXPECT_TRUE(has(emit_cs("[abc][a-e][a-q]#[1-257]:#[1-641]:#[1-65537]:#[1-6700417]"),
                  "public const ulong MaxEncodedValue = 18_446_744_073_709_551_615UL;\n"));
  EXPECT_TRUE(has(emit_cs("\\9\\9\\9", "", zarn_value_type::int32), "public const int MaxEncodedValue = 1000;\n"));
  // The sixth digit brings the separator in, since 1000 above stays ungrouped. It belongs to the
  // literal alone; the message in the exception has plain digits.
  const std::string wide = emit_cs("\\9{5}", "", zarn_value_type::int32);
  EXPECT_TRUE(has(wide, "public const int MaxEncodedValue = 100_000;\n"));
  EXPECT_TRUE(has(wide, "\"This zarn encodes the values 1 to 100000.\""));
}

// Through a canonicaliser the encoders rank the canonical buffer.
TEST(csharp_emitter, encode_through_the_canonicaliser) {
  // Either letter is written as b, so "a3" and "b3" must get the same value, and ranking the
  // canonical text ensures that. The sign of length has to be tested before slicing because a
  // negative length would make Slice throw. The slice keeps Rank from reading past what was
  // written to the MaxLength buffer.
  const std::string narrow = emit_cs("[ab]!b \\9", "", zarn_value_type::uint8);
  EXPECT_TRUE(has(narrow, "    global::System.Span<char> canonical = stackalloc char[MaxLength];\n"
                          "    int length = Canonicalise(text, canonical);\n\n"
                          "    return length < 0 ? (byte)0 : (byte)Rank(canonical.Slice(0, length));\n"));
  const std::string wide = emit_cs("[ab]!b \\9");
  EXPECT_TRUE(has(wide, "    return length < 0 ? 0UL : Rank(canonical.Slice(0, length));\n"));
  EXPECT_TRUE(has(wide, "static ulong Rank(global::System.ReadOnlySpan<char> canonical)\n"));
  // Rank walks the canonical machine, so it has its own test for accepting states. As in Encode,
  // the result is one more than the total, and 0 is kept for text that does not fit.
  EXPECT_TRUE(has(wide, "    return IsCanonicalAccepting(state) ? total + 1UL : 0UL;\n"));
}

TEST(csharp_emitter, literals) {
  EXPECT_EQ(csharp_emitter::char_literal('\''), "'\\''");
  EXPECT_EQ(csharp_emitter::char_literal('\\'), "'\\\\'");
  EXPECT_EQ(csharp_emitter::char_literal('\x7F'), "'\\u007F'");
  EXPECT_EQ(csharp_emitter::char_literal('\t'), "'\\u0009'");
  EXPECT_EQ(csharp_emitter::char_literal('a'), "'a'");
  EXPECT_EQ(csharp_emitter::pattern_literal(""), "@\"\"");
  // In a verbatim string a backslash is an ordinary character and a quote is written twice, so
  // most patterns stay readable.
  EXPECT_EQ(csharp_emitter::pattern_literal("a\"b\\c"), "@\"a\"\"b\\c\"");
  // Control characters switch the whole literal to the regular form, and there backslashes and
  // quotes need escapes again.
  EXPECT_EQ(csharp_emitter::pattern_literal("a\tb\"\\\n\r\x7F"), "\"a\\tb\\\"\\\\\\n\\r\\u007F\"");
  EXPECT_TRUE(has(emit_cs("a\tb"), "public const string Pattern = \"a\\tb\";\n"));
  EXPECT_TRUE(has(emit_cs("a \"b\""), "public const string Pattern = @\"a \"\"b\"\"\";\n"));
  // Characters that need escaping in conditions.
  const std::string text = emit_cs("['\\\\]");
  EXPECT_TRUE(has(text, "if (c == '\\'' || c == '\\\\') { return 1; }"));
}

TEST(csharp_emitter, without_unification) {
  const std::string text = emit_cs("\\A\\9");
  for (const char* absent : {"Rank(", "IsCanonicalAccepting(", "CanonicalStep(", "FinishCanonical(", "held"})
    EXPECT_FALSE(has(text, absent)) << absent;
  // The check comes before the copy, so rejected text leaves the destination untouched. The copy
  // keeps the length, so the accepted text's own length is the result.
  EXPECT_TRUE(has(text, R"(static int Canonicalise(global::System.ReadOnlySpan<char> text, global::System.Span<char> canonical)
{
    if (!Accepts(text)) { return -1; }

    text.CopyTo(canonical);

    return text.Length;
}

)"));
  // Bytes cannot be block-copied into a span of char, so this overload widens them one at a time.
  EXPECT_TRUE(has(text, R"(static int Canonicalise(global::System.ReadOnlySpan<byte> text, global::System.Span<char> canonical)
{
    if (!Accepts(text)) { return -1; }

    for (int i = 0; i < text.Length; ++i) { canonical[i] = (char)text[i]; }

    return text.Length;
}

)"));
}

TEST(csharp_emitter, hold_buffer) {
  // Depth 0 or 1 and no reaching end output: no hold buffer.
  for (const char* pattern : {"[ab]!b", "x!!", "a \\s!? b"}) {
    const std::string text = emit_cs(pattern);
    EXPECT_FALSE(has(text, "held")) << pattern;
    // Without held-back characters the step gets the current one directly as c. The char and byte
    // overloads share a single stepper, which is why the byte is cast to char first.
    EXPECT_TRUE(has(text, "state = CanonicalStep(state, c, canonical, ref length);")) << pattern;
    EXPECT_TRUE(has(text, "state = CanonicalStep(state, (char)b, canonical, ref length);")) << pattern;
    EXPECT_TRUE(has(text, "return FinishCanonical(state, canonical, length);")) << pattern;
  }
  // One digit held back and written as 9 at the end.
  const std::string text = emit_cs("\\9\\9 | \\9!9");
  // Depth 1 plus the current character makes a window of two: after the shift held[1] is the
  // character just read and held[0] the one before it. Shifting after the step instead would hand
  // the stepper an outdated window.
  EXPECT_TRUE(has(text, R"(static int Canonicalise(global::System.ReadOnlySpan<byte> text, global::System.Span<char> canonical)
{
    global::System.Span<char> held = stackalloc char[2];
    int length = 0;
    int state = 0;

    foreach (byte b in text)
    {
        for (int h = 0; h < 1; ++h) { held[h] = held[h + 1]; }
        held[1] = (char)b;
        state = CanonicalStep(state, (char)b, held, canonical, ref length);

        if (state < 0) { return -1; }
    }

    return FinishCanonical(state, held, canonical, length);
}
)"));
  // For "42", reading '4' writes nothing, because a lone digit would have to come out as '9'. The
  // '2' settles it: held[0] is '4', and both characters are appended in order. If the input ends
  // after '4', FinishCanonical finds state 1 and writes '9' instead. Empty input stops in state 0,
  // which has no case there, and gives -1.
  EXPECT_TRUE(has(text, R"(/// <summary>The canonicalising transition, appending what reading the character emits: the next state, or -1.</summary>
static int CanonicalStep(int state, char c, global::System.Span<char> held, global::System.Span<char> canonical, ref int length)
{
    switch (state)
    {
        case 0:
            if (c >= '0' && c <= '9') { return 1; }
            break;
        case 1:
            if (c >= '0' && c <= '9')
            {
                canonical[length++] = held[0];
                canonical[length++] = c;
                return 2;
            }
            break;
        case 2:
            break;
    }

    return -1;
}
/// <summary>Appends what ending the input emits and returns the final length, or -1 where the input may not end here.</summary>
static int FinishCanonical(int state, global::System.Span<char> held, global::System.Span<char> canonical, int length)
{
    switch (state)
    {
        case 1:
            canonical[length++] = '9';
            return length;
        case 2:
            return length;
    }

    return -1;
}
)"));
}

// Only five members take a string; decoding has no string form.
TEST(csharp_emitter, string_members) {
  const std::string text = emit_cs("ab");
  std::vector<std::string> heads;
  // Each hit is widened to its full line, from just after the newline before it to the newline
  // that ends it. Starting the next search at at + 1 keeps the loop moving.
  for (std::size_t at = text.find("(string text"); at != std::string::npos; at = text.find("(string text", at + 1)) {
    const auto start = text.rfind('\n', at) + 1;
    heads.push_back(text.substr(start, text.find('\n', at) - start));
  }
  // GetCanonicalForm and TryGetCanonicalForm appear twice because the nullable annotations need a
  // newer framework. C# cannot overload on nullability alone, so the two spellings of each are
  // alternatives and never compiled together.
  const std::vector<std::string> expected = {
      "public static bool Accepts(string text)",
      "public static ulong Encode(string text)",
      "public static bool TryEncode(string text, out ulong encoded)",
      "public static string? GetCanonicalForm(string text)",
      "public static string GetCanonicalForm(string text)",
      "public static bool TryGetCanonicalForm(string text, "
      "[global::System.Diagnostics.CodeAnalysis.NotNullWhen(true)] out string? canonicalForm)",
      "public static bool TryGetCanonicalForm(string text, out string canonicalForm)",
  };
  // Comparing the whole list fixes the order and the number of members too, so a new string
  // overload anywhere in the output has to be added here.
  EXPECT_EQ(heads, expected);
  // The explicit null check is needed because AsSpan turns a null string into an empty span, and
  // null would then be handled as empty text. After the check the string overload just forwards to
  // the span version.
  EXPECT_TRUE(has(text, R"(/// <summary>Tries to encode a string.</summary>
/// <param name="text">The string.</param>
/// <param name="encoded">The encoded value, or zero where the string is invalid.</param>
/// <returns>Whether the zarn accepts the string.</returns>
/// <exception cref="global::System.ArgumentNullException">The string is null.</exception>
public static bool TryEncode(string text, out ulong encoded)
{
    if (text == null) { throw new global::System.ArgumentNullException(nameof(text)); }

    return TryEncode(global::System.MemoryExtensions.AsSpan(text), out encoded);
}

)"));
}

TEST(csharp_emitter, margin_newline_and_indent) {
  const std::string text = emit_cs("[ab]!b c?", "Z", zarn_value_type::uint8, "  ", "\r\n", "\t");
  std::size_t lines = 0;
  // This walks the output line by line. The assertion stops the test at a line without "\r\n";
  // otherwise end + 2 would wrap around and the loop would start again near the beginning.
  for (std::size_t at = 0; at < text.size();) {
    const auto end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    const std::string line = text.substr(at, end - at);
    // A bare newline left inside a line would mean that some part of the generator ignored the
    // requested line ending.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    // Empty lines are exempt, so the generator may leave them without trailing margin spaces.
    if (!line.empty()) {
      EXPECT_EQ(line.substr(0, 2), "  ") << line;
      // The margin is exactly two spaces and the indent is a tab, so a third space would come from
      // an indent that ignored the argument.
      EXPECT_NE(line[2], ' ') << line;
    }
    at = end + 2;
    ++lines;
  }
  // This guards against passing on output that is empty or too short to exercise the checks in the
  // loop.
  EXPECT_GT(lines, 100u);
  EXPECT_TRUE(has(text, "\r\n  \t\tcase 0:\r\n  \t\t{\r\n"));
}

// Above 250 states the steppers are chunked; a chunk without end outputs
// finishes with the fallback alone (an empty switch would not compile
// warning-free).
TEST(csharp_emitter, chunked_steppers) {
  // The counts add up to 99 + 99 + 62 = 260 letters, each needing a state of its own, which takes
  // the machine past 250. The "b!!" at the end adds the canonical steppers. States 0 to 249 go to
  // chunk 0 and the rest to chunk 1.
  const std::string text = emit_cs("a{99}a{99}a{62} b!!");
  EXPECT_TRUE(has(text, R"(static int AcceptStep(int state, char c)
{
    if (state < 250) { return AcceptStep0(state, c); }

    return AcceptStep1(state, c);
}

static int AcceptStep0(int state, char c)
{
)"));
  // The dispatchers must pass their by-reference arguments on as references, or what a chunk adds
  // to the total, remainder or length would be lost to the caller.
  EXPECT_TRUE(has(text, "    if (state < 250) { return EncodeStep0(state, c, ref total); }\n"));
  EXPECT_TRUE(has(text, "    if (state < 250) { return DecodeStep0(state, ref remaining, destination, ref length); }\n"));
  EXPECT_TRUE(has(text, "    if (state < 250) { return CanonicalStep0(state, c, canonical, ref length); }\n"));
  // Input can end only after the long run of letters, so the first 250 states have nothing to
  // finish and their chunk always reports -1.
  EXPECT_TRUE(has(text, R"(static int FinishCanonical(int state, global::System.Span<char> canonical, int length)
{
    if (state < 250) { return FinishCanonical0(state, canonical, length); }

    return FinishCanonical1(state, canonical, length);
}

static int FinishCanonical0(int state, global::System.Span<char> canonical, int length)
{
    return -1;
}
)"));
  // Cases keep the numbers of the whole machine.
  EXPECT_TRUE(has(text, "        case 250:\n"));
}

}  // namespace
