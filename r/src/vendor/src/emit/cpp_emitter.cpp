// The C++ spelling, header, public functions and canonicalising driver.
#include "emit/cpp_emitter.hpp"

#include "compile/compilation.hpp"
#include "emit/step_text.hpp"
#include "foundation/value_helpers.hpp"

namespace velto::detail {

namespace {

using s = std::string;

// Each text goes through line(text), so an empty one would leave margin and indentation on a blank
// line. Callers pass "///" for an empty comment line and call w.line() for a blank one.
void lines(code_writer& w, std::initializer_list<std::string> texts) {
  for (const auto& text : texts) w.line(text);
}

std::string static_cast_of(std::string_view type, std::string_view expression) {
  // static_cast requires its parentheses, so a plain identifier gets them as well.
  return "static_cast<" + s(type) + ">(" + s(expression) + ")";
}

}  // namespace

// The values fill the spelling struct by position, so their order must follow its fields. In-out
// parameters are references here, so nothing is needed to read through them or to pass a local.
// One std::string_view carries both the text and its length.
cpp_emitter::cpp_emitter()
    : c_family_emitter({std::string("'"), "std::string_view text", "text.size()", "inline", "std::", "* ", "& ", "", "", "/// ", "",
                        static_cast_of}) {}

// Built on the first call and kept until the program ends, so the reference handed out can be
// held.
const cpp_emitter& cpp_emitter::instance() {
  static const cpp_emitter generator;
  return generator;
}

std::string cpp_emitter::pattern_literal(std::string_view text) {
  // The characters )" inside the pattern would end a raw literal early, so such a pattern is
  // escaped instead.
  bool plain = text.find(")\"") == std::string_view::npos;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // A control character, such as a line break, or a byte above 126 also rules out the raw form.
    // The test uses the unsigned value so that it does not depend on whether char is signed.
    if (u < 32 || u > 126) plain = false;
  }
  if (!plain) return string_literal(text);
  // Backslashes need no doubling in this form: \d{3} is written as R"(\d{3})".
  return "R\"(" + s(text) + ")\"";
}

// Ends a generated function that has its result in buffer and its count in written. It closes that
// function's block too, so it must come last. may_fail is true after canonicalise, whose count is
// negative for invalid text; decoding passes false because the value has been range-checked by
// then.
void cpp_emitter::emit_copy_out(code_writer& w, bool may_fail) {
  w.line(may_fail ? "if (written < 0 || static_cast<std::size_t>(written) > capacity)"
                  : "if (static_cast<std::size_t>(written) > capacity)");
  w.open_block();
  // length is a reference, so it needs no null test before being zeroed.
  w.line("length = 0;");
  w.line("return false;");
  w.close_block();
  w.line();
  // The copy takes a count, so buffer needs no terminator. char_traits comes with <string>, which
  // the header's list of includes already names.
  w.line("std::char_traits<char>::copy(destination, buffer, static_cast<std::size_t>(written));");
  w.line("length = static_cast<std::size_t>(written);");
  w.line();
  w.line("return true;");
  w.close_block();
  w.line();
}

// The constants are inline as well as constexpr, so a header holding the fragment can be included
// in several source files and still define one object for each name.
void cpp_emitter::emit_header(fragment& f) const {
  code_writer& w = f.writer();
  lines(w, {"// Needs <cstdint>, <optional>, <stdexcept>, <string> and <string_view>. Everything is inline,",
            "// so the fragment can sit in a header; give each zarn its own prefix where several share a",
            "// program."});
  w.line();
  comment(w, "The zarn this code was generated from.");
  w.line("inline constexpr std::string_view " + f.pattern + " = " + pattern_literal(f.context.source.pattern) + ";");
  w.line();
  comment(w, "The largest encoded value this zarn produces, which is also how many it has.");
  w.line("inline constexpr " + f.value_type_name + " " + f.max_encoded_value + " = " + f.max_literal + ";");
  w.line();
  comment(w, "The length of the longest string this zarn can decode a value to.");
  // Being a constant expression, this name can size the local buffers in the public functions.
  w.line("inline constexpr int " + f.max_length + " = " + decimal(f.context.max_length) + ";");
  w.line();
}

void cpp_emitter::emit_publics(fragment& f) const {
  code_writer& w = f.writer();
  const std::string try_decode = snake(f.context.name, "TryDecode");
  const std::string try_canonical_form = snake(f.context.name, "TryCanonicalForm");
  const std::string& vt = f.value_type_name;
  // One declaration serves the functions that decode or canonicalise. An array of length zero is
  // not valid C++, so a maximum length of 0 gives a buffer of 1.
  const std::string buffer = "char buffer[" + (f.context.max_length == 0 ? s("1") : f.max_length) + "] = {};";
  // The three decoding functions share this condition and differ in the refusal: one throws, one
  // returns false, and one also zeroes length. The value 0, which encode gives for invalid text,
  // fails the first comparison.
  const std::string out_of_range = "if (value < " + f.one_literal + " || value > " + f.max_encoded_value + ")";

  lines(w, {"/// Whether this zarn accepts text. A byte outside ASCII is never accepted.", "///",
            "/// @param text The text to test.", "/// @returns Whether the zarn accepts it.",
            "inline bool " + f.accepts + "(std::string_view text)"});
  w.open_block();
  if (f.tables()) {
    f.emit_accepts_by_tables();
  } else {
    w.line("int state = 0;");
    w.line();
    // The loop yields plain char, which is signed on some platforms; the cast gives the stepper 0
    // to 255 rather than a negative number for bytes outside ASCII.
    step_text::write_step_loop(w, "for (char c : text)", {}, "state = " + f.accept_step + "(state, static_cast<unsigned char>(c));", "return false;");
    w.line();
    // A text can run out partway through a valid string without any step failing, so the state
    // reached at the end decides.
    w.line("return " + f.is_accepting + "(state);");
  }
  w.close_block();
  w.line();

  lines(w, {"/// The encoded value of text.", "///", "/// @param text The text to encode.",
            "/// @returns The encoded value, from 1 to " + f.max_encoded_value + ", or zero where the text is invalid.",
            "inline " + vt + " " + f.encode + "(std::string_view text)"});
  w.open_block();
  if (f.encodes_by_tables()) {
    f.emit_encode_by_tables();
  } else if (f.context.has_canonicaliser) {
    w.line("char canonical[" + (f.context.max_length == 0 ? s("1") : f.max_length) + "] = {};");
    // The rank is taken of the canonical form, not of the text as given, so texts that share a
    // canonical form get the same value. A negative length skips the ranking and gives zero.
    w.line("int length = " + f.canonicalise + "(text, canonical);");
    w.line();
    if (f.is_64_bit)
      w.line("return length < 0 ? 0ULL : " + f.rank + "(canonical, length);");
    else
      w.line("return length < 0 ? static_cast<" + vt + ">(0) : static_cast<" + vt + ">(" + f.rank +
             "(canonical, length));");
  } else {
    w.line("int state = 0;");
    w.line("std::uint64_t total = 0ULL;");
    w.line();
    // total is passed by reference and adds up across the steps; a failed step returns zero at
    // once, whatever has been added so far.
    step_text::write_step_loop(w, "for (char c : text)", {}, "state = " + f.encode_step + "(state, static_cast<unsigned char>(c), total);", "return " + f.zero_literal + ";");
    w.line();
    // The running total starts at 0 for the first string, so adding 1 gives values from 1 upwards.
    // Narrower value types need an explicit cast because the sum has 64 bits.
    if (f.is_64_bit)
      w.line("return " + f.is_accepting + "(state) ? total + 1ULL : 0ULL;");
    else
      w.line("return " + f.is_accepting + "(state) ? static_cast<" + vt + ">(total + 1ULL) : static_cast<" + vt +
             ">(0);");
  }
  w.close_block();
  w.line();

  lines(w, {"/// The string a value stands for.", "///",
            "/// @param value The encoded value, from 1 to " + f.max_encoded_value + ".",
            "/// @returns The string, which is in canonical form.",
            "/// @throws std::out_of_range The value is not one this zarn produces.",
            "inline std::string " + f.decode + "(" + vt + " value)"});
  w.open_block();
  w.line(out_of_range);
  w.open_block();
  // The limit is written as plain decimal digits, because max_literal carries a suffix that would
  // show up in the message.
  w.line("throw std::out_of_range(\"This zarn encodes the values 1 to " +
         decimal(f.context.source.max_encoded_value()) + ".\");");
  w.close_block();
  w.line();
  w.line(buffer);
  w.line("int length = " + f.decode_core + "(" + f.value_expression + ", buffer);");
  w.line();
  // The end comes from length, not from a terminator, which decode_core is not relied on to write.
  w.line("return std::string(buffer, buffer + length);");
  w.close_block();
  w.line();

  lines(w, {"/// Tries to find the string a value stands for.", "///", "/// @param value The encoded value.",
            "/// @param text Where the string goes, which is in canonical form. Untouched where the value is not one "
            "this zarn produces.",
            "/// @returns Whether the value is one this zarn produces.",
            "inline bool " + try_decode + "(" + vt + " value, std::string& text)"});
  w.open_block();
  w.line(out_of_range + " { return false; }");
  w.line();
  w.line(buffer);
  w.line("int length = " + f.decode_core + "(" + f.value_expression + ", buffer);");
  w.line();
  // The assignment comes after the range check has returned for bad values, which is what leaves
  // text untouched on failure.
  w.line("text.assign(buffer, buffer + length);");
  w.line();
  w.line("return true;");
  w.close_block();
  w.line();

  lines(w, {"/// Tries to write the string a value stands for, which is in canonical form, with no terminator.", "///",
            "/// @param value The encoded value.",
            "/// @param destination Where the string is written. " + f.max_length + " characters always suffice.",
            "/// @param capacity How many characters there is room for.",
            "/// @param length How many characters were written, or zero where none were.",
            "/// @returns False where the value is not one this zarn produces, or the destination is too short, in "
            "which case nothing is written.",
            "inline bool " + try_decode + "(" + vt +
                " value, char* destination, std::size_t capacity, std::size_t& length)"});
  w.open_block();
  // This overload has the same name as the one before and is told apart by its parameters. It
  // zeroes length on a bad value here, and emit_copy_out does the same when the string does not
  // fit.
  w.line(out_of_range);
  w.open_block();
  w.line("length = 0;");
  w.line("return false;");
  w.close_block();
  w.line();
  w.line(buffer);
  w.line("int written = " + f.decode_core + "(" + f.value_expression + ", buffer);");
  w.line();
  emit_copy_out(w, false);

  lines(w, {"/// The canonical form of text, which is the text decoding its encoded value gives back.", "///",
            "/// @param text The text.", "/// @returns The canonical form, or no value where the text is invalid.",
            "inline std::optional<std::string> " + f.canonical_form + "(std::string_view text)"});
  w.open_block();
  w.line(buffer);
  w.line("int length = " + f.canonicalise + "(text, buffer);");
  w.line();
  // An accepted empty text has length 0 and gives an empty string, which is different from no
  // value.
  w.line("if (length < 0) { return std::nullopt; }");
  w.line();
  w.line("return std::string(buffer, buffer + length);");
  w.close_block();
  w.line();

  lines(w, {"/// Tries to find the canonical form of text.", "///", "/// @param text The text.",
            "/// @param canonical_form Where the canonical form goes. Untouched where the text is invalid.",
            "/// @returns Whether the zarn accepts the text.",
            "inline bool " + try_canonical_form + "(std::string_view text, std::string& canonical_form)"});
  w.open_block();
  w.line(buffer);
  w.line("int length = " + f.canonicalise + "(text, buffer);");
  w.line();
  w.line("if (length < 0) { return false; }");
  w.line();
  // The text has been read in full by now and the result sits in buffer, so text may be a view of
  // canonical_form itself.
  w.line("canonical_form.assign(buffer, buffer + length);");
  w.line();
  w.line("return true;");
  w.close_block();
  w.line();

  lines(w, {"/// Tries to write the canonical form of text, with no terminator.", "///", "/// @param text The text.",
            "/// @param destination Where the canonical form is written. " + f.max_length +
                " characters always suffice.",
            "/// @param capacity How many characters there is room for.",
            "/// @param length How many characters were written, or zero where none were.",
            "/// @returns False where the text is invalid, or the destination is too short, in which case nothing is "
            "written.",
            "inline bool " + try_canonical_form +
                "(std::string_view text, char* destination, std::size_t capacity, std::size_t& length)"});
  w.open_block();
  w.line(buffer);
  w.line("int written = " + f.canonicalise + "(text, buffer);");
  w.line();
  // Passing true adds the test for a negative count ahead of the capacity test, so invalid text
  // and a short destination both end with length 0 and false.
  emit_copy_out(w, true);
}

// The function's block is open once open_canonicalise returns, and the close at the end here
// matches it, so each branch writes just the statements between.
void cpp_emitter::emit_canonicalise(fragment& f) const {
  code_writer& w = f.writer();
  f.open_canonicalise();
  if (f.context.has_canonicaliser && f.tables()) {
    f.emit_canonicalise_by_tables();
  } else if (f.context.has_canonicaliser) {
    f.emit_canonicalising_loop("{}", "for (char c : text)", "c", "static_cast<unsigned char>(c)", "length");
  } else {
    // With no canonicaliser an accepted text is already canonical and is copied as it stands. The
    // test must precede the copy, which has no bound of its own beyond text.size().
    w.line("if (!" + f.accepts + "(text)) { return -1; }");
    w.line();
    w.line("text.copy(canonical, text.size());");
    w.line();
    w.line("return static_cast<int>(text.size());");
  }
  w.close_block();
  w.line();
}

}  // namespace velto::detail
