// C# generation: the member templates, their order and C#'s literals.
#include "emit/csharp_emitter.hpp"

#include <stdexcept>
#include <vector>

#include "compile/compilation.hpp"
#include "emit/code_writer.hpp"
#include "emit/emit_context.hpp"
#include "emit/step_text.hpp"
#include "foundation/value_helpers.hpp"

namespace velto::detail {

namespace {

constexpr std::string_view char_span = "global::System.ReadOnlySpan<char>";
constexpr std::string_view byte_span = "global::System.ReadOnlySpan<byte>";
constexpr std::string_view char_buffer = "global::System.Span<char>";
constexpr std::string_view byte_buffer = "global::System.Span<byte>";
constexpr std::string_view range_error = "global::System.ArgumentOutOfRangeException";
constexpr std::string_view if_new_framework = "#if NETCOREAPP3_0_OR_GREATER || NETSTANDARD2_1_OR_GREATER";
constexpr std::string_view not_null_when = "[global::System.Diagnostics.CodeAnalysis.NotNullWhen(true)]";
constexpr std::string_view as_span = "global::System.MemoryExtensions.AsSpan(text)";

// The C# keyword of a value type and the suffix of its maximum's literal.
struct value_spelling {
  std::string_view keyword;
  std::string_view suffix;
};

value_spelling spelling(zarn_value_type type) {
  switch (type) {
    case zarn_value_type::int8: return {"sbyte", ""};
    case zarn_value_type::uint8: return {"byte", ""};
    case zarn_value_type::int16: return {"short", ""};
    case zarn_value_type::uint16: return {"ushort", ""};
    case zarn_value_type::int32: return {"int", ""};
    case zarn_value_type::uint32: return {"uint", "U"};
    case zarn_value_type::int64: return {"long", "L"};
    case zarn_value_type::uint64: return {"ulong", "UL"};
  }
  throw std::logic_error("Unhandled value type.");
}

// What differs between the members for character spans and for byte spans.
struct span_kind {
  std::string_view span;
  std::string_view loop;       // the foreach line
  std::string_view character;  // the character read, as a char
  bool bytes;
};

constexpr span_kind chars_kind{char_span, "foreach (char c in text)", "c", false};
constexpr span_kind bytes_kind{byte_span, "foreach (byte b in text)", "(char)b", true};

}  // namespace

class csharp_emitter::fragment {
 public:
  fragment(const csharp_emitter& generator, emit_context& context);

  void emit();

 private:
  const csharp_emitter& generator_;
  emit_context& context_;
  code_writer& w_;
  std::string pattern_, max_encoded_value_, max_length_, accepts_, encode_, try_encode_, decode_, decode_to_bytes_,
      try_decode_, get_canonical_form_, try_get_canonical_form_, canonicalise_, rank_, decode_core_, accept_step_,
      is_accepting_, encode_step_, is_canonical_accepting_, decode_step_, canonical_step_, finish_canonical_;
  std::string type_;
  std::string max_;
  std::string max_decimal_;
  std::string zero_, one_, value_arg_;
  bool hold_ = false;

  void member_end() {
    w_.close_block();
    w_.line();
  }
  void alternative(const std::string& modern, const std::string& older);
  void range_guard(const std::vector<std::string>& statements);

  void emit_constants();
  void emit_accepts(const span_kind& kind);
  void emit_encode(const span_kind& kind);
  void emit_try_encode(const span_kind& kind);
  void emit_decoding();
  void emit_canonical_forms(const span_kind& kind);
  void emit_string_members();
  void emit_steppers();
  void emit_canonicalise(const span_kind& kind);
  void emit_predicate(const std::string& name, const std::vector<state_model>& states);

  void accept_case(int s);
  void encode_case(int s);
  void decode_case(int s);
  void decode_arc(const arc_model& arc);
  void canonical_case(int s);
  void finish_case(int s);

  std::string added_value(std::uint64_t base, std::uint64_t multiplier, char first, char last) const;
  std::string run_character(char_run run, std::uint64_t offset) const;
  std::string set_character(const ascii_char_set& chars) const;
  std::vector<std::string> output_expressions(const std::string& output, bool at_end) const {
    return step_text::output_expressions(output, at_end, context_.depth, "c", char_literal);
  }
};

csharp_emitter::fragment::fragment(const csharp_emitter& generator, emit_context& context)
    : generator_(generator), context_(context), w_(context.writer) {
  const value_spelling sp = spelling(context.value_type);
  const std::string& n = context.name;
  pattern_ = n + "Pattern";
  max_encoded_value_ = n + "MaxEncodedValue";
  max_length_ = n + "MaxLength";
  accepts_ = n + "Accepts";
  encode_ = n + "Encode";
  try_encode_ = n + "TryEncode";
  decode_ = n + "Decode";
  decode_to_bytes_ = n + "DecodeToBytes";
  try_decode_ = n + "TryDecode";
  get_canonical_form_ = n + "GetCanonicalForm";
  try_get_canonical_form_ = n + "TryGetCanonicalForm";
  canonicalise_ = n + "Canonicalise";
  rank_ = n + "Rank";
  decode_core_ = n + "DecodeCore";
  accept_step_ = n + "AcceptStep";
  is_accepting_ = n + "IsAccepting";
  encode_step_ = n + "EncodeStep";
  is_canonical_accepting_ = n + "IsCanonicalAccepting";
  decode_step_ = n + "DecodeStep";
  canonical_step_ = n + "CanonicalStep";
  finish_canonical_ = n + "FinishCanonical";
  type_ = std::string(sp.keyword);
  const std::uint64_t max = context.source.max_encoded_value();
  max_ = generator.grouped(max) + std::string(sp.suffix);
  max_decimal_ = decimal(max);
  const bool is_ulong = context.value_type == zarn_value_type::uint64;
  zero_ = is_ulong ? "0UL" : "0";
  one_ = is_ulong ? "1UL" : "1";
  value_arg_ = is_ulong ? "value" : "(ulong)value";
  hold_ = step_text::uses_hold_buffer(context);
}

void csharp_emitter::fragment::alternative(const std::string& modern, const std::string& older) {
  w_.line(if_new_framework);
  w_.line(modern);
  w_.line("#else");
  w_.line(older);
  w_.line("#endif");
}

void csharp_emitter::fragment::range_guard(const std::vector<std::string>& statements) {
  w_.open_block();
  w_.line("if (value < " + one_ + " || value > " + max_encoded_value_ + ")");
  w_.open_block();
  for (const auto& s : statements) w_.line(s);
  w_.close_block();
  w_.line();
}

void csharp_emitter::fragment::emit() {
  w_.line(if_new_framework);
  w_.line("#nullable enable annotations");
  w_.line("#endif");
  w_.line();
  emit_constants();
  emit_accepts(chars_kind);
  emit_accepts(bytes_kind);
  emit_encode(chars_kind);
  emit_encode(bytes_kind);
  emit_try_encode(chars_kind);
  emit_try_encode(bytes_kind);
  emit_decoding();
  emit_canonical_forms(chars_kind);
  emit_canonical_forms(bytes_kind);
  emit_string_members();
  emit_steppers();
  w_.line();
  w_.line(if_new_framework);
  w_.line("#nullable restore");
  w_.line("#endif");
}

void csharp_emitter::fragment::emit_constants() {
  w_.line("/// <summary>The zarn this code was generated from.</summary>");
  w_.line("public const string " + pattern_ + " = " + pattern_literal(context_.source.pattern) + ";");
  w_.line();
  w_.line("/// <summary>The largest encoded value this zarn produces, which is also how many it has.</summary>");
  w_.line("public const " + type_ + " " + max_encoded_value_ + " = " + max_ + ";");
  w_.line();
  w_.line("/// <summary>The length of the longest string this zarn can decode a value to.</summary>");
  w_.line("public const int " + max_length_ + " = " + std::to_string(context_.max_length) + ";");
  w_.line();
}

void csharp_emitter::fragment::emit_accepts(const span_kind& kind) {
  if (kind.bytes) {
    w_.line("/// <summary>Whether this zarn accepts the specified ASCII text. A byte outside ASCII is never "
            "accepted.</summary>");
    w_.line("/// <param name=\"text\">The ASCII text to test.</param>");
  } else {
    w_.line("/// <summary>Whether this zarn accepts the specified string.</summary>");
    w_.line("/// <param name=\"text\">The string to test.</param>");
  }
  w_.line("/// <returns>Whether the zarn accepts it.</returns>");
  w_.line("public static bool " + accepts_ + "(" + std::string(kind.span) + " text)");
  w_.open_block();
  w_.line("int state = 0;");
  w_.line();
  w_.line(kind.loop);
  w_.open_block();
  w_.line("state = " + accept_step_ + "(state, " + std::string(kind.character) + ");");
  w_.line();
  w_.line("if (state < 0) { return false; }");
  w_.close_block();
  w_.line();
  w_.line("return " + is_accepting_ + "(state);");
  member_end();
}

void csharp_emitter::fragment::emit_encode(const span_kind& kind) {
  const std::string what = kind.bytes ? "text" : "string";
  if (kind.bytes) {
    w_.line("/// <summary>The encoded value of ASCII text.</summary>");
    w_.line("/// <param name=\"text\">The ASCII text to encode.</param>");
  } else {
    w_.line("/// <summary>The encoded value of a string.</summary>");
    w_.line("/// <param name=\"text\">The string to encode.</param>");
  }
  w_.line("/// <returns>The encoded value, from 1 to <see cref=\"" + max_encoded_value_ + "\"/>, or zero where the " +
          what + " is invalid.</returns>");
  w_.line("public static " + type_ + " " + encode_ + "(" + std::string(kind.span) + " text)");
  w_.open_block();
  if (context_.has_canonicaliser) {
    w_.line(std::string(char_buffer) + " canonical = stackalloc char[" + max_length_ + "];");
    w_.line("int length = " + canonicalise_ + "(text, canonical);");
    w_.line();
    if (type_ == "ulong")
      w_.line("return length < 0 ? 0UL : " + rank_ + "(canonical.Slice(0, length));");
    else
      w_.line("return length < 0 ? (" + type_ + ")0 : (" + type_ + ")" + rank_ + "(canonical.Slice(0, length));");
  } else {
    w_.line("int state = 0;");
    w_.line("ulong total = 0UL;");
    w_.line();
    w_.line(kind.loop);
    w_.open_block();
    w_.line("state = " + encode_step_ + "(state, " + std::string(kind.character) + ", ref total);");
    w_.line();
    w_.line("if (state < 0) { return " + zero_ + "; }");
    w_.close_block();
    w_.line();
    if (type_ == "ulong")
      w_.line("return " + is_accepting_ + "(state) ? total + 1UL : 0UL;");
    else
      w_.line("return " + is_accepting_ + "(state) ? (" + type_ + ")(total + 1UL) : (" + type_ + ")0;");
  }
  member_end();
}

void csharp_emitter::fragment::emit_try_encode(const span_kind& kind) {
  if (kind.bytes) {
    w_.line("/// <summary>Tries to encode ASCII text.</summary>");
    w_.line("/// <param name=\"text\">The ASCII text to encode.</param>");
    w_.line("/// <param name=\"encoded\">The encoded value, or zero where the text is invalid.</param>");
    w_.line("/// <returns>Whether the zarn accepts the text.</returns>");
  } else {
    w_.line("/// <summary>Tries to encode a string.</summary>");
    w_.line("/// <param name=\"text\">The string to encode.</param>");
    w_.line("/// <param name=\"encoded\">The encoded value, or zero where the string is invalid.</param>");
    w_.line("/// <returns>Whether the zarn accepts the string.</returns>");
  }
  w_.line("public static bool " + try_encode_ + "(" + std::string(kind.span) + " text, out " + type_ + " encoded)");
  w_.open_block();
  w_.line("encoded = " + encode_ + "(text);");
  w_.line();
  w_.line("return encoded != " + zero_ + ";");
  member_end();
}

void csharp_emitter::fragment::emit_decoding() {
  const std::string value_line = "/// <param name=\"value\">The encoded value, from 1 to <see cref=\"" +
                                 max_encoded_value_ + "\"/>.</param>";
  const std::string exception_line =
      "/// <exception cref=\"" + std::string(range_error) + "\">The value is not one this zarn produces.</exception>";
  const std::string throw_line = "throw new " + std::string(range_error) +
                                 "(nameof(value), value, \"This zarn encodes the values 1 to " + max_decimal_ +
                                 ".\");";
  const std::string core_call = decode_core_ + "(" + value_arg_ + ", ";
  const std::string chars = std::string(char_buffer);

  w_.line("/// <summary>The string a value stands for.</summary>");
  w_.line(value_line);
  w_.line("/// <returns>The string, which is in canonical form.</returns>");
  w_.line(exception_line);
  w_.line("public static string " + decode_ + "(" + type_ + " value)");
  range_guard({throw_line});
  w_.line(chars + " destination = stackalloc char[" + max_length_ + "];");
  w_.line();
  w_.line("return destination.Slice(0, " + core_call + "destination)).ToString();");
  member_end();

  w_.line("/// <summary>The string a value stands for, as ASCII bytes.</summary>");
  w_.line(value_line);
  w_.line("/// <returns>The bytes, which spell the string in canonical form.</returns>");
  w_.line(exception_line);
  w_.line("public static byte[] " + decode_to_bytes_ + "(" + type_ + " value)");
  range_guard({throw_line});
  w_.line(chars + " buffer = stackalloc char[" + max_length_ + "];");
  w_.line("int length = " + core_call + "buffer);");
  w_.line("var result = new byte[length];");
  w_.line();
  w_.line("for (int i = 0; i < length; ++i) { result[i] = (byte)buffer[i]; }");
  w_.line();
  w_.line("return result;");
  member_end();

  w_.line("/// <summary>Tries to find the string a value stands for.</summary>");
  w_.line("/// <param name=\"value\">The encoded value.</param>");
  w_.line("/// <param name=\"text\">The string, which is in canonical form, or null where the value is not one this "
          "zarn produces.</param>");
  w_.line("/// <returns>Whether the value is one this zarn produces.</returns>");
  alternative("public static bool " + try_decode_ + "(" + type_ + " value, " + std::string(not_null_when) +
                  " out string? text)",
              "public static bool " + try_decode_ + "(" + type_ + " value, out string text)");
  range_guard({"text = null;", "return false;"});
  w_.line(chars + " destination = stackalloc char[" + max_length_ + "];");
  w_.line();
  w_.line("text = destination.Slice(0, " + core_call + "destination)).ToString();");
  w_.line("return true;");
  member_end();

  const std::string returns_line =
      "/// <returns>False where the value is not one this zarn produces, or the destination is too short.</returns>";
  w_.line("/// <summary>Tries to write the string a value stands for.</summary>");
  w_.line("/// <param name=\"value\">The encoded value.</param>");
  w_.line("/// <param name=\"destination\">Where the string is written.</param>");
  w_.line("/// <param name=\"charsWritten\">How many characters were written, or zero where none were.</param>");
  w_.line(returns_line);
  w_.line("public static bool " + try_decode_ + "(" + type_ + " value, " + chars +
          " destination, out int charsWritten)");
  range_guard({"charsWritten = 0;", "return false;"});
  w_.line("if (destination.Length >= " + max_length_ + ")");
  w_.open_block();
  w_.line("charsWritten = " + core_call + "destination);");
  w_.line("return true;");
  w_.close_block();
  w_.line();
  w_.line(chars + " buffer = stackalloc char[" + max_length_ + "];");
  w_.line("int length = " + core_call + "buffer);");
  w_.line();
  w_.line("if (length > destination.Length)");
  w_.open_block();
  w_.line("charsWritten = 0;");
  w_.line("return false;");
  w_.close_block();
  w_.line();
  w_.line("buffer.Slice(0, length).CopyTo(destination);");
  w_.line("charsWritten = length;");
  w_.line("return true;");
  member_end();

  w_.line("/// <summary>Tries to write the string a value stands for, as ASCII bytes.</summary>");
  w_.line("/// <param name=\"value\">The encoded value.</param>");
  w_.line("/// <param name=\"destination\">Where the bytes are written.</param>");
  w_.line("/// <param name=\"bytesWritten\">How many bytes were written, or zero where none were.</param>");
  w_.line(returns_line);
  w_.line("public static bool " + try_decode_ + "(" + type_ + " value, " + std::string(byte_buffer) +
          " destination, out int bytesWritten)");
  range_guard({"bytesWritten = 0;", "return false;"});
  w_.line(chars + " buffer = stackalloc char[" + max_length_ + "];");
  w_.line("int length = " + core_call + "buffer);");
  w_.line();
  w_.line("if (length > destination.Length)");
  w_.open_block();
  w_.line("bytesWritten = 0;");
  w_.line("return false;");
  w_.close_block();
  w_.line();
  w_.line("for (int i = 0; i < length; ++i) { destination[i] = (byte)buffer[i]; }");
  w_.line();
  w_.line("bytesWritten = length;");
  w_.line("return true;");
  member_end();
}

void csharp_emitter::fragment::emit_canonical_forms(const span_kind& kind) {
  const std::string span(kind.span);
  const std::string what = kind.bytes ? "ASCII text" : "a string";
  const std::string the_what = kind.bytes ? "the text" : "the string";
  const std::string text_line =
      kind.bytes ? "/// <param name=\"text\">The ASCII text.</param>" : "/// <param name=\"text\">The string.</param>";
  const std::string written = kind.bytes ? "bytesWritten" : "charsWritten";
  const std::string destination_type(kind.bytes ? byte_buffer : char_buffer);
  const std::string canonical_line = std::string(char_buffer) + " canonical = stackalloc char[" + max_length_ + "];";
  const std::string length_line = "int length = " + canonicalise_ + "(text, canonical);";

  w_.line("/// <summary>The canonical form of " + what + ".</summary>");
  w_.line(text_line);
  w_.line("/// <returns>The canonical form, or null where " + the_what + " is invalid.</returns>");
  alternative("public static string? " + get_canonical_form_ + "(" + span + " text)",
              "public static string " + get_canonical_form_ + "(" + span + " text)");
  w_.open_block();
  w_.line(canonical_line);
  w_.line(length_line);
  w_.line();
  w_.line("return length < 0 ? null : canonical.Slice(0, length).ToString();");
  member_end();

  w_.line("/// <summary>Tries to find the canonical form of " + what + ".</summary>");
  w_.line(text_line);
  w_.line("/// <param name=\"canonicalForm\">The canonical form, or null where " + the_what + " is invalid.</param>");
  w_.line("/// <returns>Whether the zarn accepts " + the_what + ".</returns>");
  alternative("public static bool " + try_get_canonical_form_ + "(" + span + " text, " + std::string(not_null_when) +
                  " out string? canonicalForm)",
              "public static bool " + try_get_canonical_form_ + "(" + span + " text, out string canonicalForm)");
  w_.open_block();
  w_.line("canonicalForm = " + get_canonical_form_ + "(text);");
  w_.line();
  w_.line("return canonicalForm != null;");
  member_end();

  w_.line("/// <summary>Tries to write the canonical form of " + what + ".</summary>");
  w_.line(text_line);
  if (kind.bytes) {
    w_.line("/// <param name=\"destination\">Where the canonical form is written, as ASCII bytes.</param>");
    w_.line("/// <param name=\"" + written + "\">How many bytes were written, or zero where none were.</param>");
  } else {
    w_.line("/// <param name=\"destination\">Where the canonical form is written.</param>");
    w_.line("/// <param name=\"" + written + "\">How many characters were written, or zero where none were.</param>");
  }
  w_.line("/// <returns>False where " + the_what + " is invalid, or the destination is too short.</returns>");
  w_.line("public static bool " + try_get_canonical_form_ + "(" + span + " text, " + destination_type +
          " destination, out int " + written + ")");
  w_.open_block();
  w_.line(canonical_line);
  w_.line(length_line);
  w_.line();
  w_.line("if (length < 0 || length > destination.Length)");
  w_.open_block();
  w_.line(written + " = 0;");
  w_.line("return false;");
  w_.close_block();
  w_.line();
  if (kind.bytes)
    w_.line("for (int i = 0; i < length; ++i) { destination[i] = (byte)canonical[i]; }");
  else
    w_.line("canonical.Slice(0, length).CopyTo(destination);");
  w_.line();
  w_.line(written + " = length;");
  w_.line("return true;");
  member_end();
}

void csharp_emitter::fragment::emit_string_members() {
  const std::string text_line = "/// <param name=\"text\">The string.</param>";
  const std::string exception_line =
      "/// <exception cref=\"global::System.ArgumentNullException\">The string is null.</exception>";
  const std::string span(as_span);
  // One string member: doc lines, signature (or alternative), null check, forwarding.
  auto member = [&](const std::string& summary, const std::vector<std::string>& other_lines,
                    const std::vector<std::string>& signature, const std::string& forward) {
    w_.line(summary);
    w_.line(text_line);
    for (const auto& l : other_lines) w_.line(l);
    w_.line(exception_line);
    if (signature.size() == 2)
      alternative(signature[0], signature[1]);
    else
      w_.line(signature[0]);
    w_.open_block();
    w_.line("if (text == null) { throw new global::System.ArgumentNullException(nameof(text)); }");
    w_.line();
    w_.line(forward);
    member_end();
  };
  member("/// <summary>Whether this zarn accepts the specified string.</summary>",
         {"/// <returns>Whether the zarn accepts it.</returns>"}, {"public static bool " + accepts_ + "(string text)"},
         "return " + accepts_ + "(" + span + ");");
  member("/// <summary>The encoded value of a string.</summary>",
         {"/// <returns>The encoded value, from 1 to <see cref=\"" + max_encoded_value_ +
          "\"/>, or zero where the string is invalid.</returns>"},
         {"public static " + type_ + " " + encode_ + "(string text)"}, "return " + encode_ + "(" + span + ");");
  member("/// <summary>Tries to encode a string.</summary>",
         {"/// <param name=\"encoded\">The encoded value, or zero where the string is invalid.</param>",
          "/// <returns>Whether the zarn accepts the string.</returns>"},
         {"public static bool " + try_encode_ + "(string text, out " + type_ + " encoded)"},
         "return " + try_encode_ + "(" + span + ", out encoded);");
  member("/// <summary>The canonical form of a string.</summary>",
         {"/// <returns>The canonical form, or null where the string is invalid.</returns>"},
         {"public static string? " + get_canonical_form_ + "(string text)",
          "public static string " + get_canonical_form_ + "(string text)"},
         "return " + get_canonical_form_ + "(" + span + ");");
  member("/// <summary>Tries to find the canonical form of a string.</summary>",
         {"/// <param name=\"canonicalForm\">The canonical form, or null where the string is invalid.</param>",
          "/// <returns>Whether the zarn accepts the string.</returns>"},
         {"public static bool " + try_get_canonical_form_ + "(string text, " + std::string(not_null_when) +
              " out string? canonicalForm)",
          "public static bool " + try_get_canonical_form_ + "(string text, out string canonicalForm)"},
         "return " + try_get_canonical_form_ + "(" + span + ", out canonicalForm);");
}

void csharp_emitter::fragment::emit_canonicalise(const span_kind& kind) {
  if (kind.bytes)
    w_.line("/// <summary>Writes the canonical form of ASCII text into a buffer of <see cref=\"" + max_length_ +
            "\"/> characters, and returns its length, or -1 where the text is invalid.</summary>");
  else
    w_.line("/// <summary>Writes the canonical form of a string into a buffer of <see cref=\"" + max_length_ +
            "\"/> characters, and returns its length, or -1 where the string is invalid.</summary>");
  w_.line("static int " + canonicalise_ + "(" + std::string(kind.span) + " text, " + std::string(char_buffer) +
          " canonical)");
  w_.open_block();
  if (!context_.has_canonicaliser) {
    w_.line("if (!" + accepts_ + "(text)) { return -1; }");
    w_.line();
    if (kind.bytes)
      w_.line("for (int i = 0; i < text.Length; ++i) { canonical[i] = (char)text[i]; }");
    else
      w_.line("text.CopyTo(canonical);");
    w_.line();
    w_.line("return text.Length;");
    member_end();
    return;
  }
  const std::string h(step_text::held);
  const int depth = context_.depth;
  if (hold_) w_.line(std::string(char_buffer) + " " + h + " = stackalloc char[" + std::to_string(depth) + "];");
  w_.line("int length = 0;");
  w_.line("int state = 0;");
  w_.line();
  w_.line(kind.loop);
  w_.open_block();
  if (hold_) {
    if (depth > 1)
      w_.line("for (int h = 0; h < " + std::to_string(depth - 1) + "; ++h) { " + h + "[h] = " + h + "[h + 1]; }");
    w_.line(h + "[" + std::to_string(depth - 1) + "] = " + std::string(kind.character) + ";");
  }
  const std::string held_argument = hold_ ? h + ", " : "";
  w_.line("state = " + canonical_step_ + "(state, " + std::string(kind.character) + ", " + held_argument +
          "canonical, ref length);");
  w_.line();
  w_.line("if (state < 0) { return -1; }");
  w_.close_block();
  w_.line();
  w_.line("return " + finish_canonical_ + "(state, " + held_argument + "canonical, length);");
  member_end();
}

void csharp_emitter::fragment::emit_predicate(const std::string& name, const std::vector<state_model>& states) {
  w_.line("/// <summary>Whether the input may end in this state.</summary>");
  w_.line("static bool " + name + "(int state)");
  w_.open_block();
  w_.line("switch (state)");
  w_.open_block();
  for (std::size_t s = 0; s < states.size(); ++s)
    if (states[s].accepting) w_.line("case " + std::to_string(s) + ":");
  ++w_.level;
  w_.line("return true;");
  --w_.level;
  w_.line("default:");
  ++w_.level;
  w_.line("return false;");
  --w_.level;
  w_.close_block();
  w_.close_block();
}

void csharp_emitter::fragment::emit_steppers() {
  emit_canonicalise(chars_kind);
  emit_canonicalise(bytes_kind);
  const std::string chars(char_buffer);
  if (context_.has_canonicaliser) {
    w_.line("/// <summary>The rank of a canonical string within the canonical language, or zero where it is not in "
            "it.</summary>");
    w_.line("static ulong " + rank_ + "(" + std::string(char_span) + " canonical)");
    w_.open_block();
    w_.line("int state = 0;");
    w_.line("ulong total = 0UL;");
    w_.line();
    w_.line("foreach (char c in canonical)");
    w_.open_block();
    w_.line("state = " + encode_step_ + "(state, c, ref total);");
    w_.line();
    w_.line("if (state < 0) { return 0UL; }");
    w_.close_block();
    w_.line();
    w_.line("return " + is_canonical_accepting_ + "(state) ? total + 1UL : 0UL;");
    member_end();
  }
  w_.line("/// <summary>Writes the string of a value that was already checked against <see cref=\"" +
          max_encoded_value_ + "\"/>, and returns its length.</summary>");
  w_.line("static int " + decode_core_ + "(ulong value, " + chars + " destination)");
  w_.open_block();
  w_.line("ulong remaining = value;");
  w_.line("int state = 0;");
  w_.line("int length = 0;");
  w_.line();
  w_.line("while (state >= 0)");
  w_.open_block();
  w_.line("state = " + decode_step_ + "(state, ref remaining, destination, ref length);");
  w_.close_block();
  w_.line();
  w_.line("return length;");
  member_end();

  const auto states_count = [](const auto& v) { return static_cast<int>(v.size()); };

  w_.line("/// <summary>The acceptor's transition: the next state, or -1 where the character fits nothing.</summary>");
  generator_.emit_step_functions(
      w_, accept_step_, "int state, char c", "state, c", states_count(context_.states),
      [this](int s) { accept_case(s); }, std::nullopt, nullptr, "-1", nullptr, nullptr);
  w_.line();
  emit_predicate(is_accepting_, context_.states);
  w_.line();

  w_.line("/// <summary>The canonical machine's transition, accumulating the values skipped: the next state, or "
          "-1.</summary>");
  generator_.emit_step_functions(
      w_, encode_step_, "int state, char c, ref ulong total", "state, c, ref total",
      states_count(context_.canonical_states), [this](int s) { encode_case(s); }, std::nullopt, nullptr, "-1",
      nullptr, nullptr);
  w_.line();
  if (context_.has_canonicaliser) {
    emit_predicate(is_canonical_accepting_, context_.canonical_states);
    w_.line();
  }

  w_.line("/// <summary>One step of decoding: appends at most one character and returns the next state, or -1 when "
          "the string is complete.</summary>");
  generator_.emit_step_functions(
      w_, decode_step_, "int state, ref ulong remaining, " + chars + " destination, ref int length",
      "state, ref remaining, destination, ref length", states_count(context_.canonical_states),
      [this](int s) { decode_case(s); }, std::string("ulong index;"),
      [this](int s) { return needs_index(context_.canonical_states[static_cast<std::size_t>(s)]); }, "-1", nullptr,
      nullptr);

  if (!context_.has_canonicaliser) return;
  const std::string held_parameter = hold_ ? chars + " " + std::string(step_text::held) + ", " : "";
  const std::string held_argument = hold_ ? std::string(step_text::held) + ", " : "";
  w_.line();
  w_.line("/// <summary>The canonicalising transition, appending what reading the character emits: the next state, "
          "or -1.</summary>");
  generator_.emit_step_functions(
      w_, canonical_step_, "int state, char c, " + held_parameter + chars + " canonical, ref int length",
      "state, c, " + held_argument + "canonical, ref length", states_count(context_.tx_states),
      [this](int s) { canonical_case(s); }, std::nullopt, nullptr, "-1", nullptr, nullptr);
  w_.line("/// <summary>Appends what ending the input emits and returns the final length, or -1 where the input may "
          "not end here.</summary>");
  generator_.emit_step_functions(
      w_, finish_canonical_, "int state, " + held_parameter + chars + " canonical, int length",
      "state, " + held_argument + "canonical, length", states_count(context_.tx_states),
      [this](int s) { finish_case(s); }, std::nullopt, nullptr, "-1",
      [this](int s) { return context_.tx_states[static_cast<std::size_t>(s)].end_output.has_value(); }, nullptr);
}

void csharp_emitter::fragment::accept_case(int s) {
  step_text::write_accept_case(w_, generator_, s, context_.states[static_cast<std::size_t>(s)]);
}

std::string csharp_emitter::fragment::added_value(std::uint64_t base, std::uint64_t multiplier, char first,
                                                  char last) const {
  if (first == last) return base == 0 ? std::string() : generator_.number_literal(base);
  std::string term = "(ulong)(c - " + char_literal(first) + ")";
  if (multiplier != 1) term = generator_.number_literal(multiplier) + " * " + term;
  if (base != 0) term = generator_.number_literal(base) + " + " + term;
  return term;
}

void csharp_emitter::fragment::encode_case(int s) {
  step_text::write_encode_case(w_, generator_, s, context_.canonical_states[static_cast<std::size_t>(s)], "total",
                               [this](std::uint64_t base, std::uint64_t count, char first, char last) {
                                 return added_value(base, count, first, last);
                               });
}

std::string csharp_emitter::fragment::run_character(char_run run, std::uint64_t offset) const {
  if (run.first == run.last) return char_literal(run.first);
  const std::string index = offset == 0 ? "(int)index" : "(int)(index - " + generator_.number_literal(offset) + ")";
  return "(char)(" + char_literal(run.first) + " + " + index + ")";
}

std::string csharp_emitter::fragment::set_character(const ascii_char_set& chars) const {
  return step_text::indexed_character(
      chars, [this](std::uint64_t v) { return generator_.number_literal(v); },
      [this](char_run run, std::uint64_t offset) { return run_character(run, offset); });
}

void csharp_emitter::fragment::decode_arc(const arc_model& arc) {
  if (arc.chars.size() == 1) {
    w_.line("destination[length++] = " + char_literal(arc.chars.lowest()) + ";");
  } else {
    if (arc.count == 1)
      w_.line("index = remaining - 1UL;");
    else
      w_.line("index = (remaining - 1UL) / " + generator_.number_literal(arc.count) + ";");
    w_.line("destination[length++] = " + set_character(arc.chars) + ";");
    if (arc.count == 1)
      w_.line("remaining = 1UL;");
    else
      w_.line("remaining = ((remaining - 1UL) % " + generator_.number_literal(arc.count) + ") + 1UL;");
  }
  w_.line("return " + std::to_string(arc.target) + ";");
}

void csharp_emitter::fragment::decode_case(int s) {
  const state_model& state = context_.canonical_states[static_cast<std::size_t>(s)];
  w_.line("case " + std::to_string(s) + ":");
  w_.open_block();
  if (state.arcs.empty()) {
    w_.line("return -1;");
    w_.close_block();
    return;
  }
  if (state.accepting) {
    w_.line("if (remaining == 1UL) { return -1; }");
    w_.line();
    w_.line("remaining -= 1UL;");
  }
  for (std::size_t i = 0; i < state.arcs.size(); ++i) {
    const arc_model& arc = state.arcs[i];
    if (i > 0 || state.accepting) w_.line();
    if (i + 1 == state.arcs.size()) {
      decode_arc(arc);
      break;
    }
    const std::string width = generator_.number_literal(arc.count * static_cast<std::uint64_t>(arc.chars.size()));
    w_.line("if (remaining <= " + width + ")");
    w_.open_block();
    decode_arc(arc);
    w_.close_block();
    w_.line();
    w_.line("remaining -= " + width + ";");
  }
  w_.close_block();
}

void csharp_emitter::fragment::canonical_case(int s) {
  const tx_state_model& state = context_.tx_states[static_cast<std::size_t>(s)];
  w_.line("case " + std::to_string(s) + ":");
  ++w_.level;
  for (const auto& arc : state.arcs) {
    const std::string condition = generator_.set_condition(arc.chars);
    const std::string target = std::to_string(arc.target);
    const std::vector<std::string> outputs = output_expressions(arc.output, false);
    if (outputs.empty()) {
      w_.line("if (" + condition + ") { return " + target + "; }");
    } else if (outputs.size() == 1) {
      w_.line("if (" + condition + ") { canonical[length++] = " + outputs[0] + "; return " + target + "; }");
    } else {
      w_.line("if (" + condition + ")");
      w_.open_block();
      for (const auto& e : outputs) w_.line("canonical[length++] = " + e + ";");
      w_.line("return " + target + ";");
      w_.close_block();
    }
  }
  w_.line("break;");
  --w_.level;
}

void csharp_emitter::fragment::finish_case(int s) {
  const tx_state_model& state = context_.tx_states[static_cast<std::size_t>(s)];
  if (!state.end_output) return;
  w_.line("case " + std::to_string(s) + ":");
  ++w_.level;
  for (const auto& e : output_expressions(*state.end_output, true)) w_.line("canonical[length++] = " + e + ";");
  w_.line("return length;");
  --w_.level;
}

csharp_emitter::csharp_emitter() : emitter(std::string("{"), std::string("}")) {}

const csharp_emitter& csharp_emitter::instance() {
  static const csharp_emitter generator;
  return generator;
}

void csharp_emitter::emit_fragment(emit_context& context) const { fragment(*this, context).emit(); }

void csharp_emitter::open_function(code_writer& writer, std::string_view name, std::string_view parameters) const {
  writer.line("static int " + std::string(name) + "(" + std::string(parameters) + ")");
  writer.open_block();
}

void csharp_emitter::close_function(code_writer& writer) const { writer.close_block(); }

void csharp_emitter::open_dispatch(code_writer& writer) const {
  writer.line("switch (state)");
  writer.open_block();
}

void csharp_emitter::close_dispatch(code_writer& writer, std::string_view fallback) const {
  writer.close_block();
  writer.line();
  write_return(writer, fallback);
}

void csharp_emitter::write_return(code_writer& writer, std::string_view expression) const {
  writer.line("return " + std::string(expression) + ";");
}

void csharp_emitter::write_guarded_return(code_writer& writer, std::string_view condition,
                                          std::string_view expression) const {
  writer.line("if (" + std::string(condition) + ") { return " + std::string(expression) + "; }");
}

std::string csharp_emitter::equals_character(char c) const { return "c == " + char_literal(c); }

std::string csharp_emitter::within_run(char first, char last) const {
  return "c >= " + char_literal(first) + " && c <= " + char_literal(last);
}

std::string csharp_emitter::char_literal(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (c == '\'') return "'\\''";
  if (c == '\\') return "'\\\\'";
  if (b < 0x20 || b > 0x7E) return "'\\u" + hex_upper(b, 4) + "'";
  return std::string("'") + c + "'";
}

std::string csharp_emitter::pattern_literal(std::string_view text) {
  bool printable = true;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b > 0x7E) printable = false;
  }
  std::string out;
  if (printable) {
    out = "@\"";
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
  }
  out = "\"";
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (b < 0x20 || b > 0x7E) {
      out += "\\u" + hex_upper(b, 4);
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string csharp_emitter::number_literal(std::uint64_t value) const { return grouped(value) + "UL"; }

}  // namespace velto::detail
