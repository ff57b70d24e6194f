// The step cases, predicates and their order, shared by every generator.
#include "emit/step_text.hpp"

#include "emit/code_writer.hpp"
#include "emit/emitter.hpp"

namespace velto::detail {

namespace {

// Turns state models into the switch cases of the generated step functions, written as text to a
// code_writer. write_steppers drives the work: it picks the state list for each family, and
// write_family hands a case-writing callback to the generator's emit_step_functions. What differs
// between languages comes in through the emitter, step_spelling and stepper_section. Encoding and
// decoding both run over canonical_states and must rank arcs and character runs alike, since
// decoding takes apart the value that encoding adds up. A case label is the state's index in its
// list, and arc targets are written as such numbers.
std::string case_label(int s) { return "case " + std::to_string(s) + ":"; }

// A character that fits no arc fails each test and reaches the break, so its result rests on what
// the generator puts after the switch.
void write_accept_case(code_writer& writer, const emitter& generator, int number, const state_model& state) {
  writer.line(case_label(number));
  ++writer.level;
  for (const auto& arc : state.arcs)
    writer.line("if (" + generator.set_condition(arc.chars) + ") { return " + std::to_string(arc.target) + "; }");
  writer.line("break;");
  --writer.level;
}

void write_encode_case(code_writer& writer, const emitter& generator, const step_spelling& spelling, int number,
                       const state_model& state) {
  writer.line(case_label(number));
  ++writer.level;
  for (const auto& arc : state.arcs) {
    // Each run gets its own test because its characters share one base. With runs 0-9 and A-F,
    // count 5 and offset 100, the bases are 100 and 150, so C adds 150 + 5 * 2 = 160.
    for (const auto& [run, base] : step_text::run_bases(arc)) {
      const std::string addition = step_text::added_value(spelling, base, arc.count, run.first, run.last);
      const std::string test = generator.run_condition(run.first, run.last);
      const std::string target = std::to_string(arc.target);
      if (addition.empty())
        writer.line("if (" + test + ") { return " + target + "; }");
      else
        writer.line("if (" + test + ") { " + spelling.total + " += " + addition + "; return " + target + "; }");
    }
  }
  writer.line("break;");
  --writer.level;
}

// The body of a decoding arc: its character and what is left of the value.
void write_decode_arc(code_writer& writer, const step_spelling& spelling, const arc_model& arc) {
  const std::string& r = spelling.remaining;
  const std::string& one = spelling.one;
  // A single character needs no index, and the remaining value already counts from one within the
  // arc, so it passes to the target unchanged.
  if (arc.chars.size() == 1) {
    writer.line(spelling.decoded(spelling.output_literal(arc.chars.lowest())));
  } else {
    // The remaining value counts from one, hence the subtraction before dividing and the addition
    // after the remainder. With count 5 and 13 remaining, index is 12 / 5 = 2, the third
    // character, and 12 % 5 + 1 = 3 is left. A count of 1 makes the division and remainder
    // pointless, so they are left out.
    if (arc.count == 1)
      writer.line("index = " + r + " - " + one + ";");
    else
      writer.line("index = " + spelling.quotient("(" + r + " - " + one + ")", spelling.number(arc.count)) + ";");
    writer.line(spelling.decoded(step_text::indexed_character(arc.chars, spelling.number, spelling.run_character)));
    // The index must be taken before this line, which overwrites the value it is derived from.
    if (arc.count == 1)
      writer.line(r + " = " + one + ";");
    else
      writer.line(r + " = ((" + r + " - " + one + ") % " + spelling.number(arc.count) + ") + " + one + ";");
  }
  writer.line("return " + std::to_string(arc.target) + ";");
}

void write_decode_case(code_writer& writer, const emitter& generator, const step_spelling& spelling, int number,
                       const state_model& state) {
  const std::string& r = spelling.remaining;
  writer.open(case_label(number));
  // Comes before the accepting test: with no arcs the word cannot go on, so the remaining value
  // need not be looked at.
  if (state.arcs.empty()) {
    writer.line("return -1;");
    writer.close();
    return;
  }
  // The word that ends here ranks ahead of those that go on, so it owns the value one. Taking one
  // off afterwards makes the first arc's values start at one again.
  if (state.accepting) {
    writer.line("if (" + r + " " + generator.equality_operator() + " " + spelling.one + ") { return -1; }");
    writer.line();
    writer.line(r + " -= " + spelling.one + ";");
  }
  for (std::size_t i = 0; i < state.arcs.size(); ++i) {
    const arc_model& arc = state.arcs[i];
    if (i > 0 || state.accepting) writer.line();
    // The last arc takes whatever is left without a bound test, so the value entering the state
    // must not exceed the number of words the state leads to.
    if (i + 1 == state.arcs.size()) {
      write_decode_arc(writer, spelling, arc);
      break;
    }
    // An arc covers count values for each of its characters: 10 characters with count 5 cover 50.
    // A remaining value of 63 skips that arc and enters the next as 13.
    const std::string width = spelling.number(arc.count * static_cast<std::uint64_t>(arc.chars.size()));
    writer.open("if (" + r + " <= " + width + ")");
    write_decode_arc(writer, spelling, arc);
    writer.close();
    writer.line();
    writer.line(r + " -= " + width + ";");
  }
  writer.close();
}

void write_canonical_case(code_writer& writer, const emitter& generator, const step_spelling& spelling, int depth,
                          int number, const tx_state_model& state) {
  writer.line(case_label(number));
  ++writer.level;
  for (const auto& arc : state.arcs) {
    const std::string condition = "if (" + generator.set_condition(arc.chars) + ")";
    const std::string target = "return " + std::to_string(arc.target) + ";";
    const auto outputs =
        step_text::output_expressions(arc.output, false, depth, spelling.just_read, spelling.output_literal);
    if (outputs.empty()) {
      writer.line(condition + " { " + target + " }");
    } else if (outputs.size() == 1) {
      writer.line(condition + " { " + spelling.appended(outputs.front()) + " " + target + " }");
    } else {
      writer.open(condition);
      for (const auto& e : outputs) writer.line(spelling.appended(e));
      writer.line(target);
      writer.close();
    }
  }
  writer.line("break;");
  --writer.level;
}

void write_finish_case(code_writer& writer, const step_spelling& spelling, int depth, int number,
                       const tx_state_model& state) {
  // The has_cases callback in write_steppers makes the same test, and the two must stay in step.
  // An end output that is present but empty still gets a case, which only returns the finish
  // result.
  if (!state.end_output) return;
  writer.line(case_label(number));
  ++writer.level;
  for (const auto& e :
       step_text::output_expressions(*state.end_output, true, depth, spelling.just_read, spelling.output_literal))
    writer.line(spelling.appended_at_end(e));
  writer.line("return " + spelling.finish_result + ";");
  --writer.level;
}

void write_predicate(code_writer& writer, const stepper_section& section, const std::string& name,
                     const std::vector<state_model>& models) {
  writer.line(section.predicate_comment);
  writer.open(section.predicate_head(name));
  writer.open("switch (state)");
  // The labels are stacked without bodies, so that all accepting states fall through to the one
  // return true.
  for (std::size_t s = 0; s < models.size(); ++s)
    if (models[s].accepting) writer.line(case_label(static_cast<int>(s)));
  ++writer.level;
  writer.line("return true;");
  --writer.level;
  writer.line("default:");
  ++writer.level;
  writer.line("return false;");
  --writer.level;
  writer.close();
  writer.close();
}

void write_family(code_writer& writer, const emitter& generator, const step_family& family, int count,
                  const std::function<void(int)>& emit_case, const std::function<bool(int)>& needs_declaration,
                  const std::function<bool(int)>& has_cases) {
  writer.line(family.comment);
  generator.emit_step_functions(writer, family.name, family.parameters, family.arguments, count, emit_case,
                                family.declaration, needs_declaration, family.fallback, has_cases, family.prologue);
}

}  // namespace

std::vector<std::string> step_text::output_expressions(const std::string& output, bool at_end, int depth,
                                                       std::string_view just_read,
                                                       const std::function<std::string(char)>& literal) {
  std::vector<std::string> expressions;
  for (std::size_t i = 0; i < output.size(); ++i) {
    // The byte 0xFF marks a reference and the byte after it says which character; as the final
    // byte it has no partner and is written as a literal.
    if (static_cast<unsigned char>(output[i]) != 0xFF || i + 1 == output.size()) {
      expressions.push_back(literal(output[i]));
      continue;
    }
    // The second byte is 33 plus the age, where 0 is the newest character. With depth 3, byte 34
    // means age 1 and reads slot 3 - 1 - 1 = 1. At the end of the text no character has just been
    // read, so age 0 also comes from the buffer. The age must stay below depth.
    const int age = static_cast<unsigned char>(output[++i]) - 33;
    if (!at_end && age == 0)
      expressions.emplace_back(just_read);
    else
      expressions.push_back(std::string(held) + "[" + std::to_string(depth - 1 - age) + "]");
  }
  return expressions;
}

std::string step_text::indexed_character(const ascii_char_set& chars,
                                         const std::function<std::string(std::uint64_t)>& number,
                                         const std::function<std::string(char_run, std::uint64_t)>& run_at) {
  const std::vector<char_run> runs = emitter::get_runs(chars);
  std::string out;
  std::uint64_t before = 0;
  // Stops before the last run, which needs no test, so chars must not be empty. For 0-9 and A-F
  // the test is index < 10, and the second run is given 10 as the number of characters before it.
  for (std::size_t i = 0; i + 1 < runs.size(); ++i) {
    const std::uint64_t end = before + static_cast<std::uint64_t>(runs[i].last - runs[i].first) + 1;
    out += "index < " + number(end) + " ? " + run_at(runs[i], before) + " : ";
    before = end;
  }
  return out + run_at(runs.back(), before);
}

std::vector<step_text::run_base> step_text::run_bases(const arc_model& arc) {
  std::vector<run_base> out;
  std::uint64_t before = 0;  // characters of the arc's earlier runs
  for (const char_run& run : emitter::get_runs(arc.chars)) {
    out.push_back({run, before * arc.count + arc.offset});
    before += static_cast<std::uint64_t>(run.last - run.first) + 1;
  }
  return out;
}

std::string step_text::added_value(const step_spelling& spelling, std::uint64_t base, std::uint64_t count,
                                   char first, char last) {
  // An empty result tells write_encode_case to leave out the addition altogether.
  if (first == last) return base == 0 ? std::string() : spelling.number(base);
  std::string term = spelling.difference(first);
  if (count != 1) term = spelling.number(count) + " * " + term;
  if (base != 0) term = spelling.number(base) + " + " + term;
  return term;
}

void step_text::write_step_loop(code_writer& writer, std::string_view head, const std::vector<std::string>& before,
                                std::string_view step, std::string_view failure) {
  writer.open(head);
  for (const std::string& line : before) {
    if (line.empty())
      writer.line();
    else
      writer.line(line);
  }
  writer.line(step);
  writer.line();
  // The step has to set state before this test; a negative state, such as the -1 of a decoding
  // case, runs the failure text.
  writer.line("if (state < 0) { " + std::string(failure) + " }");
  writer.close();
}

void step_text::write_steppers(code_writer& writer, const emitter& generator, const emit_context& context,
                               const stepper_section& section, const step_spelling& spelling) {
  const auto& states = context.states;
  const auto& canonical = context.canonical_states;
  const auto& machine = context.tx_states;
  const auto size = [](const auto& models) { return static_cast<int>(models.size()); };

  write_family(
      writer, generator, section.accept, size(states),
      [&](int s) { write_accept_case(writer, generator, s, states[static_cast<std::size_t>(s)]); }, nullptr,
      nullptr);
  writer.line();
  write_predicate(writer, section, section.is_accepting, states);
  writer.line();

  write_family(
      writer, generator, section.encode, size(canonical),
      [&](int s) { write_encode_case(writer, generator, spelling, s, canonical[static_cast<std::size_t>(s)]); },
      nullptr, nullptr);
  writer.line();
  // Without a canonicaliser this second predicate is left out, though encoding and decoding still
  // use the canonical list.
  if (context.has_canonicaliser) {
    write_predicate(writer, section, section.is_canonical_accepting, canonical);
    writer.line();
  }

  write_family(
      writer, generator, section.decode, size(canonical),
      [&](int s) { write_decode_case(writer, generator, spelling, s, canonical[static_cast<std::size_t>(s)]); },
      [&](int s) { return emitter::needs_index(canonical[static_cast<std::size_t>(s)]); }, nullptr);
  if (!context.has_canonicaliser) return;

  writer.line();
  write_family(
      writer, generator, section.canonical, size(machine),
      [&](int s) {
        write_canonical_case(writer, generator, spelling, context.depth, s, machine[static_cast<std::size_t>(s)]);
      },
      nullptr, nullptr);
  if (section.blank_before_finish) writer.line();
  write_family(
      writer, generator, section.finish, size(machine),
      [&](int s) { write_finish_case(writer, spelling, context.depth, s, machine[static_cast<std::size_t>(s)]); },
      nullptr, [&](int s) { return machine[static_cast<std::size_t>(s)].end_output.has_value(); });
}

bool step_text::uses_hold_buffer(const emit_context& context) {
  // At depth 1 a step can only refer to the character just read, so a buffer is needed only if the
  // end output refers back.
  return context.has_canonicaliser && (context.depth >= 2 || context.end_output_reaches_back());
}

std::vector<std::string> step_text::keeping_lines(const emit_context& context, std::string_view character) {
  if (!uses_hold_buffer(context)) return {};
  const std::string h(held);
  const std::string newest = std::to_string(context.depth - 1);
  std::vector<std::string> lines;
  // Shifts upwards from slot 0, so each slot is copied before it is overwritten, and frees the
  // last one for the new character. These lines must run before the step for that character,
  // because output_expressions counts ages from it: at depth 3 the newest sits in slot 2 and the
  // one before it in slot 1.
  if (context.depth > 1) lines.push_back("for (int h = 0; h < " + newest + "; ++h) { " + h + "[h] = " + h + "[h + 1]; }");
  lines.push_back(h + "[" + newest + "] = " + std::string(character) + ";");
  return lines;
}

}  // namespace velto::detail
