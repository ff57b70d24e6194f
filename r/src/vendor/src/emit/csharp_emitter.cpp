// C# generation: the member templates, their order and C#'s literals.
#include "emit/csharp_emitter.hpp"

#include <optional>
#include <stdexcept>
#include <vector>

#include "compile/compilation.hpp"
#include "emit/code_writer.hpp"
#include "emit/emit_context.hpp"
#include "emit/literal_text.hpp"
#include "emit/table_model.hpp"
#include "emit/table_text.hpp"
#include "emit/step_text.hpp"
#include "foundation/value_helpers.hpp"

namespace velto::detail {

namespace {

// The global:: prefix lets the generated members compile inside whatever class and namespace
// receives them: no using directive is needed, and a user type called System cannot capture the
// name.
constexpr std::string_view char_span = "global::System.ReadOnlySpan<char>";
constexpr std::string_view byte_span = "global::System.ReadOnlySpan<byte>";
constexpr std::string_view char_buffer = "global::System.Span<char>";
constexpr std::string_view byte_buffer = "global::System.Span<byte>";
constexpr std::string_view range_error = "global::System.ArgumentOutOfRangeException";
// Guards the parts of the output that older targets cannot compile: NotNullWhen first appears in
// .NET Core 3.0 and .NET Standard 2.1, and the nullable annotations are kept under the same
// condition.
constexpr std::string_view if_new_framework = "#if NETCOREAPP3_0_OR_GREATER || NETSTANDARD2_1_OR_GREATER";
constexpr std::string_view not_null_when = "[global::System.Diagnostics.CodeAnalysis.NotNullWhen(true)]";
// Calls the extension method as a plain static one, so the output needs no using System. The
// argument name is fixed here, so a member that uses this constant has to call its parameter text.
constexpr std::string_view as_span = "global::System.MemoryExtensions.AsSpan(text)";

// The C# keyword of a value type and the suffix of its maximum's literal.
struct value_spelling {
  std::string_view keyword;
  std::string_view suffix;
};

// Fails loudly where the shared table has no row for the type, since an empty keyword would
// otherwise yield C# that does not compile.
value_spelling spelling(zarn_value_type type) {
  const emitter::value_type_row* row = emitter::row_of(type);
  if (row == nullptr) throw std::logic_error("Unhandled value type.");
  return {row->csharp_name, row->csharp_suffix};
}

// What differs between the members for character spans and for byte spans.
struct span_kind {
  std::string_view span;
  std::string_view loop;       // the foreach line
  // The byte form carries a cast because the generated step functions take a char, and C# has no
  // implicit conversion from byte to char. The table-driven members use the bare loop variable
  // instead, as they just compare it and index with it.
  std::string_view character;  // the character read, as a char
  bool bytes;
};

constexpr span_kind chars_kind{char_span, "foreach (char c in text)", "c", false};
constexpr span_kind bytes_kind{byte_span, "foreach (byte b in text)", "(char)b", true};

}  // namespace

// Writes the C# members for one zarn. The constructor fixes the names and literals, and emit then
// writes constants, public members and helpers in turn. Accepting, encoding and canonicalising are
// written twice, for characters and for bytes, while the string overloads forward to the character
// versions. The helpers come in two layouts, step functions or lookup tables, and the public
// members call them by the same names in both, so the two layouts have to keep identical
// signatures for Canonicalise, Rank and DecodeCore.
class csharp_emitter::fragment {
 public:
  fragment(const csharp_emitter& generator, emit_context& context);

  void emit();

 private:
  // The fragment borrows the generator, the context and its writer, so it must not outlive them.
  // emit_fragment meets this by building it as a temporary and finishing the output in the same
  // expression.
  const csharp_emitter& generator_;
  emit_context& context_;
  code_writer& w_;
  std::string pattern_, max_encoded_value_, max_length_, accepts_, encode_, try_encode_, decode_, decode_to_bytes_,
      try_decode_, get_canonical_form_, try_get_canonical_form_, canonicalise_, rank_, decode_core_, accept_step_,
      is_accepting_, encode_step_, is_canonical_accepting_, decode_step_, canonical_step_, finish_canonical_;
  std::string type_;
  // The maximum as a C# literal, with digit grouping and the type's suffix. max_decimal_ is the
  // same number for use inside the exception message, where a suffix would be out of place.
  std::string max_;
  std::string max_decimal_;
  // Literals for zero and one in the value type, and the value argument as DecodeCore takes it,
  // which is as a ulong whatever the public type is.
  std::string zero_, one_, value_arg_;
  // Whether the canonicalising steps need the extra held buffer. It governs the buffer's
  // declaration, the arguments at the calls and the parameters of the step functions, which
  // therefore agree.
  bool hold_ = false;

  // Closes a member's body and leaves the blank line before the next one. It pairs with the block
  // that open_block, range_guard or open_decode_core left open.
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
  step_spelling step_spelling_of() const;
  stepper_section stepper_section_of() const;

  // The tables layout.
  bool tables() const { return context_.layout == emit_layout::tables; }
  std::string table(const std::string& word) const { return context_.name + word; }
  // Builds the C# expression that maps a character to its column in the named machine's table.
  std::string column(const std::string& machine, std::string_view character) const;
  void emit_accepts_by_tables(const span_kind& kind);
  void emit_rank_step(std::string_view character);
  void emit_encode_by_tables(const span_kind& kind);
  void emit_output_copy(const span_kind& kind, const std::string& output, const std::string& position);
  void emit_canonicalise_by_tables(const span_kind& kind);
  void emit_table_functions();
  // The head of the decoding core and its running values, in both layouts.
  void open_decode_core();
  const table_model& model() const { return context_.tables(); }
};

// Derives the identifiers by appending a fixed word to the context's name, so a name of Foo gives
// FooEncode and FooDecodeCore. A helper's definition and its calls read the same field and cannot
// drift apart.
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
  // For the narrower types the literals are plain int constants, which C# converts implicitly when
  // they fit. A constant written 0UL would not convert to uint or byte, so the suffix is kept for
  // ulong alone.
  zero_ = is_ulong ? "0UL" : "0";
  one_ = is_ulong ? "1UL" : "1";
  // DecodeCore takes a ulong, so other types are cast. The cast loses nothing, because the range
  // guard has already turned away values below 1.
  value_arg_ = is_ulong ? "value" : "(ulong)value";
  hold_ = step_text::uses_hold_buffer(context);
}

// Writes two versions of one line, normally a signature, and the preprocessor picks one. The body
// written afterwards is shared, so it has to compile under both.
void csharp_emitter::fragment::alternative(const std::string& modern, const std::string& older) {
  w_.line(if_new_framework);
  w_.line(modern);
  w_.line("#else");
  w_.line(older);
  w_.line("#endif");
}

// Opens the member's body as well as writing the guard, and leaves that body open: two blocks are
// opened here and one is closed. The caller goes on with the body and ends it with member_end. The
// statements given must leave the member, since what follows relies on a value from 1 to the
// maximum.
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
  // Turns on annotations without nullable warnings, so string? is legal whatever the host
  // project's setting. It is restored at the end under the same condition; the two have to stay
  // paired, or the setting would leak into the code after the fragment.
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
  // The pattern goes through pattern_literal because it may hold quotes or backslashes that would
  // otherwise break the C# string.
  w_.line("public const string " + pattern_ + " = " + pattern_literal(context_.source.pattern) + ";");
  w_.line();
  w_.line("/// <summary>The largest encoded value this zarn produces, which is also how many it has.</summary>");
  w_.line("public const " + type_ + " " + max_encoded_value_ + " = " + max_ + ";");
  w_.line();
  w_.line("/// <summary>The length of the longest string this zarn can decode a value to.</summary>");
  // Generated members size their stack buffers with this constant, so it must be no smaller than
  // the longest canonical string. A smaller number would make the bounds-checked span writes
  // throw.
  w_.line("public const int " + max_length_ + " = " + std::to_string(context_.max_length) + ";");
  w_.line();
}

// In the step layout the body starts in state 0, feeds each character to AcceptStep and leaves
// with false once a step finds no transition. Reading the whole text is not enough: the state
// reached must also be an accepting one, so a mere prefix of a valid string is refused.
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
  if (tables()) {
    emit_accepts_by_tables(kind);
    member_end();
    return;
  }
  w_.line("int state = 0;");
  w_.line();
  step_text::write_step_loop(w_, kind.loop, {},
                             "state = " + accept_step_ + "(state, " + std::string(kind.character) + ");",
                             "return false;");
  w_.line();
  w_.line("return " + is_accepting_ + "(state);");
  member_end();
}

// Picks one of three bodies. Tables that can rank the text directly do so in one pass; a zarn with
// a canonicaliser otherwise canonicalises first and ranks the result; the remaining case ranks the
// text as it is read. Whichever is used, zero stands for invalid text.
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
  // With tables and a canonicaliser but no encoder, this falls through to the next branch, which
  // calls Rank. emit_table_functions writes Rank under exactly that condition, so the two tests
  // have to change together.
  if (tables() && (!context_.has_canonicaliser || model().encoder)) {
    emit_encode_by_tables(kind);
  } else if (context_.has_canonicaliser) {
    // The canonical text lives on the stack, so encoding allocates nothing on the heap. A negative
    // length means the text was refused and must be caught before Slice, which would throw on it.
    w_.line(std::string(char_buffer) + " canonical = stackalloc char[" + max_length_ + "];");
    w_.line("int length = " + canonicalise_ + "(text, canonical);");
    w_.line();
    if (type_ == "ulong")
      w_.line("return length < 0 ? 0UL : " + rank_ + "(canonical.Slice(0, length));");
    else
      w_.line("return length < 0 ? (" + type_ + ")0 : (" + type_ + ")" + rank_ + "(canonical.Slice(0, length));");
  } else {
    w_.line("int state = 0;");
    // The total counts the values that come before this string, so the encoded value is total + 1.
    // The first string skips nothing and gets 1, which leaves 0 free to mean invalid.
    w_.line("ulong total = 0UL;");
    w_.line();
    step_text::write_step_loop(w_, kind.loop, {},
                               "state = " + encode_step_ + "(state, " + std::string(kind.character) + ", ref total);",
                               "return " + zero_ + ";");
    w_.line();
    // IsAccepting can judge a state reached by EncodeStep here because, without a canonicaliser,
    // accepting and encoding walk the same machine. Rank, written when there is a canonicaliser,
    // has to ask IsCanonicalAccepting instead. Narrower types need the explicit cast from the
    // ulong sum.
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
  // Valid strings encode to 1 or more, so comparing the result with zero is the whole acceptance
  // test and the text is read once.
  w_.line("encoded = " + encode_ + "(text);");
  w_.line();
  w_.line("return encoded != " + zero_ + ";");
  member_end();
}

// Writes the five decoding members. They share one shape: a range guard, then a call of
// DecodeCore, which itself does not check the value. They differ in how they report a bad value
// and where the characters go.
void csharp_emitter::fragment::emit_decoding() {
  const std::string value_line = "/// <param name=\"value\">The encoded value, from 1 to <see cref=\"" +
                                 max_encoded_value_ + "\"/>.</param>";
  const std::string exception_line =
      "/// <exception cref=\"" + std::string(range_error) + "\">The value is not one this zarn produces.</exception>";
  const std::string throw_line = "throw new " + std::string(range_error) +
                                 "(nameof(value), value, \"This zarn encodes the values 1 to " + max_decimal_ +
                                 ".\");";
  // Deliberately left unfinished: each use appends the buffer's name and the closing parenthesis.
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
  // DecodeCore produces characters, so the byte members decode into a character buffer on the
  // stack and narrow afterwards. Decoding first also gives the exact length for the array.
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
  // A destination of at least the maximum length can hold whatever string comes out, so it is
  // written directly. A shorter one may still do: with a maximum of 10, room for 6 and a string of
  // 4, the detour through the buffer succeeds. It also leaves the destination untouched when the
  // string does not fit.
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
  // The byte version has no direct path, since DecodeCore cannot write into a span of bytes.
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

// Writes three members for one kind of span. The first returns a new string, the second wraps it
// as a Try method, and the third writes into the caller's span without creating a string. The
// first and third rely on Canonicalise returning -1 for invalid text.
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
  // A length of 0 is a valid result and gives an empty string; null is kept for invalid text.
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
  // Both failures are settled before anything is copied, so the destination is left as it was and
  // the count is zero.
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

// Writes the overloads that take a string. They hold no logic beyond the null check and forward to
// the character span members, so a change of behaviour belongs there.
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
    // Two signatures mean a modern and an older spelling of the same member; a single one serves
    // both targets.
    if (signature.size() == 2)
      alternative(signature[0], signature[1]);
    else
      w_.line(signature[0]);
    w_.open_block();
    // The check has to come before the conversion: AsSpan turns a null string into an empty span,
    // and null would then be treated as the empty string.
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

// Writes the helper that the canonical form members call, and Encode too where it needs one. The
// caller supplies a buffer of the maximum length. On -1 that buffer may already hold part of a
// result, so callers must look at the length before the characters.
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
  // Without a canonicaliser an accepted text is already its own canonical form and is simply
  // copied. Accepting comes first because it also bounds the length: a longer, invalid text would
  // make CopyTo throw instead of giving -1.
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
  if (tables()) {
    emit_canonicalise_by_tables(kind);
    member_end();
    return;
  }
  const std::string h(step_text::held);
  if (hold_)
    w_.line(std::string(char_buffer) + " " + h + " = stackalloc char[" + std::to_string(context_.depth) + "];");
  w_.line("int length = 0;");
  w_.line("int state = 0;");
  w_.line();
  // Empty when no buffer is held, otherwise the argument with its trailing comma, so it can be
  // dropped into both calls below. stepper_section_of builds the parameter lists from the same
  // flag.
  const std::string held_argument = hold_ ? h + ", " : "";
  step_text::write_step_loop(w_, kind.loop, step_text::keeping_lines(context_, kind.character),
                             "state = " + canonical_step_ + "(state, " + std::string(kind.character) + ", " +
                                 held_argument + "canonical, ref length);",
                             "return -1;");
  w_.line();
  // The end of the input can emit characters of its own or reject the text, so the loop's length
  // is not yet the answer.
  w_.line("return " + finish_canonical_ + "(state, " + held_argument + "canonical, length);");
  member_end();
}

// Writes the non-public helpers. Canonicalise appears in both layouts; after it the table layout
// goes its own way and returns, while the step layout adds Rank where there is a canonicaliser,
// DecodeCore and finally the transition functions.
void csharp_emitter::fragment::emit_steppers() {
  emit_canonicalise(chars_kind);
  emit_canonicalise(bytes_kind);
  if (tables()) {
    emit_table_functions();
    return;
  }
  const std::string chars(char_buffer);
  // Rank exists for text that has been canonicalised first. Without a canonicaliser Encode runs
  // the same steps itself, and the helper would have no caller.
  if (context_.has_canonicaliser) {
    w_.line("/// <summary>The rank of a canonical string within the canonical language, or zero where it is not in "
            "it.</summary>");
    w_.line("static ulong " + rank_ + "(" + std::string(char_span) + " canonical)");
    w_.open_block();
    w_.line("int state = 0;");
    w_.line("ulong total = 0UL;");
    w_.line();
    step_text::write_step_loop(w_, "foreach (char c in canonical)", {}, "state = " + encode_step_ + "(state, c, ref total);", "return 0UL;");
    w_.line();
    w_.line("return " + is_canonical_accepting_ + "(state) ? total + 1UL : 0UL;");
    member_end();
  }
  open_decode_core();
  // DecodeStep reports the end with -1 and advances remaining and length through its ref
  // parameters, so the loop has nothing else to track.
  w_.line("while (state >= 0)");
  w_.open_block();
  w_.line("state = " + decode_step_ + "(state, ref remaining, destination, ref length);");
  w_.close_block();
  w_.line();
  w_.line("return length;");
  member_end();

  step_text::write_steppers(w_, generator_, context_, stepper_section_of(), step_spelling_of());
}

// Supplies the C# spelling of the expressions that the shared step writer needs. The variable
// names given here must match the parameter names in stepper_section_of, since the two are joined
// only in the generated text.
step_spelling csharp_emitter::fragment::step_spelling_of() const {
  const csharp_emitter& g = generator_;
  step_spelling sp;
  sp.total = "total";
  sp.remaining = "remaining";
  sp.one = "1UL";
  sp.just_read = "c";
  sp.finish_result = "length";
  // The lambda refers to the generator object itself, not to this function's local name, so the
  // spelling can be used after this function returns.
  sp.number = [&g](std::uint64_t v) { return g.number_literal(v); };
  // C# subtracts two chars as int, and the cast brings the distance into ulong arithmetic: for c =
  // 'd' and a first of 'a' it is 3. The result is meaningful when c is not before first; a
  // negative distance would wrap to a huge number.
  sp.difference = [](char first) { return "(ulong)(c - " + char_literal(first) + ")"; };
  sp.quotient = [](std::string_view numerator, std::string_view divisor) {
    return std::string(numerator) + " / " + std::string(divisor);
  };
  // A run of one character needs no arithmetic. Otherwise the offset is taken off the index before
  // it is added to the run's first character: for a run starting at 'a' with offset 10, index 12
  // gives 'a' + 2, which is 'c'. The int cast is needed because index is a ulong.
  sp.run_character = [&g](char_run run, std::uint64_t offset) {
    if (run.first == run.last) return char_literal(run.first);
    const std::string index = offset == 0 ? "(int)index" : "(int)(index - " + g.number_literal(offset) + ")";
    return "(char)(" + char_literal(run.first) + " + " + index + ")";
  };
  sp.output_literal = char_literal;
  sp.decoded = [](std::string_view e) { return "destination[length++] = " + std::string(e) + ";"; };
  sp.appended = [](std::string_view e) { return "canonical[length++] = " + std::string(e) + ";"; };
  // Finishing can append in the same way because its length parameter, though passed by value, is
  // a local it may advance. The new length goes back as the return value, which is why
  // finish_result is length.
  sp.appended_at_end = sp.appended;
  return sp;
}

// Describes the step functions to the shared writer: comment, name, parameters, the arguments that
// pass those parameters on, and the failure value. The parameter and argument lists must agree in
// order and in their ref keywords, or the C# does not compile.
stepper_section csharp_emitter::fragment::stepper_section_of() const {
  const std::string chars(char_buffer);
  const std::string held_parameter = hold_ ? chars + " " + std::string(step_text::held) + ", " : "";
  const std::string held_argument = hold_ ? std::string(step_text::held) + ", " : "";
  const auto summary = [](const std::string& text) { return "/// <summary>" + text + "</summary>"; };
  stepper_section section;
  section.accept = {summary("The acceptor's transition: the next state, or -1 where the character fits nothing."),
                    accept_step_, "int state, char c", "state, c", "-1", std::nullopt, nullptr};
  section.encode = {
      summary("The canonical machine's transition, accumulating the values skipped: the next state, or -1."),
      encode_step_, "int state, char c, ref ulong total", "state, c, ref total", "-1", std::nullopt, nullptr};
  // The extra declaration gives the body its index variable, which the run_character expressions
  // read.
  section.decode = {summary("One step of decoding: appends at most one character and returns the next state, or -1 "
                            "when the string is complete."),
                    decode_step_, "int state, ref ulong remaining, " + chars + " destination, ref int length",
                    "state, ref remaining, destination, ref length", "-1", std::string("ulong index;"), nullptr};
  section.canonical = {summary("The canonicalising transition, appending what reading the character emits: the next "
                               "state, or -1."),
                       canonical_step_, "int state, char c, " + held_parameter + chars + " canonical, ref int length",
                       "state, c, " + held_argument + "canonical, ref length", "-1", std::nullopt, nullptr};
  section.finish = {summary("Appends what ending the input emits and returns the final length, or -1 where the input "
                            "may not end here."),
                    finish_canonical_, "int state, " + held_parameter + chars + " canonical, int length",
                    "state, " + held_argument + "canonical, length", "-1", std::nullopt, nullptr};
  section.predicate_comment = summary("Whether the input may end in this state.");
  section.predicate_head = [](std::string_view name) { return "static bool " + std::string(name) + "(int state)"; };
  section.is_accepting = is_accepting_;
  section.is_canonical_accepting = is_canonical_accepting_;
  section.blank_before_finish = false;
  return section;
}

// Characters from 128 up share column 1, which keeps the lookup within the 128 ASCII entries.
// Column 0 is never meant for a character: the generated code reads a row's first cell for what
// happens when the input ends there.
std::string csharp_emitter::fragment::column(const std::string& machine, std::string_view character) const {
  const std::string c(character);
  return "(" + c + " < 128 ? " + table(machine + "Columns") + "[" + c + "] : 1)";
}

// Here row is the offset of a row's first cell, not a state number, so the next cell is found by
// adding the column, with no multiplication. The loop does not stop at a misfit; the verdict comes
// from the first cell of the last row. Without a canonicaliser the ranking table doubles as the
// acceptor.
void csharp_emitter::fragment::emit_accepts_by_tables(const span_kind& kind) {
  const std::string machine = context_.has_canonicaliser ? "Accept" : "Rank";
  const std::uint64_t start = context_.has_canonicaliser ? model().acceptor.start : model().ranker.start;
  const std::string next = table(machine + "Next");
  const std::string character = kind.bytes ? "b" : "c";
  w_.line("int row = " + std::to_string(start) + ";");
  w_.line();
  w_.open(std::string(kind.loop));
  w_.line("row = " + next + "[row + " + column(machine, character) + "];");
  w_.close();
  w_.line();
  w_.line("return " + next + "[row] != 0;");
}

// Writes the body of the ranking loop. The cell is computed before row is overwritten, because
// base and multiplier belong to the transition just taken. With a base of 5, a multiplier of 10
// and a character offset of 3 the step adds 35. Masking with 127 keeps the offset lookup in bounds
// for non-ASCII characters.
void csharp_emitter::fragment::emit_rank_step(std::string_view character) {
  const std::string c(character);
  w_.line("int cell = row + " + column("Rank", c) + ";");
  w_.line();
  w_.line("row = " + table("RankNext") + "[cell];");
  w_.line("total += " + table("RankBase") + "[cell] + (ulong)" + table("RankMultiplier") + "[cell] * " +
          table("RankOffsets") + "[" + c + " & 127];");
}

// Writes a one-pass encoder over either the ranking or the encoding tables. Totals gathered along
// a text that turns out invalid do no harm, as the acceptance test at the end replaces them with
// zero.
void csharp_emitter::fragment::emit_encode_by_tables(const span_kind& kind) {
  const std::string character = kind.bytes ? "b" : "c";
  std::string result = "total + 1UL";
  std::string accepted = table("RankNext") + "[row] != 0";
  if (!model().encoder) {
    w_.line("int row = " + std::to_string(model().ranker.start) + ";");
    w_.line("ulong total = 0UL;");
    w_.line();
    w_.open(std::string(kind.loop));
    emit_rank_step(character);
    w_.close();
  } else {
    // The distances of the last characters read from their canonical
    // classes' first characters, the newest first.
    const encode_rows& e = *model().encoder;
    std::string step = table("EncodeBase") + "[cell]", end = table("EncodeBase") + "[row]";
    // Builds one sum for a step and another for the end of input. They have the same terms, but
    // the first indexes with the cell just taken and the second with row, the first cell of the
    // final row.
    for (std::size_t a = 0; a < e.used_ages; ++a) {
      const std::string m = table("EncodeMultiplier" + std::to_string(a));
      step += " + (ulong)" + m + "[cell] * distance" + std::to_string(a);
      end += " + (ulong)" + m + "[row] * distance" + std::to_string(a);
    }
    w_.line("int row = " + std::to_string(e.start) + ";");
    w_.line("ulong total = 0UL;");
    for (std::size_t a = 0; a < e.used_ages; ++a) w_.line("ulong distance" + std::to_string(a) + " = 0UL;");
    w_.line();
    w_.open(std::string(kind.loop));
    w_.line("int cell = row + " + column("Encode", character) + ";");
    w_.line();
    // Shifts the distances from the oldest down, so each is copied before it is overwritten. With
    // three ages this writes distance2 = distance1, then distance1 = distance0, and the line after
    // the loop puts the newest in distance0. The test a-- > 1 stops before age 0, which has no
    // predecessor.
    for (std::size_t a = e.used_ages; a-- > 1;)
      w_.line("distance" + std::to_string(a) + " = distance" + std::to_string(a - 1) + ";");
    w_.line("distance0 = " + table("RankOffsets") + "[" + character + " & 127];");
    w_.line("row = " + table("EncodeNext") + "[cell];");
    w_.line("total += " + step + ";");
    w_.close();
    // Unlike the ranker's result this adds no 1UL, so the table cells have to account for it;
    // otherwise the first string would encode to 0 and look invalid.
    result = "total + " + end;
    accepted = table("EncodeNext") + "[row] != 0";
  }
  w_.line();
  if (type_ == "ulong")
    w_.line("return " + accepted + " ? " + result + " : 0UL;");
  else
    w_.line("return " + accepted + " ? (" + type_ + ")(" + result + ") : (" + type_ + ")0;");
}

// Writes the loop that copies a cell's output units, the half-open range from CanonicalFirstUnit
// to CanonicalEndUnit. A unit of zero or more is the character itself. A negative one is added to
// position, the number of characters read so far: after five characters, -1 copies text[4] and -3
// copies text[2].
void csharp_emitter::fragment::emit_output_copy(const span_kind& kind, const std::string& cell,
                                                const std::string& position) {
  // A unit -1 - age copies the character age places before the last one read.
  const std::string at = position + " + unit";
  std::string copy = std::string(kind.bytes ? "(char)" : "") + "text[" + at + "]";
  // Some tables can ask for a character from before the start of the text. The check then yields a
  // null character where the negative index would throw.
  if (model().canonicaliser.reaches_before_start) copy = "(" + at + " >= 0 ? " + copy + " : '\\0')";
  w_.open("for (int k = " + table("CanonicalFirstUnit") + "[" + cell + "]; k < " + table("CanonicalEndUnit") + "[" +
          cell + "]; ++k)");
  w_.line("int unit = " + table("OutputUnits") + "[k];");
  w_.line();
  w_.line("canonical[length++] = unit >= 0 ? (char)unit : " + copy + ";");
  w_.close();
}

// Runs the canonicalising machine over the text, copying the output of each transition as it goes.
// The end of input is handled last: a zero in the row's first cell rejects the text, otherwise
// that cell's own units are appended.
void csharp_emitter::fragment::emit_canonicalise_by_tables(const span_kind& kind) {
  const std::string next = table("CanonicalNext");
  w_.line("int row = " + std::to_string(model().canonicaliser.start) + ";");
  w_.line("int length = 0;");
  w_.line();
  w_.open("for (int i = 0; i < text.Length; ++i)");
  w_.line(std::string(kind.bytes ? "char c = (char)text[i];" : "char c = text[i];"));
  w_.line("int cell = row + " + column("Canonical", "c") + ";");
  w_.line();
  w_.line("row = " + next + "[cell];");
  // The position is i + 1 because character i has already been read, so a unit of -1 refers to
  // that very character.
  emit_output_copy(kind, "cell", "i + 1");
  w_.close();
  w_.line();
  w_.line("if (" + next + "[row] == 0) { return -1; }");
  w_.line();
  emit_output_copy(kind, "row", "text.Length");
  w_.line();
  w_.line("return length;");
}

// Writes the signature and the running values and leaves the body open for the caller. The
// remaining count starts at the value itself and stays 1-based, so 1 means the first string still
// possible from the current state.
void csharp_emitter::fragment::open_decode_core() {
  w_.line("/// <summary>Writes the string of a value that was already checked against <see cref=\"" +
          max_encoded_value_ + "\"/>, and returns its length.</summary>");
  w_.line("static int " + decode_core_ + "(ulong value, " + std::string(char_buffer) + " destination)");
  w_.open_block();
  w_.line("ulong remaining = value;");
  w_.line("int state = 0;");
  w_.line("int length = 0;");
  w_.line();
}

void csharp_emitter::fragment::emit_table_functions() {
  // The exact opposite of the case in which Encode reads the tables directly, so Rank is written
  // just where Encode calls it.
  if (context_.has_canonicaliser && !model().encoder) {
    w_.line("/// <summary>The rank of a canonical string within the canonical language, or zero where it is not in "
            "it.</summary>");
    w_.line("static ulong " + rank_ + "(" + std::string(char_span) + " canonical)");
    w_.open_block();
    w_.line("int row = " + std::to_string(model().ranker.start) + ";");
    w_.line("ulong total = 0UL;");
    w_.line();
    w_.open("foreach (char c in canonical)");
    emit_rank_step("c");
    w_.close();
    w_.line();
    w_.line("return " + table("RankNext") + "[row] != 0 ? total + 1UL : 0UL;");
    member_end();
  }
  const std::string first = table("DecodeFirst");
  const std::string width = table("PieceWidth");
  const std::string count = table("PieceCount");
  open_decode_core();
  // Decodes one character per round. A state's pieces lie between its own DecodeFirst entry and
  // the next state's, so that table needs one entry beyond the last state. The loop has no exit
  // but its returns, which is why C# accepts the function without a return at its end.
  w_.open("for (;;)");
  w_.line("int piece = " + first + "[state];");
  w_.line("int end = " + first + "[state + 1];");
  w_.line();
  // In an accepting state the string that stops here comes before its extensions. A remaining
  // count of 1 therefore ends the decoding, and a larger one gives up one place before going on.
  w_.open("if (" + table("DecodeAccepting") + "[state] != 0)");
  w_.line("if (remaining == 1UL) { return length; }");
  w_.line();
  w_.line("remaining -= 1UL;");
  w_.close();
  w_.line();
  w_.line("if (piece == end) { return length; }");
  w_.line();
  // Skips the pieces that lie wholly before the wanted string. With widths 10, 20 and 30 and 25
  // remaining, the first is passed and 15 is left for the second. The last piece is taken without
  // a test, so piece never runs past the state's range.
  w_.line("while (piece + 1 < end && remaining > " + width + "[piece]) { remaining -= " + width + "[piece++]; }");
  w_.line();
  // PieceCount is how many strings follow each character of the piece. With 15 remaining and a
  // count of 4, the character is 14 / 4 = 3 places after the piece's first and 14 % 4 + 1 = 3
  // remains. Subtracting one first matters at the edges: 4 remaining must still choose the first
  // character.
  w_.line("destination[length++] = (char)(" + table("PieceCharacter") + "[piece] + (remaining - 1UL) / " + count +
          "[piece]);");
  w_.line("remaining = (remaining - 1UL) % " + count + "[piece] + 1UL;");
  w_.line("state = " + table("PieceTarget") + "[piece];");
  w_.close();
  w_.close_block();
  w_.line();

  const std::vector<table_listing> listings = table_text::tables_of(model(), context_.has_canonicaliser, 128);
  for (const table_listing& t : listings) {
    if (&t != &listings.front()) w_.line();
    // The element type must suit the expressions that read the table. C# adds a uint to a ulong
    // without a cast but will not assign it to an int, and with an int it is the other way round,
    // so 32-bit tables are split by whether they are running ones.
    std::string type;
    if (t.is_signed())
      type = "sbyte";
    else if (t.bits == 8)
      type = "byte";
    else if (t.bits == 16)
      type = "ushort";
    else if (t.bits == 32)
      type = t.running ? "uint" : "int";
    else
      type = "ulong";
    w_.line("/// <summary>" + t.comment + "</summary>");
    // For byte-sized elements the C# compiler points such a span at constant data in the assembly,
    // so reading the property does not allocate an array each time.
    w_.line("static global::System.ReadOnlySpan<" + type + "> " + table(t.word) + " => new " + type + "[]");
    w_.open_block();
    table_text::write_numbers(w_, t.numbers(), t.per_line);
    // Lowers the indentation by hand in place of close_block, because this initialiser ends a
    // statement and its brace needs a semicolon.
    --w_.level;
    w_.line("};");
  }
}

csharp_emitter::csharp_emitter() : emitter(std::string("{"), std::string("}")) {}

const csharp_emitter& csharp_emitter::instance() {
  // Created on first use, and C++ makes that initialisation thread-safe. Sharing one generator
  // works because what belongs to a single zarn is kept in the fragment.
  static const csharp_emitter generator;
  return generator;
}

void csharp_emitter::emit_fragment(emit_context& context) const { fragment(*this, context).emit(); }

std::string csharp_emitter::function_head(std::string_view name, std::string_view parameters) const {
  // The step functions all return int, a state or a length with -1 for failure. With no access
  // modifier they are private to the enclosing C# class.
  return "static int " + std::string(name) + "(" + std::string(parameters) + ")";
}

std::string csharp_emitter::character_literal(char c) const { return char_literal(c); }

// Static, so that the spelling callbacks can use it without a generator; character_literal offers
// the same result through the virtual interface.
std::string csharp_emitter::char_literal(char c) {
  return literal_text::quoted(std::string(1, c), {'\'', false, literal_rules::numeric::unicode4, false});
}

// Printable ASCII becomes a verbatim string, in which backslashes stand for themselves and the
// pattern stays readable; just the quote has to be doubled, so a"\d is written @"a""\d". One
// character outside that range, a tab or newline included, sends the whole text to the escaped
// form.
std::string csharp_emitter::pattern_literal(std::string_view text) {
  bool printable = true;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b > 0x7E) printable = false;
  }
  if (!printable) return literal_text::quoted(text, {'"', true, literal_rules::numeric::unicode4, false});
  std::string out = "@\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// The UL suffix makes the literal a ulong however small it is, matching the ulong totals and
// remainders it is combined with.
std::string csharp_emitter::number_literal(std::uint64_t value) const { return grouped(value) + "UL"; }

}  // namespace velto::detail
