// Argument checks, shared helpers and step-function frames of the
// generators.
#include "emit/emitter.hpp"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "compile/compilation.hpp"
#include "foundation/ascii_classes.hpp"
#include "foundation/value_helpers.hpp"

namespace velto::detail {

// Turns a compilation into source text and supplies the pieces the generators build it from.
// emit() checks layout, name and value type, then hands emit_fragment() a context whose writer
// fills the result string. The small helpers spell returns, comparisons and character conditions,
// and the step-function emitters combine them into functions that switch on a variable the
// generated code must call state. Nothing is kept between calls beyond the two block strings set
// here, and bad arguments surface as std::invalid_argument before any text is written.
emitter::emitter(std::optional<std::string> block_open_, std::optional<std::string> block_close_)
    : block_open(std::move(block_open_)), block_close(std::move(block_close_)) {}

std::string emitter::emit(const compilation& source, std::string_view name, zarn_value_type value_type,
                          std::string_view margin, std::string_view newline, std::string_view indent,
                          emit_layout layout) const {
  if (layout != emit_layout::switch_ && layout != emit_layout::tables)
    throw std::invalid_argument("The layout is not one of the layouts of generated code.");
  // An empty name is let through here, although try_validate_identifier() refuses one; the check
  // applies only to a name that was given.
  if (!name.empty()) {
    std::string message;
    if (!try_validate_identifier(name, message)) throw std::invalid_argument(message);
  }
  const std::uint64_t n = source.max_encoded_value();
  // The largest encoded value must fit the type: 200 values are refused for a capacity of 127 and
  // accepted for 255. capacity() itself throws for an unknown value type, so this line rejects
  // those too.
  if (capacity(value_type) < n)
    throw std::invalid_argument("This zarn encodes " + decimal(n) + " values, which does not fit the value type.");
  std::string result;
  code_writer writer(result, margin, indent, block_open, block_close, newline);
  emit_context context(source, std::string(name), value_type, writer, layout);
  emit_fragment(context);
  return result;
}

// An absent separator makes grouped() return plain digits.
std::optional<std::string> emitter::digit_separator() const { return std::string("_"); }

std::string emitter::equality_operator() const { return "=="; }

void emitter::open_function(code_writer& writer, std::string_view name, std::string_view parameters) const {
  writer.open(function_head(name, parameters));
}

void emitter::close_function(code_writer& writer) const { writer.close(); }

void emitter::open_dispatch(code_writer& writer) const { writer.open("switch (state)"); }

// The fallback return stands after the switch, so it serves both a state without a case and a case
// that ends without returning.
void emitter::close_dispatch(code_writer& writer, std::string_view fallback) const {
  writer.close();
  writer.line();
  write_return(writer, fallback);
}

void emitter::write_return(code_writer& writer, std::string_view expression) const {
  writer.line("return " + std::string(expression) + ";");
}

// Writes its own braces on one line, so the block strings given to the constructor play no part
// here.
void emitter::write_guarded_return(code_writer& writer, std::string_view condition,
                                   std::string_view expression) const {
  writer.line("if (" + std::string(condition) + ") { return " + std::string(expression) + "; }");
}

// The condition tests a variable named c, which the generated function must have in scope;
// within_run() relies on the same name.
std::string emitter::equals_character(char c) const { return "c " + equality_operator() + " " + character_literal(c); }

// Both ends are included. The text has no parentheses of its own, so set_condition() adds them
// when it joins several runs.
std::string emitter::within_run(char first, char last) const {
  return "c >= " + character_literal(first) + " && c <= " + character_literal(last);
}

std::string emitter::or_operator() const { return "||"; }

// The enumerator's numeric value is the index, so the rows must stay in the order of
// zarn_value_type. A negative value becomes a huge index in the cast and gives nullptr like any
// other unknown one.
const emitter::value_type_row* emitter::row_of(zarn_value_type value_type) {
  static const value_type_row rows[] = {
      {127, "int8_t", "", "sbyte", ""},
      {255, "uint8_t", "", "byte", ""},
      {32767, "int16_t", "", "short", ""},
      {65535, "uint16_t", "", "ushort", ""},
      {2147483647, "int32_t", "", "int", ""},
      {4294967295ULL, "uint32_t", "U", "uint", "U"},
      {9223372036854775807ULL, "int64_t", "LL", "long", "L"},
      {18446744073709551615ULL, "uint64_t", "ULL", "ulong", "UL"},
  };
  const auto code = static_cast<std::size_t>(value_type);
  return code < std::size(rows) ? &rows[code] : nullptr;
}

std::uint64_t emitter::capacity(zarn_value_type value_type) {
  if (const value_type_row* row = row_of(value_type)) return row->capacity;
  throw std::invalid_argument("The value type is not one of the zarn value types.");
}

// On failure message holds the reason, on success it is cleared. The first character is tested
// apart because digits are allowed only after it: "9a" is reported for its start, "a-b" for
// containing '-'.
bool emitter::try_validate_identifier(std::string_view name, std::string& message) {
  if (name.empty()) {
    message = "The name must not be empty.";
    return false;
  }
  const std::string quoted = "'" + std::string(name) + "' is not an ASCII identifier: ";
  if (!is_ascii_letter(name[0]) && name[0] != '_') {
    message = quoted + "it starts with '" + std::string(1, name[0]) + "'.";
    return false;
  }
  for (char c : name) {
    if (!is_ascii_letter(c) && !is_ascii_digit(c) && c != '_') {
      message = quoted + "it contains '" + std::string(1, c) + "'.";
      return false;
    }
  }
  message.clear();
  return true;
}

// Groups digits in threes from the right, but only from five digits on: 1234 stays as it is, 12345
// becomes 12_345 with the default separator.
std::string emitter::grouped(std::uint64_t value) const {
  const std::string digits = decimal(value);
  const auto separator = digit_separator();
  if (!separator || digits.size() < 5) return digits;
  std::size_t first = digits.size() % 3;
  // A length divisible by three needs a full first group: 123456 gives 123_456, where a first
  // group of zero digits would put a separator in front.
  if (first == 0) first = 3;
  std::string out = digits.substr(0, first);
  for (std::size_t i = first; i < digits.size(); i += 3) out += *separator + digits.substr(i, 3);
  return out;
}

// Returns maximal runs in ascending order, with both ends included and a gap between neighbours:
// the set a, b, c, x gives a to c and x to x. pieces_of() in the table model cuts arcs with it as
// well.
std::vector<char_run> emitter::get_runs(const ascii_char_set& set) {
  std::vector<char_run> runs;
  for (int c = 0; c < 128; ++c) {
    if (!set.contains(static_cast<char>(c))) continue;
    if (!runs.empty() && runs.back().last == static_cast<char>(c - 1))
      runs.back().last = static_cast<char>(c);
    else
      runs.push_back({static_cast<char>(c), static_cast<char>(c)});
  }
  return runs;
}

std::string emitter::run_condition(char first, char last) const {
  return first == last ? equals_character(first) : within_run(first, last);
}

// An empty set gives an empty string, not a false condition, so a caller has to deal with that
// case. Digits plus underscore give a parenthesised range for 0 to 9, the or operator, then a
// plain equality for the underscore.
std::string emitter::set_condition(const ascii_char_set& set) const {
  const auto runs = get_runs(set);
  if (runs.empty()) return "";
  if (runs.size() == 1) return run_condition(runs[0].first, runs[0].last);
  std::string out;
  for (const auto& run : runs) {
    if (!out.empty()) out += " " + or_operator() + " ";
    out += run.first == run.last ? equals_character(run.first) : "(" + within_run(run.first, run.last) + ")";
  }
  return out;
}

// Control characters become spaces, so a line break in the text cannot end a line comment early.
// The unsigned cast keeps bytes from 128 up, which may be negative as char, from being replaced
// too.
std::string emitter::comment_text(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return out;
}

// With one character per arc, the arc alone tells which character was read, so no position within
// its set has to be computed.
bool emitter::needs_index(const state_model& state) {
  for (const auto& arc : state.arcs)
    if (arc.chars.size() > 1) return true;
  return false;
}

// Covers the states from start to start + count - 1 and passes their global numbers to the
// callbacks, so a chunk's cases are not renumbered from 0. The callbacks other than emit_case may
// be empty.
void emitter::emit_step_function(code_writer& writer, std::string_view name, std::string_view parameters, int start,
                                 int count, const std::function<void(int)>& emit_case,
                                 const std::optional<std::string>& declaration,
                                 const std::function<bool(int)>& needs_declaration, std::string_view fallback,
                                 const std::function<bool(int)>& has_cases,
                                 const std::function<void(int, int)>& prologue) const {
  const auto any_state = [&](const std::function<bool(int)>& holds) {
    for (int s = start; s < start + count; ++s)
      if (holds(s)) return true;
    return false;
  };
  open_function(writer, name, parameters);
  if (prologue) prologue(start, count);
  // A switch without cases is avoided: the body is then the prologue and the fallback return. An
  // empty has_cases means cases are assumed.
  if (has_cases && !any_state(has_cases)) {
    write_return(writer, fallback);
    close_function(writer);
    return;
  }
  // The declaration is written only if a state of this very range needs it, so a chunk without
  // such states gets no unused variable. An empty needs_declaration means it is always written.
  if (declaration && (!needs_declaration || any_state(needs_declaration))) {
    writer.line(*declaration);
    writer.line();
  }
  open_dispatch(writer);
  for (int s = start; s < start + count; ++s) emit_case(s);
  close_dispatch(writer, fallback);
  close_function(writer);
}

// Up to chunk_size states go into one function. Beyond that, the named function only forwards to
// numbered ones: if chunk_size were 100, 250 states would give name0 for 0 to 99, name1 for 100 to
// 199 and name2 for 200 to 249.
void emitter::emit_step_functions(code_writer& writer, std::string_view name, std::string_view parameters,
                                  std::string_view arguments, int count, const std::function<void(int)>& emit_case,
                                  std::optional<std::string> declaration,
                                  const std::function<bool(int)>& needs_declaration, std::string_view fallback,
                                  const std::function<bool(int)>& has_cases,
                                  const std::function<void(int, int)>& prologue) const {
  if (count <= chunk_size) {
    emit_step_function(writer, name, parameters, 0, count, emit_case, declaration, needs_declaration, fallback,
                       has_cases, prologue);
    return;
  }
  const int chunks = (count - 1) / chunk_size + 1;
  const std::string base(name);
  const auto call = [&](int i) { return base + decimal(i) + "(" + std::string(arguments) + ")"; };
  open_function(writer, name, parameters);
  // Each test checks only the upper bound, so the guards must come in ascending order; the last
  // chunk needs none and takes whatever is left.
  for (int i = 0; i + 1 < chunks; ++i)
    write_guarded_return(writer, "state < " + decimal(chunk_size * (i + 1)), call(i));
  writer.line();
  write_return(writer, call(chunks - 1));
  close_function(writer);
  for (int i = 0; i < chunks; ++i) {
    writer.line();
    const int first = chunk_size * i;
    // The last chunk is cut to the states that remain.
    const int size = std::min(first + chunk_size, count) - first;
    emit_step_function(writer, base + decimal(i), parameters, first, size, emit_case, declaration, needs_declaration,
                       fallback, has_cases, prologue);
  }
}

}  // namespace velto::detail
