// The shared C and C++ generation: prototypes, steppers and the literals
// and identifiers they use.
#include "emit/c_family_emitter.hpp"

#include <stdexcept>
#include <utility>

#include "compile/compilation.hpp"
#include "foundation/ascii_classes.hpp"
#include "foundation/value_helpers.hpp"

namespace velto::detail {

namespace {

char to_lower(char c) { return is_ascii_upper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

std::string case_label(int s) { return "case " + decimal(s) + ":"; }

// The C type name and literal suffix of a value type.
std::pair<std::string, std::string> c_type_of(zarn_value_type value_type) {
  switch (value_type) {
    case zarn_value_type::int8: return {"int8_t", ""};
    case zarn_value_type::uint8: return {"uint8_t", ""};
    case zarn_value_type::int16: return {"int16_t", ""};
    case zarn_value_type::uint16: return {"uint16_t", ""};
    case zarn_value_type::int32: return {"int32_t", ""};
    case zarn_value_type::uint32: return {"uint32_t", "U"};
    case zarn_value_type::int64: return {"int64_t", "LL"};
    case zarn_value_type::uint64: return {"uint64_t", "ULL"};
  }
  throw std::logic_error("Unhandled value type.");
}

bool has_arcs(const state_model& s) { return !s.arcs.empty(); }

// An age byte of a reference, as the number of characters back.
int age_of(char age_byte) { return static_cast<int>(static_cast<signed char>(age_byte)) - 33; }

// Whether the output holds a reference whose age satisfies the predicate.
template <typename Predicate>
bool has_reference(std::string_view output, Predicate holds) {
  for (std::size_t i = 0; i + 1 < output.size(); ++i) {
    if (output[i] != '\xFF') continue;
    if (holds(age_of(output[i + 1]))) return true;
    ++i;
  }
  return false;
}

}  // namespace

c_family_emitter::c_family_emitter() : emitter(std::string("{"), std::string("}")) {}

void c_family_emitter::emit_fragment(emit_context& context) const {
  fragment f(*this, context);
  emit_header(f);
  f.emit_prototypes();
  emit_publics(f);
  emit_canonicalise(f);
  f.emit_steppers();
}

void c_family_emitter::open_function(code_writer& writer, std::string_view name, std::string_view parameters) const {
  writer.line(step_linkage() + " int " + std::string(name) + "(" + std::string(parameters) + ")");
  writer.open_block();
}

void c_family_emitter::close_function(code_writer& writer) const { writer.close_block(); }

void c_family_emitter::open_dispatch(code_writer& writer) const {
  writer.line("switch (state)");
  writer.open_block();
}

void c_family_emitter::close_dispatch(code_writer& writer, std::string_view fallback) const {
  writer.close_block();
  writer.line();
  writer.line("return " + std::string(fallback) + ";");
}

void c_family_emitter::write_return(code_writer& writer, std::string_view expression) const {
  writer.line("return " + std::string(expression) + ";");
}

void c_family_emitter::write_guarded_return(code_writer& writer, std::string_view condition,
                                            std::string_view expression) const {
  writer.line("if (" + std::string(condition) + ") { return " + std::string(expression) + "; }");
}

std::string c_family_emitter::equals_character(char c) const { return "c == " + char_literal(c); }

std::string c_family_emitter::within_run(char first, char last) const {
  return "c >= " + char_literal(first) + " && c <= " + char_literal(last);
}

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

std::string c_family_emitter::char_literal(char c) {
  if (c == '\'') return "'\\''";
  if (c == '\\') return "'\\\\'";
  const auto u = static_cast<unsigned char>(c);
  if (u < 32 || u > 126) return "'\\x" + hex_upper(u, 2) + "'";
  return std::string("'") + c + "'";
}

std::string c_family_emitter::string_literal(std::string_view text) {
  std::string out = "\"";
  char previous = '\0';
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '?' && previous == '?') {
      out += "\\?";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (u < 32 || u > 126) {
      out += '\\';
      out += static_cast<char>('0' + (u >> 6));
      out += static_cast<char>('0' + ((u >> 3) & 7));
      out += static_cast<char>('0' + (u & 7));
    } else {
      out += c;
    }
    previous = c;
  }
  return out + "\"";
}

bool c_family_emitter::is_identifier(std::string_view text) {
  for (char c : text)
    if (!is_ascii_upper(c) && !is_ascii_lower(c) && !is_ascii_digit(c) && c != '_') return false;
  return true;
}

std::string c_family_emitter::uint64() const { return type_prefix() + "uint64_t"; }

std::string c_family_emitter::literal(std::uint64_t value) const { return grouped(value) + "ULL"; }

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

bool c_family_emitter::fragment::uses_hold_buffer() const {
  return context.has_canonicaliser && (context.depth >= 2 || context.end_output_reaches_back());
}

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
  generator.comment(writer(), "The steppers, which are defined below the public functions.");
  writer().line(linkage + " int " + canonicalise + "(" + canonicalise_parameters() + ");");
  if (context.has_canonicaliser)
    writer().line(linkage + " " + generator.uint64() + " " + rank + "(" + rank_parameters() + ");");
  writer().line(linkage + " int " + decode_core + "(" + decode_core_parameters() + ");");
  emit_step_prototypes(accept_step, accept_step_parameters(), static_cast<int>(context.states.size()));
  writer().line(linkage + " bool " + is_accepting + "(int state);");
  const int canonical_count = static_cast<int>(context.canonical_states.size());
  emit_step_prototypes(encode_step, encode_step_parameters(), canonical_count);
  if (context.has_canonicaliser) writer().line(linkage + " bool " + is_canonical_accepting + "(int state);");
  emit_step_prototypes(decode_step, decode_step_parameters(), canonical_count);
  if (context.has_canonicaliser) {
    const int tx_count = static_cast<int>(context.tx_states.size());
    emit_step_prototypes(canonical_step, canonical_step_parameters(), tx_count);
    emit_step_prototypes(finish_canonical, finish_canonical_parameters(), tx_count);
  }
  writer().line();
}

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
  if (!uses_hold_buffer()) return;
  const std::string held = held_name;
  if (context.depth > 1)
    writer().line("for (int h = 0; h < " + decimal(context.depth - 1) + "; ++h) { " + held + "[h] = " + held +
                  "[h + 1]; }");
  writer().line(held + "[" + decimal(context.depth - 1) + "] = " + std::string(expression) + ";");
}

void c_family_emitter::fragment::emit_canonicalising_loop(std::string_view initialiser, std::string_view loop,
                                                         std::string_view character, std::string_view argument,
                                                         std::string_view length) {
  code_writer& w = writer();
  const std::string held = uses_hold_buffer() ? std::string(held_name) + ", " : "";
  declare_register(initialiser);
  w.line("int length = 0;");
  w.line("int state = 0;");
  w.line();
  w.line(loop);
  w.open_block();
  keep_character(character);
  w.line("state = " + canonical_step + "(state, " + std::string(argument) + ", " + held + "canonical, " +
         std::string(length) + ");");
  w.line();
  w.line("if (state < 0) { return -1; }");
  w.close_block();
  w.line();
  w.line("return " + finish_canonical + "(state, " + held + "canonical, length);");
}

void c_family_emitter::fragment::mark_unused(const std::vector<std::pair<std::string, bool>>& parameters) {
  bool wrote = false;
  for (const auto& [parameter, used] : parameters) {
    if (used) continue;
    writer().line("(void)" + parameter + ";");
    wrote = true;
  }
  if (wrote) writer().line();
}

void c_family_emitter::fragment::emit_accepting_predicate(std::string_view name,
                                                          const std::vector<state_model>& models) {
  code_writer& w = writer();
  generator.comment(w, "Whether the input may end in this state.");
  w.line(generator.step_linkage() + " bool " + std::string(name) + "(int state)");
  w.open_block();
  w.line("switch (state)");
  w.open_block();
  for (std::size_t s = 0; s < models.size(); ++s)
    if (models[s].accepting) w.line(case_label(static_cast<int>(s)));
  ++w.level;
  w.line("return true;");
  --w.level;
  w.line("default:");
  ++w.level;
  w.line("return false;");
  --w.level;
  w.close_block();
  w.close_block();
}

void c_family_emitter::fragment::emit_steppers() {
  code_writer& w = writer();
  const bool tx = context.has_canonicaliser;
  const std::string u64 = generator.uint64();
  const std::string linkage = generator.step_linkage();
  const auto any_in = [](int start, int count, auto holds) {
    for (int s = start; s < start + count; ++s)
      if (holds(s)) return true;
    return false;
  };

  if (tx) {
    generator.comment(
        w, "The rank of a canonical string within the canonical language, or zero where it is not in it.");
    w.line(linkage + " " + u64 + " " + rank + "(" + rank_parameters() + ")");
    w.open_block();
    w.line("int state = 0;");
    w.line(u64 + " total = 0ULL;");
    w.line();
    w.line("for (int i = 0; i < length; ++i)");
    w.open_block();
    w.line("state = " + encode_step + "(state, canonical[i], " + generator.address_of("total") + ");");
    w.line();
    w.line("if (state < 0) { return 0ULL; }");
    w.close_block();
    w.line();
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
  w.line("while (state >= 0)");
  w.open_block();
  w.line("state = " + decode_step + "(state, " + generator.address_of("remaining") + ", destination, " +
         generator.address_of("length") + ");");
  w.close_block();
  w.line();
  w.line("return length;");
  w.close_block();
  w.line();

  const auto& states = context.states;
  generator.comment(w, "The acceptor's transition: the next state, or -1 where the character fits nothing.");
  generator.emit_step_functions(
      w, accept_step, accept_step_parameters(), "state, c", static_cast<int>(states.size()),
      [this](int s) { emit_accept_case(s); }, std::nullopt, {}, "-1", {},
      [&](int start, int count) {
        mark_unused({{"c", any_in(start, count, [&](int s) { return has_arcs(states[s]); })}});
      });
  w.line();
  emit_accepting_predicate(is_accepting, states);
  w.line();

  const auto& canonical = context.canonical_states;
  const int canonical_count = static_cast<int>(canonical.size());
  generator.comment(w, "The canonical machine's transition, accumulating the values skipped: the next state, or -1.");
  generator.emit_step_functions(
      w, encode_step, encode_step_parameters(), "state, c, total", canonical_count,
      [this](int s) { emit_encode_case(s); }, std::nullopt, {}, "-1", {},
      [&](int start, int count) {
        const bool any_addition = any_in(start, count, [&](int s) {
          for (const auto& arc : canonical[s].arcs)
            if (arc.chars.size() > 1 || arc.offset != 0) return true;
          return false;
        });
        mark_unused({{"c", any_in(start, count, [&](int s) { return has_arcs(canonical[s]); })},
                     {"total", any_addition}});
      });
  w.line();
  if (tx) {
    emit_accepting_predicate(is_canonical_accepting, canonical);
    w.line();
  }

  generator.comment(w, "One step of decoding: appends at most one character and returns the next state, or -1 when "
                       "the string is complete.");
  generator.emit_step_functions(
      w, decode_step, decode_step_parameters(), "state, remaining, destination, length", canonical_count,
      [this](int s) { emit_decode_case(s); }, u64 + " index;", [&](int s) { return needs_index(canonical[s]); },
      "-1", {},
      [&](int start, int count) {
        const bool any_remaining = any_in(start, count, [&](int s) {
          const auto& m = canonical[s];
          return has_arcs(m) && (m.accepting || m.arcs.size() > 1 || m.arcs.front().chars.size() > 1);
        });
        const bool any_arcs = any_in(start, count, [&](int s) { return has_arcs(canonical[s]); });
        mark_unused({{"remaining", any_remaining}, {"destination", any_arcs}, {"length", any_arcs}});
      });
  if (!tx) return;
  w.line();

  const auto& machine = context.tx_states;
  const int tx_count = static_cast<int>(machine.size());
  const bool held = uses_hold_buffer();
  const std::string held_argument = held ? std::string(held_name) + ", " : "";
  generator.comment(w, "The canonicalising transition, appending what reading the character emits: the next state, "
                       "or -1.");
  // The dispatcher forwards its own in-out length, which is already what the
  // chunks take.
  generator.emit_step_functions(
      w, canonical_step, canonical_step_parameters(), "state, c, " + held_argument + "canonical, length", tx_count,
      [this](int s) { emit_canonical_case(s); }, std::nullopt, {}, "-1", {},
      [&](int start, int count) {
        const bool any_output = any_in(start, count, [&](int s) {
          for (const auto& arc : machine[s].arcs)
            if (!arc.output.empty()) return true;
          return false;
        });
        std::vector<std::pair<std::string, bool>> parameters;
        parameters.emplace_back("c", any_in(start, count, [&](int s) { return !machine[s].arcs.empty(); }));
        if (held)
          parameters.emplace_back(held_name, any_in(start, count, [&](int s) {
                                    for (const auto& arc : machine[s].arcs)
                                      if (has_reference(arc.output, [](int age) { return age >= 1; })) return true;
                                    return false;
                                  }));
        parameters.emplace_back("canonical", any_output);
        parameters.emplace_back("length", any_output);
        mark_unused(parameters);
      });
  w.line();
  generator.comment(w, "Appends what ending the input emits and returns the final length, or -1 where the input may "
                       "not end here.");
  const auto has_end = [&](int s) { return machine[s].end_output.has_value(); };
  generator.emit_step_functions(
      w, finish_canonical, finish_canonical_parameters(), "state, " + held_argument + "canonical, length", tx_count,
      [this](int s) { emit_finish_case(s); }, std::nullopt, {}, "-1", has_end,
      [&](int start, int count) {
        const bool any_end_output = any_in(start, count, has_end);
        std::vector<std::pair<std::string, bool>> parameters;
        parameters.emplace_back("state", any_end_output);
        if (held)
          parameters.emplace_back(held_name, any_in(start, count, [&](int s) {
                                    return has_end(s) &&
                                           has_reference(*machine[s].end_output, [](int) { return true; });
                                  }));
        parameters.emplace_back("canonical", any_in(start, count, [&](int s) {
                                  return has_end(s) && !machine[s].end_output->empty();
                                }));
        parameters.emplace_back("length", any_end_output);
        mark_unused(parameters);
      });
}

void c_family_emitter::fragment::emit_accept_case(int s) {
  code_writer& w = writer();
  w.line(case_label(s));
  ++w.level;
  for (const auto& arc : context.states[static_cast<std::size_t>(s)].arcs)
    w.line("if (" + generator.set_condition(arc.chars) + ") { return " + decimal(arc.target) + "; }");
  w.line("break;");
  --w.level;
}

std::string c_family_emitter::fragment::added_expression(std::uint64_t base, std::uint64_t count, char first,
                                                         char last) const {
  if (first == last) return base != 0 ? generator.literal(base) : "";
  const std::string difference = generator.cast(generator.uint64(), "c - " + char_literal(first));
  const std::string scaled = count == 1 ? difference : generator.literal(count) + " * " + difference;
  return base != 0 ? generator.literal(base) + " + " + scaled : scaled;
}

void c_family_emitter::fragment::emit_encode_case(int s) {
  code_writer& w = writer();
  const std::string total = generator.dereference("total");
  w.line(case_label(s));
  ++w.level;
  for (const auto& arc : context.canonical_states[static_cast<std::size_t>(s)].arcs) {
    std::uint64_t before = 0;
    for (const auto& run : get_runs(arc.chars)) {
      const std::string addition = added_expression(before * arc.count + arc.offset, arc.count, run.first, run.last);
      const std::string condition = "if (" + generator.run_condition(run.first, run.last) + ") { ";
      const std::string target = "return " + decimal(arc.target) + "; }";
      w.line(addition.empty() ? condition + target : condition + total + " += " + addition + "; " + target);
      before += static_cast<std::uint64_t>(run.last - run.first) + 1;
    }
  }
  w.line("break;");
  --w.level;
}

void c_family_emitter::fragment::emit_decode_case(int s) {
  code_writer& w = writer();
  const auto& m = context.canonical_states[static_cast<std::size_t>(s)];
  const std::string remaining = generator.dereference("remaining");
  w.line(case_label(s));
  w.open_block();
  if (m.arcs.empty()) {
    w.line("return -1;");
    w.close_block();
    return;
  }
  if (m.accepting) {
    w.line("if (" + remaining + " == 1ULL) { return -1; }");
    w.line();
    w.line(remaining + " -= 1ULL;");
  }
  for (std::size_t i = 0; i < m.arcs.size(); ++i) {
    const auto& arc = m.arcs[i];
    if (i > 0 || m.accepting) w.line();
    if (i + 1 < m.arcs.size()) {
      const std::string width = generator.grouped(arc.count * static_cast<std::uint64_t>(arc.chars.size())) + "ULL";
      w.line("if (" + remaining + " <= " + width + ")");
      w.open_block();
      emit_decode_arc(arc);
      w.close_block();
      w.line();
      w.line(remaining + " -= " + width + ";");
    } else {
      emit_decode_arc(arc);
    }
  }
  w.close_block();
}

void c_family_emitter::fragment::emit_decode_arc(const arc_model& arc) {
  code_writer& w = writer();
  const std::string remaining = generator.dereference("remaining");
  const std::string destination = "destination[" + generator.increment("length") + "]";
  if (arc.chars.size() == 1) {
    w.line(destination + " = " + char_literal(arc.chars.lowest()) + ";");
    w.line("return " + decimal(arc.target) + ";");
    return;
  }
  if (arc.count == 1)
    w.line("index = " + remaining + " - 1ULL;");
  else
    w.line("index = (" + remaining + " - 1ULL) / " + generator.literal(arc.count) + ";");
  w.line(destination + " = " + character_expression(get_runs(arc.chars)) + ";");
  if (arc.count == 1)
    w.line(remaining + " = 1ULL;");
  else
    w.line(remaining + " = ((" + remaining + " - 1ULL) % " + generator.literal(arc.count) + ") + 1ULL;");
  w.line("return " + decimal(arc.target) + ";");
}

std::string c_family_emitter::fragment::run_character(const char_run& run, std::uint64_t base) const {
  if (run.first == run.last) return char_literal(run.first);
  const std::string index =
      base == 0 ? generator.cast("int", "index") : generator.cast("int", "index - " + generator.literal(base));
  return generator.cast("char", char_literal(run.first) + " + " + index);
}

std::string c_family_emitter::fragment::character_expression(const std::vector<char_run>& runs) const {
  std::string out;
  std::uint64_t before = 0;
  for (std::size_t j = 0; j + 1 < runs.size(); ++j) {
    const std::uint64_t end = before + static_cast<std::uint64_t>(runs[j].last - runs[j].first) + 1;
    out += "index < " + generator.grouped(end) + "ULL" + " ? " + run_character(runs[j], before) + " : ";
    before = end;
  }
  return out + run_character(runs.back(), before);
}

std::vector<std::string> c_family_emitter::fragment::output_expressions(std::string_view output, bool at_end) const {
  std::vector<std::string> expressions;
  for (std::size_t i = 0; i < output.size(); ++i) {
    if (output[i] != '\xFF' || i + 1 >= output.size()) {
      expressions.push_back(char_literal(output[i]));
      continue;
    }
    const int age = age_of(output[++i]);
    if (!at_end && age == 0)
      expressions.push_back(generator.cast("char", "c"));
    else
      expressions.push_back(std::string(held_name) + "[" + decimal(context.depth - 1 - age) + "]");
  }
  return expressions;
}

void c_family_emitter::fragment::emit_canonical_case(int s) {
  code_writer& w = writer();
  const std::string destination = "canonical[" + generator.increment("length") + "]";
  w.line(case_label(s));
  ++w.level;
  for (const auto& arc : context.tx_states[static_cast<std::size_t>(s)].arcs) {
    const std::string condition = "if (" + generator.set_condition(arc.chars) + ")";
    const std::string target = "return " + decimal(arc.target) + ";";
    const auto outputs = output_expressions(arc.output, false);
    if (outputs.empty()) {
      w.line(condition + " { " + target + " }");
    } else if (outputs.size() == 1) {
      w.line(condition + " { " + destination + " = " + outputs.front() + "; " + target + " }");
    } else {
      w.line(condition);
      w.open_block();
      for (const auto& e : outputs) w.line(destination + " = " + e + ";");
      w.line(target);
      w.close_block();
    }
  }
  w.line("break;");
  --w.level;
}

void c_family_emitter::fragment::emit_finish_case(int s) {
  const auto& m = context.tx_states[static_cast<std::size_t>(s)];
  if (!m.end_output) return;
  code_writer& w = writer();
  w.line(case_label(s));
  ++w.level;
  for (const auto& e : output_expressions(*m.end_output, true)) w.line("canonical[length++] = " + e + ";");
  w.line("return length;");
  --w.level;
}

}  // namespace velto::detail
