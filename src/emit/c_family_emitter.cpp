// The shared C and C++ generation: prototypes, steppers and the literals
// and identifiers they use.
#include "emit/c_family_emitter.hpp"

#include <stdexcept>
#include <utility>

#include "compile/compilation.hpp"
#include "emit/literal_text.hpp"
#include "emit/table_model.hpp"
#include "emit/table_text.hpp"
#include "foundation/ascii_classes.hpp"
#include "foundation/value_helpers.hpp"

namespace velto::detail {

namespace {

char to_lower(char c) { return is_ascii_upper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

// The C type name and literal suffix of a value type.
std::pair<std::string, std::string> c_type_of(zarn_value_type value_type) {
  const emitter::value_type_row* row = emitter::row_of(value_type);
  if (row == nullptr) throw std::logic_error("Unhandled value type.");
  return {row->c_name, row->c_suffix};
}

bool has_arcs(const state_model& s) { return !s.arcs.empty(); }

// An age byte of a reference, as the number of characters back.
int age_of(char age_byte) { return static_cast<int>(static_cast<signed char>(age_byte)) - 33; }

// Whether the output holds a reference whose age satisfies the predicate.
template <typename Predicate>
bool has_reference(std::string_view output, Predicate holds) {
  // In an output, the byte 0xFF announces a reference and the next byte holds its age plus 33:
  // 0xFF followed by 34 is age 1, the character before the current one. Stopping one byte short of
  // the end keeps the read of the age byte inside the output, and the extra increment steps over
  // that byte so that it is not taken for another marker.
  for (std::size_t i = 0; i + 1 < output.size(); ++i) {
    if (output[i] != '\xFF') continue;
    if (holds(age_of(output[i + 1]))) return true;
    ++i;
  }
  return false;
}

}  // namespace

c_family_emitter::c_family_emitter(spelling language)
    : emitter(std::string("{"), std::string("}")), spelling_(std::move(language)) {}

// The order matters to the generated code, since C and C++ need a table or function declared
// before its use. Tables come first, then prototypes, so the public functions can call helpers
// whose definitions follow at the end. The canonicalise function comes from emit_canonicalise in
// both modes, which is why neither of the closing calls defines it.
void c_family_emitter::emit_fragment(emit_context& context) const {
  fragment f(*this, context);
  emit_header(f);
  if (f.tables()) f.emit_tables();
  f.emit_prototypes();
  emit_publics(f);
  emit_canonicalise(f);
  if (f.tables())
    f.emit_table_functions();
  else
    f.emit_steppers();
}

std::optional<std::string> c_family_emitter::digit_separator() const { return spelling_.digit_separator; }

std::string c_family_emitter::function_head(std::string_view name, std::string_view parameters) const {
  return step_linkage() + " int " + std::string(name) + "(" + std::string(parameters) + ")";
}

std::string c_family_emitter::character_literal(char c) const { return char_literal(c); }

std::string c_family_emitter::pointer(std::string_view type, std::string_view name) const {
  return std::string(type) + spelling_.pointer_mark + std::string(name);
}

std::string c_family_emitter::by_reference(std::string_view type, std::string_view name) const {
  return std::string(type) + spelling_.in_out_mark + std::string(name);
}

std::string c_family_emitter::dereference(std::string_view expression) const {
  return spelling_.dereference + std::string(expression);
}

// The parentheses are needed where an in-out parameter is a pointer: *length++ would advance the
// pointer, while (*length)++ advances the number. An empty dereference mark means the name can be
// incremented directly.
std::string c_family_emitter::increment(std::string_view expression) const {
  if (spelling_.dereference.empty()) return std::string(expression) + "++";
  return "(" + dereference(expression) + ")++";
}

std::string c_family_emitter::address_of(std::string_view expression) const {
  return spelling_.address_of + std::string(expression);
}

std::string c_family_emitter::cast(std::string_view type, std::string_view expression) const {
  return spelling_.cast(type, expression);
}

std::string c_family_emitter::comment_line(std::string_view text) const {
  return spelling_.comment_open + std::string(text) + spelling_.comment_close;
}

void c_family_emitter::comment(code_writer& writer, std::string_view text) const { writer.line(comment_line(text)); }

// Joins both parts and puts an underscore before a capital that follows a lower-case letter or
// digit, or that follows a capital and starts a new word. HTTPServer with Encode becomes
// http_server_encode: the S is split off because a lower-case e comes after it, while the T and P
// stay in their run. IPv4 with Encode becomes i_pv4_encode.
std::string c_family_emitter::snake(std::string_view name, std::string_view suffix) {
  const std::string s = std::string(name) + std::string(suffix);
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (i > 0 && is_ascii_upper(c)) {
      const char before = s[i - 1];
      const bool after_lower = i + 1 < s.size() && is_ascii_lower(s[i + 1]);
      if (is_ascii_lower(before) || is_ascii_digit(before) || (is_ascii_upper(before) && after_lower)) out += '_';
    }
    out += to_lower(c);
  }
  return out;
}

// Hexadecimal escapes suit a lone character, as the closing quote ends them. string_literal asks
// for three-digit octal ones, because in C and C++ a hexadecimal escape in a string runs on
// through the hex digits that follow it, whereas an octal one stops after three.
std::string c_family_emitter::char_literal(char c) {
  return literal_text::quoted(std::string(1, c), {'\'', false, literal_rules::numeric::hex2, false});
}

std::string c_family_emitter::string_literal(std::string_view text) {
  return literal_text::quoted(text, {'"', true, literal_rules::numeric::octal3, true});
}

bool c_family_emitter::is_identifier(std::string_view text) {
  for (char c : text)
    if (!is_ascii_upper(c) && !is_ascii_lower(c) && !is_ascii_digit(c) && c != '_') return false;
  return true;
}

std::string c_family_emitter::uint64() const { return type_prefix() + "uint64_t"; }

std::string c_family_emitter::literal(std::uint64_t value) const { return grouped(value) + "ULL"; }

// Fixes each generated name once, so that prototypes, definitions and calls cannot drift apart:
// for the context name OrderId, accept_step becomes order_id_accept_step. value_expression tests
// is_64_bit, so that member has to be declared before it.
c_family_emitter::fragment::fragment(const c_family_emitter& generator_, emit_context& context_)
    : pattern(snake(context_.name, "Pattern")),
      max_encoded_value(snake(context_.name, "MaxEncodedValue")),
      max_length(snake(context_.name, "MaxLength")),
      accepts(snake(context_.name, "Accepts")),
      encode(snake(context_.name, "Encode")),
      decode(snake(context_.name, "Decode")),
      canonical_form(snake(context_.name, "CanonicalForm")),
      canonicalise(snake(context_.name, "Canonicalise")),
      rank(snake(context_.name, "Rank")),
      decode_core(snake(context_.name, "DecodeCore")),
      accept_step(snake(context_.name, "AcceptStep")),
      is_accepting(snake(context_.name, "IsAccepting")),
      encode_step(snake(context_.name, "EncodeStep")),
      is_canonical_accepting(snake(context_.name, "IsCanonicalAccepting")),
      decode_step(snake(context_.name, "DecodeStep")),
      canonical_step(snake(context_.name, "CanonicalStep")),
      finish_canonical(snake(context_.name, "FinishCanonical")),
      value_type_name(generator_.type_prefix() + c_type_of(context_.value_type).first),
      max_literal(generator_.grouped(context_.source.max_encoded_value()) + c_type_of(context_.value_type).second),
      zero_literal(context_.value_type == zarn_value_type::uint64 ? "0ULL" : "0"),
      one_literal(context_.value_type == zarn_value_type::uint64 ? "1ULL" : "1"),
      is_64_bit(context_.value_type == zarn_value_type::uint64),
      value_expression(is_64_bit ? "value" : generator_.cast(generator_.uint64(), "value")),
      generator(generator_),
      context(context_) {}

code_writer& c_family_emitter::fragment::writer() const { return context.writer; }

bool c_family_emitter::fragment::uses_hold_buffer() const { return step_text::uses_hold_buffer(context); }

std::string c_family_emitter::fragment::accept_step_parameters() const { return "int state, int c"; }

std::string c_family_emitter::fragment::encode_step_parameters() const {
  return "int state, int c, " + generator.by_reference(generator.uint64(), "total");
}

std::string c_family_emitter::fragment::rank_parameters() const {
  return generator.pointer("const char", "canonical") + ", int length";
}

std::string c_family_emitter::fragment::decode_core_parameters() const {
  return generator.uint64() + " value, " + generator.pointer("char", "destination");
}

std::string c_family_emitter::fragment::decode_step_parameters() const {
  return "int state, " + generator.by_reference(generator.uint64(), "remaining") + ", " +
         generator.pointer("char", "destination") + ", " + generator.by_reference("int", "length");
}

// Carries its own trailing comma and is empty without a hold buffer, so the parameter lists can
// splice it in as it is. The argument lists must make the same choice, or calls and definitions
// would disagree.
std::string c_family_emitter::fragment::held_parameter() const {
  return uses_hold_buffer() ? generator.pointer("const char", held_name) + ", " : "";
}

std::string c_family_emitter::fragment::canonical_step_parameters() const {
  return "int state, int c, " + held_parameter() + generator.pointer("char", "canonical") + ", " +
         generator.by_reference("int", "length");
}

std::string c_family_emitter::fragment::finish_canonical_parameters() const {
  return "int state, " + held_parameter() + generator.pointer("char", "canonical") + ", int length";
}

std::string c_family_emitter::fragment::canonicalise_parameters() const {
  return generator.text_parameters() + ", " + generator.pointer("char", "canonical");
}

// Declares the stepper itself and, when there are more states than chunk_size, one numbered
// function per chunk as well. The division rounds up: if chunk_size were 100, 101 states would
// give 100 / 100 + 1 = 2 chunks and 200 states 199 / 100 + 1 = 2, numbered 0 and 1.
void c_family_emitter::fragment::emit_step_prototypes(std::string_view name, std::string_view parameters,
                                                      int count) {
  const std::string head = generator.step_linkage() + " int " + std::string(name);
  const std::string tail = "(" + std::string(parameters) + ");";
  writer().line(head + tail);
  if (count <= chunk_size) return;
  const int chunks = (count - 1) / chunk_size + 1;
  for (int i = 0; i < chunks; ++i) writer().line(head + decimal(i) + tail);
}

void c_family_emitter::fragment::emit_prototypes() {
  const std::string linkage = generator.step_linkage();
  generator.comment(writer(), tables() ? "The functions that walk the tables, which are defined below the public "
                                        "functions."
                                      : "The steppers, which are defined below the public functions.");
  writer().line(linkage + " int " + canonicalise + "(" + canonicalise_parameters() + ");");
  // rank is declared just where it is defined: by the steppers whenever there is a canonicaliser,
  // by the tables only when no encoder does both jobs in one walk. Compilers may warn of a static
  // function that is declared but not defined, so this test has to match the one in
  // emit_table_functions. model() is consulted only once tables() holds.
  if (context.has_canonicaliser && !(tables() && model().encoder))
    writer().line(linkage + " " + generator.uint64() + " " + rank + "(" + rank_parameters() + ");");
  writer().line(linkage + " int " + decode_core + "(" + decode_core_parameters() + ");");
  if (tables()) {
    writer().line();
    return;
  }
  emit_step_prototypes(accept_step, accept_step_parameters(), static_cast<int>(context.states.size()));
  writer().line(linkage + " bool " + is_accepting + "(int state);");
  const int canonical_count = static_cast<int>(context.canonical_states.size());
  emit_step_prototypes(encode_step, encode_step_parameters(), canonical_count);
  // Without a canonicaliser the accepted texts are the canonical ones, so is_accepting serves both
  // uses.
  if (context.has_canonicaliser) writer().line(linkage + " bool " + is_canonical_accepting + "(int state);");
  emit_step_prototypes(decode_step, decode_step_parameters(), canonical_count);
  if (context.has_canonicaliser) {
    const int tx_count = static_cast<int>(context.tx_states.size());
    emit_step_prototypes(canonical_step, canonical_step_parameters(), tx_count);
    emit_step_prototypes(finish_canonical, finish_canonical_parameters(), tx_count);
  }
  writer().line();
}

// Leaves the function's block open: the caller writes the body and has to close it.
void c_family_emitter::fragment::open_canonicalise() {
  generator.comment(writer(), "Writes the canonical form of text into a buffer of " + max_length +
                                  " characters, and returns its length, or -1 where the text is invalid.");
  writer().line(generator.step_linkage() + " int " + canonicalise + "(" + canonicalise_parameters() + ")");
  writer().open_block();
}

void c_family_emitter::fragment::declare_register(std::string_view initialiser) {
  if (!uses_hold_buffer()) return;
  writer().line(std::string("char ") + held_name + "[" + decimal(context.depth) + "] = " + std::string(initialiser) +
                ";");
}

void c_family_emitter::fragment::keep_character(std::string_view expression) {
  for (const std::string& line : step_text::keeping_lines(context, expression)) writer().line(line);
}

// Emits the body of the canonicalising function: the register and counters, then a loop that keeps
// each character and steps the machine, then the finish call. The length parameter is the
// expression for the in-out argument, so it may carry an address mark, while finish_canonical gets
// the plain variable by value.
void c_family_emitter::fragment::emit_canonicalising_loop(std::string_view initialiser, std::string_view loop,
                                                         std::string_view character, std::string_view argument,
                                                         std::string_view length) {
  code_writer& w = writer();
  const std::string held = uses_hold_buffer() ? std::string(held_name) + ", " : "";
  declare_register(initialiser);
  w.line("int length = 0;");
  w.line("int state = 0;");
  w.line();
  step_text::write_step_loop(w, loop, step_text::keeping_lines(context, character),
                             "state = " + canonical_step + "(state, " + std::string(argument) + ", " + held +
                                 "canonical, " + std::string(length) + ");",
                             "return -1;");
  w.line();
  w.line("return " + finish_canonical + "(state, " + held + "canonical, length);");
}

// A cast to void counts as a use, which silences unused-parameter warnings without changing what
// the function does. The blank line follows only if something was written, so a function that uses
// all its parameters starts straight with its body.
void c_family_emitter::fragment::mark_unused(const std::vector<std::pair<std::string, bool>>& parameters) const {
  bool wrote = false;
  for (const auto& [parameter, used] : parameters) {
    if (used) continue;
    writer().line("(void)" + parameter + ";");
    wrote = true;
  }
  if (wrote) writer().line();
}

// The returned functions refer to the generator, so the spelling must not outlive it. The two
// append prefixes are captured by value, since those strings are gone once this method returns.
step_spelling c_family_emitter::fragment::step_spelling_of() const {
  step_spelling sp;
  const c_family_emitter& g = generator;
  sp.total = g.dereference("total");
  sp.remaining = g.dereference("remaining");
  sp.one = "1ULL";
  sp.just_read = g.cast("char", "c");
  sp.finish_result = "length";
  sp.number = [&g](std::uint64_t v) { return g.literal(v); };
  sp.difference = [&g](char first) { return g.cast(g.uint64(), "c - " + char_literal(first)); };
  sp.quotient = [](std::string_view numerator, std::string_view divisor) {
    return std::string(numerator) + " / " + std::string(divisor);
  };
  // base is the index at which this run starts: for the run a to z with base 10, index 12 gives
  // 'a' + 2, which is 'c'. A one-character run needs no arithmetic.
  sp.run_character = [&g](char_run run, std::uint64_t base) {
    if (run.first == run.last) return char_literal(run.first);
    const std::string index = base == 0 ? g.cast("int", "index") : g.cast("int", "index - " + g.literal(base));
    return g.cast("char", char_literal(run.first) + " + " + index);
  };
  sp.output_literal = char_literal;
  const std::string destination = "destination[" + g.increment("length") + "] = ";
  const std::string canonical = "canonical[" + g.increment("length") + "] = ";
  sp.decoded = [destination](std::string_view e) { return destination + std::string(e) + ";"; };
  sp.appended = [canonical](std::string_view e) { return canonical + std::string(e) + ";"; };
  // finish_canonical has length as a plain int of its own, so no dereference is spelt here, unlike
  // in appended.
  sp.appended_at_end = [](std::string_view e) { return "canonical[length++] = " + std::string(e) + ";"; };
  return sp;
}

// Each prologue is called with the range of states that one function covers, so a chunk can mark a
// parameter unused even where a sibling chunk uses it. The prologues hold this object and
// references into the context's state lists, so the section must be used while both are alive.
stepper_section c_family_emitter::fragment::stepper_section_of() const {
  const c_family_emitter& g = generator;
  const auto& states = context.states;
  const auto& canonical = context.canonical_states;
  const auto& machine = context.tx_states;
  const bool held = uses_hold_buffer();
  const std::string held_argument = held ? std::string(held_name) + ", " : "";
  const auto any_in = [](int start, int count, const std::function<bool(int)>& holds) {
    for (int s = start; s < start + count; ++s)
      if (holds(s)) return true;
    return false;
  };
  // The prologues mark the parameters that no state of a function uses, so
  // that the compilers see every parameter used.
  const auto unused = [this](const std::vector<std::pair<std::string, bool>>& parameters) { mark_unused(parameters); };
  stepper_section section;
  section.accept = {g.comment_line("The acceptor's transition: the next state, or -1 where the character fits nothing."),
                    accept_step, accept_step_parameters(), "state, c", "-1", std::nullopt,
                    [=, &states](int start, int count) {
                      unused({{"c", any_in(start, count, [&](int s) { return has_arcs(states[s]); })}});
                    }};
  section.encode = {
      g.comment_line("The canonical machine's transition, accumulating the values skipped: the next state, or -1."),
      encode_step, encode_step_parameters(), "state, c, total", "-1", std::nullopt,
      [=, &canonical](int start, int count) {
        // A step adds its arc's offset plus the character's position in the arc. An arc with a
        // single character and offset 0 adds nothing, so a function made only of such arcs leaves
        // total unused.
        const bool any_addition = any_in(start, count, [&](int s) {
          for (const auto& arc : canonical[s].arcs)
            if (arc.chars.size() > 1 || arc.offset != 0) return true;
          return false;
        });
        unused({{"c", any_in(start, count, [&](int s) { return has_arcs(canonical[s]); })}, {"total", any_addition}});
      }};
  section.decode = {g.comment_line("One step of decoding: appends at most one character and returns the next state, "
                                   "or -1 when the string is complete."),
                    decode_step, decode_step_parameters(), "state, remaining, destination, length", "-1",
                    g.uint64() + " index;", [=, &canonical](int start, int count) {
                      // remaining matters only where there is a choice: whether to stop in an
                      // accepting state, which arc to take, or which character of the arc. A state
                      // that cannot end and has one arc of one character has nothing to decide.
                      // has_arcs is tested first because front() needs a non-empty list.
                      const bool any_remaining = any_in(start, count, [&](int s) {
                        const auto& m = canonical[s];
                        return has_arcs(m) && (m.accepting || m.arcs.size() > 1 || m.arcs.front().chars.size() > 1);
                      });
                      const bool any_arcs = any_in(start, count, [&](int s) { return has_arcs(canonical[s]); });
                      unused({{"remaining", any_remaining}, {"destination", any_arcs}, {"length", any_arcs}});
                    }};
  // The dispatcher forwards its own in-out length, which is already what the
  // chunks take.
  section.canonical = {
      g.comment_line("The canonicalising transition, appending what reading the character emits: the next state, "
                     "or -1."),
      canonical_step, canonical_step_parameters(), "state, c, " + held_argument + "canonical, length", "-1",
      std::nullopt, [=, &machine](int start, int count) {
        const bool any_output = any_in(start, count, [&](int s) {
          for (const auto& arc : machine[s].arcs)
            if (!arc.output.empty()) return true;
          return false;
        });
        std::vector<std::pair<std::string, bool>> parameters;
        parameters.emplace_back("c", any_in(start, count, [&](int s) { return !machine[s].arcs.empty(); }));
        if (held)
          parameters.emplace_back(held_name, any_in(start, count, [&](int s) {
                                    // Age 0 is the character just read, which the step already has
                                    // as c; only older ones come from the held characters.
                                    for (const auto& arc : machine[s].arcs)
                                      if (has_reference(arc.output, [](int age) { return age >= 1; })) return true;
                                    return false;
                                  }));
        parameters.emplace_back("canonical", any_output);
        parameters.emplace_back("length", any_output);
        unused(parameters);
      }};
  // An absent end output means the input may not end in the state; an empty one means it may, with
  // nothing to append. The prologue below needs the difference: length is returned for any ending,
  // but canonical is written only for a non-empty output.
  const auto has_end = [&machine](int s) { return machine[s].end_output.has_value(); };
  section.finish = {g.comment_line("Appends what ending the input emits and returns the final length, or -1 where the "
                                   "input may not end here."),
                    finish_canonical, finish_canonical_parameters(), "state, " + held_argument + "canonical, length",
                    "-1", std::nullopt, [=, &machine](int start, int count) {
                      const bool any_end_output = any_in(start, count, has_end);
                      std::vector<std::pair<std::string, bool>> parameters;
                      parameters.emplace_back("state", any_end_output);
                      if (held)
                        parameters.emplace_back(held_name, any_in(start, count, [&](int s) {
                                                  // There is no c when finishing, so even a reference
                                                  // of age 0 has to come from the held characters,
                                                  // unlike in the canonical step.
                                                  return has_end(s) && has_reference(*machine[s].end_output,
                                                                                     [](int) { return true; });
                                                }));
                      parameters.emplace_back("canonical", any_in(start, count, [&](int s) {
                                                return has_end(s) && !machine[s].end_output->empty();
                                              }));
                      parameters.emplace_back("length", any_end_output);
                      unused(parameters);
                    }};
  section.predicate_comment = g.comment_line("Whether the input may end in this state.");
  section.predicate_head = [&g](std::string_view name) {
    return g.step_linkage() + " bool " + std::string(name) + "(int state)";
  };
  section.is_accepting = is_accepting;
  section.is_canonical_accepting = is_canonical_accepting;
  return section;
}

void c_family_emitter::fragment::emit_steppers() {
  code_writer& w = writer();
  const std::string u64 = generator.uint64();
  const std::string linkage = generator.step_linkage();

  if (context.has_canonicaliser) {
    generator.comment(
        w, "The rank of a canonical string within the canonical language, or zero where it is not in it.");
    w.line(linkage + " " + u64 + " " + rank + "(" + rank_parameters() + ")");
    w.open_block();
    w.line("int state = 0;");
    w.line(u64 + " total = 0ULL;");
    w.line();
    step_text::write_step_loop(
        w, "for (int i = 0; i < length; ++i)", {},
        "state = " + encode_step + "(state, canonical[i], " + generator.address_of("total") + ");", "return 0ULL;");
    w.line();
    // Ranks start at 1, which leaves 0 free to mean refusal: the first canonical string skips
    // nothing and yields 0 + 1. A string that runs out in a non-accepting state gives 0 too.
    w.line("return " + is_canonical_accepting + "(state) ? total + 1ULL : 0ULL;");
    w.close_block();
    w.line();
  }

  generator.comment(w, "Writes the string of a value that was already checked against " + max_encoded_value +
                           ", and returns its length.");
  w.line(linkage + " int " + decode_core + "(" + decode_core_parameters() + ")");
  w.open_block();
  w.line(u64 + " remaining = value;");
  w.line("int state = 0;");
  w.line("int length = 0;");
  w.line();
  // Here -1 means that the string is complete, not that it was refused. The loop checks no range
  // itself, which is why the value has to be checked before the call.
  w.line("while (state >= 0)");
  w.open_block();
  w.line("state = " + decode_step + "(state, " + generator.address_of("remaining") + ", destination, " +
         generator.address_of("length") + ");");
  w.close_block();
  w.line();
  w.line("return length;");
  w.close_block();
  w.line();

  step_text::write_steppers(w, generator, context, stepper_section_of(), step_spelling_of());
}

}  // namespace velto::detail

namespace velto::detail {

std::string c_family_emitter::fragment::table(std::string_view word) const { return snake(context.name, word); }



void c_family_emitter::fragment::emit_tables() {
  code_writer& w = writer();
  // The linkage word tells the two languages apart. In C++, inline constexpr lets all source files
  // that include the code share one definition of a table; static const gives each C source file
  // its own copy.
  const bool cpp = generator.step_linkage() == "inline";
  for (const table_listing& t : table_text::tables_of(model(), context.has_canonicaliser, 256)) {
    const std::string type =
        generator.type_prefix() + (t.is_signed() ? "int" : "uint") + std::to_string(t.bits) + "_t";
    generator.comment(w, t.comment);
    w.line((cpp ? "inline constexpr " : "static const ") + type + " " + table(t.word) + "[" +
           std::to_string(t.size()) + "] =");
    w.open_block();
    table_text::write_numbers(w, t.numbers("ULL", 9223372036854775808ULL), t.per_line);
    // Lowered by hand in place of close_block, because an array definition has to end in a brace
    // with a semicolon, which the next line writes.
    --w.level;
    w.line("};");
    w.line();
  }
}

// Emits the loop that walks the ranker over a text and sums what each character skips. A cell
// contributes its base plus its multiplier times the character's offset: base 10, multiplier 5 and
// offset 3 add 25. The code emitted before it must already declare row and total. cell is computed
// before row moves on, because the sum still reads the old row's cell.
void c_family_emitter::fragment::emit_rank_loop(std::string_view text, std::string_view length) {
  code_writer& w = writer();
  const c_family_emitter& g = generator;
  const std::string size = g.type_prefix() + "size_t";
  w.open("for (" + size + " i = 0; i < " + std::string(length) + "; ++i)");
  // Where plain char is signed, a byte above 127 is negative and would index before the table; the
  // cast keeps it within 0 to 255.
  w.line("const unsigned char c = " + g.cast("unsigned char", std::string(text) + "[i]") + ";");
  w.line("const " + size + " cell = row + " + table("RankColumns") + "[c];");
  w.line();
  w.line("row = " + table("RankNext") + "[cell];");
  w.line("total += " + table("RankBase") + "[cell] + " + g.cast(g.uint64(), table("RankMultiplier") + "[cell]") +
         " * " + table("RankOffsets") + "[c];");
  w.close();
}

void c_family_emitter::fragment::emit_accepts_by_tables() {
  code_writer& w = writer();
  const c_family_emitter& g = generator;
  const std::string size = g.type_prefix() + "size_t";
  const std::string machine = context.has_canonicaliser ? "Accept" : "Rank";
  // Without a canonicaliser the ranker's rows accept the very same texts, so its tables do both
  // jobs.
  const walk_rows& rows = context.has_canonicaliser ? model().acceptor : model().ranker;
  const std::string next = table(machine + "Next");
  w.line(size + " row = " + std::to_string(rows.start) + ";");
  w.line();
  w.open("for (" + size + " i = 0; i < " + g.text_length() + "; ++i)");
  w.line("row = " + next + "[row + " + table(machine + "Columns") + "[" + g.cast("unsigned char", "text[i]") + "]];");
  w.close();
  w.line();
  // The first cell of a row is not a step but its ending flag, non-zero where the text may end, so
  // no character's column may be 0. The loop above has no early exit: a text that stops fitting
  // must end up in a row whose flag is 0.
  w.line("return " + next + "[row] != 0;");
}

// True when one walk over the raw text yields its value: either the text is already canonical, or
// the encoder's tables combine canonicalising with ranking.
bool c_family_emitter::fragment::encodes_by_tables() {
  return tables() && (!context.has_canonicaliser || model().encoder.has_value());
}

void c_family_emitter::fragment::emit_encode_by_tables() {
  code_writer& w = writer();
  const c_family_emitter& g = generator;
  const std::string u64 = g.uint64();
  std::string result = "total + 1ULL";
  std::string accepted = table("RankNext") + "[row] != 0";
  if (!model().encoder) {
    w.line(g.type_prefix() + "size_t row = " + std::to_string(model().ranker.start) + ";");
    w.line(u64 + " total = 0ULL;");
    w.line();
    emit_rank_loop("text", g.text_length());
  } else {
    // The distances of the last characters read from their canonical
    // classes' first characters, the newest first.
    const encode_rows& e = *model().encoder;
    const std::string size = g.type_prefix() + "size_t";
    std::string step = table("EncodeBase") + "[cell]", end = table("EncodeBase") + "[row]";
    // An output may place characters read some steps ago, so a cell has one multiplier per age.
    // With two ages the emitted sum is the base, plus multiplier 0 times distance0, plus
    // multiplier 1 times distance1. end is the same sum taken from the row's first cell, for what
    // ending the text contributes.
    for (std::size_t a = 0; a < e.used_ages; ++a) {
      const std::string m = table("EncodeMultiplier" + std::to_string(a));
      step += " + " + g.cast(u64, m + "[cell]") + " * distance" + std::to_string(a);
      end += " + " + g.cast(u64, m + "[row]") + " * distance" + std::to_string(a);
    }
    w.line(size + " row = " + std::to_string(e.start) + ";");
    w.line(u64 + " total = 0ULL;");
    for (std::size_t a = 0; a < e.used_ages; ++a) w.line(u64 + " distance" + std::to_string(a) + " = 0ULL;");
    w.line();
    w.open("for (" + size + " i = 0; i < " + g.text_length() + "; ++i)");
    w.line("const unsigned char c = " + g.cast("unsigned char", "text[i]") + ";");
    w.line("const " + size + " cell = row + " + table("EncodeColumns") + "[c];");
    w.line();
    // Shifts the oldest distance first, so that none is overwritten before it has been copied.
    // With three ages the lines are distance2 = distance1, then distance1 = distance0, which
    // leaves distance0 free for the new character.
    for (std::size_t a = e.used_ages; a-- > 1;)
      w.line("distance" + std::to_string(a) + " = distance" + std::to_string(a - 1) + ";");
    w.line("distance0 = " + table("RankOffsets") + "[c];");
    w.line("row = " + table("EncodeNext") + "[cell];");
    w.line("total += " + step + ";");
    w.close();
    // No 1 is added here, unlike after the rank loop, so the end cells have to supply the 1 at
    // which ranks start.
    result = "total + " + end;
    accepted = table("EncodeNext") + "[row] != 0";
  }
  w.line();
  if (is_64_bit)
    w.line("return " + accepted + " ? " + result + " : 0ULL;");
  else
    w.line("return " + accepted + " ? " + g.cast(value_type_name, result) + " : " + g.cast(value_type_name, "0") +
           ";");
}

void c_family_emitter::fragment::emit_output_copy(std::string_view cell, std::string_view count) {
  code_writer& w = writer();
  const c_family_emitter& g = generator;
  const std::string size = g.type_prefix() + "size_t";
  const std::string at = "[" + std::string(cell) + "]";
  // A unit -1 - age copies the character age places before the last one read.
  const std::string back = g.cast(size, "-unit");
  // count is the number of characters read so far. With count i + 1 and unit -3, the index is i +
  // 1 - 3 = i - 2, two places before the current character, which is age 2.
  std::string copy = "text[" + std::string(count) + " - " + back + "]";
  // Positions are unsigned, so reaching back past the start would wrap round to a huge index. With
  // 2 characters read and unit -3, back is 3 and the guarded form writes a null character instead.
  // The test is emitted only for machines that can reach that far.
  if (model().canonicaliser.reaches_before_start)
    copy = "(" + std::string(count) + " >= " + back + " ? " + copy + " : '\\0')";
  w.open("for (" + size + " k = " + table("CanonicalFirstUnit") + at + "; k < " + table("CanonicalEndUnit") + at +
         "; ++k)");
  w.line("const int unit = " + table("OutputUnits") + "[k];");
  w.line();
  w.line("canonical[length++] = unit >= 0 ? " + g.cast("char", "unit") + " : " + copy + ";");
  w.close();
}

void c_family_emitter::fragment::emit_canonicalise_by_tables() {
  code_writer& w = writer();
  const c_family_emitter& g = generator;
  const std::string size = g.type_prefix() + "size_t";
  const std::string next = table("CanonicalNext");
  w.line(size + " row = " + std::to_string(model().canonicaliser.start) + ";");
  w.line("int length = 0;");
  w.line();
  w.open("for (" + size + " i = 0; i < " + g.text_length() + "; ++i)");
  w.line("const " + size + " cell = row + " + table("CanonicalColumns") + "[" + g.cast("unsigned char", "text[i]") +
         "];");
  w.line();
  w.line("row = " + next + "[cell];");
  emit_output_copy("cell", "i + 1");
  w.close();
  w.line();
  // Characters may already have been written when the text is refused here, so the buffer means
  // something only if the result is not -1.
  w.line("if (" + next + "[row] == 0) { return -1; }");
  w.line();
  // The row's first cell also holds the output of ending there. The whole text has been read by
  // now, so a unit of -1 copies its last character.
  emit_output_copy("row", g.text_length());
  w.line();
  w.line("return length;");
}

void c_family_emitter::fragment::emit_table_functions() {
  code_writer& w = writer();
  const c_family_emitter& g = generator;
  const std::string u64 = g.uint64();
  const std::string size = g.type_prefix() + "size_t";
  const std::string linkage = g.step_linkage();
  if (context.has_canonicaliser && !model().encoder) {
    g.comment(w, "The rank of a canonical string within the canonical language, or zero where it is not in it.");
    w.line(linkage + " " + u64 + " " + rank + "(" + rank_parameters() + ")");
    w.open_block();
    w.line(size + " row = " + std::to_string(model().ranker.start) + ";");
    w.line(u64 + " total = 0ULL;");
    w.line();
    emit_rank_loop("canonical", g.cast(size, "length"));
    w.line();
    w.line("return " + table("RankNext") + "[row] != 0 ? total + 1ULL : 0ULL;");
    w.close_block();
    w.line();
  }
  const std::string first = table("DecodeFirst");
  const std::string width = table("PieceWidth");
  const std::string count = table("PieceCount");
  g.comment(w, "Writes the string of a value that was already checked against " + max_encoded_value +
                   ", and returns its length.");
  w.line(linkage + " int " + decode_core + "(" + decode_core_parameters() + ")");
  w.open_block();
  w.line(u64 + " remaining = value;");
  w.line(size + " state = 0;");
  w.line("int length = 0;");
  w.line();
  w.open("for (;;)");
  w.line(size + " piece = " + first + "[state];");
  // A state's pieces end where the next state's begin, so this table needs one entry more than
  // there are states.
  w.line("const " + size + " end = " + first + "[state + 1];");
  w.line();
  // In an accepting state, rank 1 is the text that ends here, ahead of all its continuations;
  // taking 1 off leaves the rank among those.
  w.open("if (" + table("DecodeAccepting") + "[state] != 0)");
  w.line("if (remaining == 1ULL) { return length; }");
  w.line();
  w.line("remaining -= 1ULL;");
  w.close();
  w.line();
  w.line("if (piece == end) { return length; }");
  w.line();
  // Skips whole pieces while the value lies beyond them, taking off the width of each. The last
  // piece is never skipped, which keeps the index within the state's own pieces.
  w.line("while (piece + 1 < end && remaining > " + width + "[piece]) { remaining -= " + width + "[piece++]; }");
  w.line();
  // Each character of a piece stands for count texts. With count 4 and remaining 7, (7 - 1) / 4 =
  // 1 picks the second character, and the next line keeps 6 % 4 + 1 = 3 as the rank behind it. The
  // character has to be written first, since that line replaces remaining.
  w.line("destination[length++] = " +
         g.cast("char", table("PieceCharacter") + "[piece] + (remaining - 1ULL) / " + count + "[piece]") + ";");
  w.line("remaining = (remaining - 1ULL) % " + count + "[piece] + 1ULL;");
  w.line("state = " + table("PieceTarget") + "[piece];");
  w.close();
  w.close_block();
}

}  // namespace velto::detail
