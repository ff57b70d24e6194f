// The C spelling, header, public functions and canonicalising driver.
#include "emit/c_emitter.hpp"

#include "compile/compilation.hpp"
#include "emit/step_text.hpp"
#include "foundation/value_helpers.hpp"

namespace velto::detail {

namespace {

using s = std::string;

// Lines of a block comment, each written like code.
void block_comment(code_writer& w, std::initializer_list<std::string> lines) {
  w.line("/*");
  for (const auto& text : lines) {
    // An empty string has to go through the overload without text, which writes the line end
    // alone; line(text) would leave margin and indentation on the blank line.
    if (text.empty())
      w.line();
    else
      w.line(text);
  }
  w.line("*/");
}

// The failure branch shared by the buffer-writing functions.
void refuse(code_writer& w) {
  // The caller has just written a bare if line, so this block becomes its body. The count is
  // zeroed before returning so that a caller who ignores the result does not go on with a stale
  // length.
  w.open_block();
  w.line("if (length != NULL) { *length = 0; }");
  w.line();
  w.line("return false;");
  w.close_block();
  w.line();
}

// Copies the buffer out once it is known to fit.
void copy_out(code_writer& w) {
  // The generated code has already returned for a count above capacity, so this copy stays within
  // destination.
  w.line("memcpy(destination, buffer, (size_t)written);");
  w.line();
  w.line("if (length != NULL) { *length = (size_t)written; }");
  w.line();
  w.line("return true;");
  // This closes the body of the generated function itself, which the caller opened, so nothing
  // more can be added to that function after copy_out.
  w.close_block();
  w.line();
}

// A NUL-terminated form: the buffer form into one byte less, then the NUL.
void with_terminator(code_writer& w, const std::string& head, const std::string& call) {
  w.line(head);
  w.open_block();
  w.line("size_t length;");
  w.line();
  // The zero test has to come first: call passes capacity - 1, which for a size_t of zero would
  // wrap to the largest value and defeat the inner length check. With capacity 8 the inner
  // function may write 7 characters, leaving destination[7] for the NUL.
  w.line("if (capacity == 0 || !" + call + ") { return false; }");
  w.line();
  w.line("destination[length] = '\\0';");
  w.line();
  w.line("return true;");
  w.close_block();
  w.line();
}

// A cast keeps a plain operand bare: (int)index, but (int)(index - 10ULL).
std::string c_cast(std::string_view type, std::string_view expression) {
  if (c_family_emitter::is_identifier(expression)) return "(" + s(type) + ")" + s(expression);
  return "(" + s(type) + ")(" + s(expression) + ")";
}

}  // namespace

// The values fill the spelling struct by position, so their order must follow its fields. In-out
// parameters are pointers here, hence "*" to reach the value and "&" to pass a local; the digit
// separator is left without a value.
c_emitter::c_emitter()
    : c_family_emitter({std::nullopt, "const char *text, size_t text_length", "text_length", "static", "", " *", " *", "*", "&",
                        "/* ", " */", c_cast}) {}

// The instance is a function-local static built on the first call; the language makes that happen
// once even when threads race for it.
const c_emitter& c_emitter::instance() {
  static const c_emitter generator;
  return generator;
}

void c_emitter::emit_header(fragment& f) const {
  code_writer& w = f.writer();
  comment(w, "Needs <stdbool.h>, <stddef.h>, <stdint.h> and <string.h>.");
  w.line();
  comment(w, "The largest encoded value this zarn produces, which is also how many it has.");
  w.line("static const " + f.value_type_name + " " + f.max_encoded_value + " = " + f.max_literal + ";");
  w.line();
  comment(w, "The length of the longest string this zarn can decode a value to.");
  // An enumerator, unlike a static const object, is an integer constant expression in C. The
  // public functions use this name to size arrays that have an initialiser, which a
  // variable-length array could not take.
  w.line("enum { " + f.max_length + " = " + decimal(f.context.max_length) + " };");
  w.line();
}

// The functions that take a length do the work and the Cstr ones wrap them, so a wrapper is
// written after the function it calls.
void c_emitter::emit_publics(fragment& f) const {
  code_writer& w = f.writer();
  const std::string& name = f.context.name;
  const std::string accepts_cstr = snake(name, "AcceptsCstr");
  const std::string encode_cstr = snake(name, "EncodeCstr");
  const std::string decode_cstr = snake(name, "DecodeCstr");
  const std::string canonical_form_cstr = snake(name, "CanonicalFormCstr");
  const std::string& vt = f.value_type_name;
  // Standard C has no arrays of length zero, so a zarn whose longest string is empty still gets a
  // one-byte buffer.
  const std::string buffer_size = f.context.max_length == 0 ? "1" : f.max_length;

  comment(w, "The zarn this code was generated from, NUL-terminated.");
  w.line("static inline const char *" + f.pattern + "(void)");
  w.open_block();
  w.line("return " + string_literal(f.context.source.pattern) + ";");
  w.close_block();
  w.line();

  comment(w, "Whether this zarn accepts text. A byte outside ASCII is never accepted.");
  w.line("static inline bool " + f.accepts + "(const char *text, size_t text_length)");
  w.open_block();
  if (f.tables()) {
    f.emit_accepts_by_tables();
  } else {
    w.line("int state = 0;");
    w.line();
    // The cast matters where char is signed: byte 0xE9 would otherwise reach the stepper as -23
    // instead of 233.
    step_text::write_step_loop(w, "for (size_t i = 0; i < text_length; ++i)", {}, "state = " + f.accept_step + "(state, (unsigned char)text[i]);", "return false;");
    w.line();
    // Getting through the loop shows merely that no character was refused; the text may still stop
    // halfway through a valid string, so the last state has to be tested too.
    w.line("return " + f.is_accepting + "(state);");
  }
  w.close_block();
  w.line();
  comment(w, "Whether this zarn accepts a NUL-terminated string.");
  w.line("static inline bool " + accepts_cstr + "(const char *text)");
  w.open_block();
  w.line("return " + f.accepts + "(text, strlen(text));");
  w.close_block();
  w.line();

  comment(w, "The encoded value of text: from 1 to " + f.max_encoded_value + ", or zero where the text is invalid.");
  w.line("static inline " + vt + " " + f.encode + "(const char *text, size_t text_length)");
  w.open_block();
  // The table walk is chosen before the canonicaliser is looked at, so the two branches below
  // serve zarns for which encodes_by_tables() is false.
  if (f.encodes_by_tables()) {
    f.emit_encode_by_tables();
  } else if (f.context.has_canonicaliser) {
    w.line("char canonical[" + buffer_size + "] = { 0 };");
    // Texts with the same canonical form must share a value, so the text is reduced to that form
    // first and the result is ranked. The rank is returned without adding 1, unlike total in the
    // last branch.
    w.line("int length = " + f.canonicalise + "(text, text_length, canonical);");
    w.line();
    if (f.is_64_bit)
      w.line("return length < 0 ? 0ULL : " + f.rank + "(canonical, length);");
    else
      w.line("return length < 0 ? (" + vt + ")0 : (" + vt + ")" + f.rank + "(canonical, length);");
  } else {
    w.line("int state = 0;");
    w.line("uint64_t total = 0ULL;");
    w.line();
    step_text::write_step_loop(w, "for (size_t i = 0; i < text_length; ++i)", {}, "state = " + f.encode_step + "(state, (unsigned char)text[i], &total);", "return " + f.zero_literal + ";");
    w.line();
    // total counts from zero, so 1 is added to keep zero free as the mark of invalid text: a total
    // of 0 becomes the value 1. The sum is 64 bits wide, hence the cast for narrower types.
    if (f.is_64_bit)
      w.line("return " + f.is_accepting + "(state) ? total + 1ULL : 0ULL;");
    else
      w.line("return " + f.is_accepting + "(state) ? (" + vt + ")(total + 1ULL) : (" + vt + ")0;");
  }
  w.close_block();
  w.line();
  comment(w, "The encoded value of a NUL-terminated string: from 1 to " + f.max_encoded_value +
                 ", or zero where the string is invalid.");
  w.line("static inline " + vt + " " + encode_cstr + "(const char *text)");
  w.open_block();
  w.line("return " + f.encode + "(text, strlen(text));");
  w.close_block();
  w.line();

  block_comment(w, {"   Writes the string a value stands for, which is in canonical form, with no terminator.",
                    "   " + f.max_length + " bytes always suffice. length, which may be NULL, receives how many",
                    "   were written, or zero where none were.", "",
                    "   Returns false where the value is not one this zarn produces, or the destination is too",
                    "   short, in which case nothing is written."});
  w.line("static inline bool " + f.decode + "(" + vt + " value, char *destination, size_t capacity, size_t *length)");
  w.open_block();
  // The string is built in a local buffer because its length is not known until it is decoded;
  // destination stays untouched if it proves too short.
  w.line("char buffer[" + buffer_size + "] = { 0 };");
  w.line("int written;");
  w.line();
  // The range test comes before decode_core, which therefore sees no value outside 1 to the
  // maximum. Zero, which encode gives for invalid text, is refused here.
  w.line("if (value < " + f.one_literal + " || value > " + f.max_encoded_value + ")");
  refuse(w);
  w.line("written = " + f.decode_core + "(" + f.value_expression + ", buffer);");
  w.line();
  // The actual length is compared, not the maximum: a string of 5 characters fits a capacity of 5
  // even where the longest one has 8.
  w.line("if ((size_t)written > capacity)");
  refuse(w);
  copy_out(w);
  block_comment(w, {"   Writes the string a value stands for, which is in canonical form, as a NUL-terminated",
                    "   string. " + f.max_length + " + 1 bytes always suffice.", "",
                    "   Returns false where the value is not one this zarn produces, or the destination is too",
                    "   short, in which case nothing is written."});
  // The &length in the call names the local that with_terminator declares, so the two must keep
  // the same name.
  with_terminator(w, "static inline bool " + decode_cstr + "(" + vt + " value, char *destination, size_t capacity)",
                  f.decode + "(value, destination, capacity - 1, &length)");

  block_comment(w, {"   Writes the canonical form of text, which is the text decoding its encoded value gives back,",
                    "   with no terminator. " + f.max_length + " bytes always suffice. length, which may be NULL,",
                    "   receives how many were written, or zero where none were.", "",
                    "   Returns false where the text is invalid, or the destination is too short, in which case",
                    "   nothing is written."});
  w.line("static inline bool " + f.canonical_form +
         "(const char *text, size_t text_length, char *destination, size_t capacity, size_t *length)");
  w.open_block();
  w.line("char buffer[" + buffer_size + "] = { 0 };");
  w.line("int written = " + f.canonicalise + "(text, text_length, buffer);");
  w.line();
  // A negative count means invalid text and is tested before the cast, which would turn -1 into
  // the largest size_t. Both failures take the same branch, so a caller cannot tell them apart.
  w.line("if (written < 0 || (size_t)written > capacity)");
  refuse(w);
  copy_out(w);
  block_comment(w, {"   Writes the canonical form of a NUL-terminated string as a NUL-terminated string.",
                    "   " + f.max_length + " + 1 bytes always suffice.", "",
                    "   Returns false where the string is invalid, or the destination is too short, in which case",
                    "   nothing is written."});
  with_terminator(w,
                  "static inline bool " + canonical_form_cstr + "(const char *text, char *destination, size_t capacity)",
                  f.canonical_form + "(text, strlen(text), destination, capacity - 1, &length)");
}

// Whichever body is written must return the number of characters put in canonical, or a negative
// number for invalid text, because encode and the canonical form function test for that.
void c_emitter::emit_canonicalise(fragment& f) const {
  code_writer& w = f.writer();
  f.open_canonicalise();
  if (f.context.has_canonicaliser && f.tables()) {
    f.emit_canonicalise_by_tables();
  } else if (f.context.has_canonicaliser) {
    // The character is spelled twice: as a plain char to be kept, and as an unsigned char for the
    // stepper.
    f.emit_canonicalising_loop("{ 0 }", "for (size_t i = 0; i < text_length; ++i)", "text[i]",
                               "(unsigned char)text[i]", "&length");
  } else {
    // Without a canonicaliser an accepted text is its own canonical form. This test also bounds
    // the copy below, since text_length is unchecked until here. An accepted empty text returns 0,
    // which stays distinct from -1.
    w.line("if (!" + f.accepts + "(text, text_length)) { return -1; }");
    w.line();
    w.line("memcpy(canonical, text, text_length);");
    w.line();
    w.line("return (int)text_length;");
  }
  w.close_block();
  w.line();
}

}  // namespace velto::detail
