// Output expressions, indexed characters and run bases of step functions.
#include "emit/step_text.hpp"

#include "emit/code_writer.hpp"
#include "emit/emitter.hpp"

namespace velto::detail {

std::vector<std::string> step_text::output_expressions(const std::string& output, bool at_end, int depth,
                                                       std::string_view just_read,
                                                       const std::function<std::string(char)>& literal) {
  std::vector<std::string> expressions;
  for (std::size_t i = 0; i < output.size(); ++i) {
    if (static_cast<unsigned char>(output[i]) != 0xFF || i + 1 == output.size()) {
      expressions.push_back(literal(output[i]));
      continue;
    }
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

void step_text::write_accept_case(code_writer& writer, const emitter& generator, int number,
                                  const state_model& state) {
  writer.line("case " + std::to_string(number) + ":");
  ++writer.level;
  for (const auto& arc : state.arcs)
    writer.line("if (" + generator.set_condition(arc.chars) + ") { return " + std::to_string(arc.target) + "; }");
  writer.line("break;");
  --writer.level;
}

void step_text::write_encode_case(
    code_writer& writer, const emitter& generator, int number, const state_model& state, std::string_view total,
    const std::function<std::string(std::uint64_t, std::uint64_t, char, char)>& added) {
  writer.line("case " + std::to_string(number) + ":");
  ++writer.level;
  for (const auto& arc : state.arcs) {
    for (const auto& [run, base] : run_bases(arc)) {
      const std::string addition = added(base, arc.count, run.first, run.last);
      const std::string test = generator.run_condition(run.first, run.last);
      const std::string target = std::to_string(arc.target);
      if (addition.empty())
        writer.line("if (" + test + ") { return " + target + "; }");
      else
        writer.line("if (" + test + ") { " + std::string(total) + " += " + addition + "; return " + target + "; }");
    }
  }
  writer.line("break;");
  --writer.level;
}

bool step_text::uses_hold_buffer(const emit_context& context) {
  return context.has_canonicaliser && (context.depth >= 2 || context.end_output_reaches_back());
}

}  // namespace velto::detail
