// Declares the commands with CLI11 and hands each to its runner.
//
// Every command that takes a PATTERN also takes --standard ID[:VARIANT]
// instead; the text commands then read their first positional argument as a
// TEXT (or VALUE), since CLI11 fills positionals in order.
#include "command_line.hpp"

#include <CLI/CLI.hpp>
#include <velto/zarn.h>

#include <array>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "check_command.hpp"
#include "command_status.hpp"
#include "diagnostic_report.hpp"
#include "emit_command.hpp"
#include "standard_command.hpp"
#include "text_commands.hpp"

namespace velto::detail {

namespace {

constexpr const char* stream_rules =
    "Without arguments after the pattern, reads standard input line by line and writes\n"
    "one line per input line, in constant memory. One carriage return before each line\n"
    "feed is dropped, so files with Windows line ends read alike.\n"
    "With --tsv each output line is the input, a tab, then the answer; answers never\n"
    "hold a tab, so the answer is always the last field.\n"
    "Exit status: 0 when every input is accepted, 1 when any input is refused, 2 on bad\n"
    "arguments, a refused PATTERN, an unknown standard pattern or failed input/output.";

// The PATTERN argument and the --standard option of one command.
struct pattern_arguments {
  std::string pattern;
  std::string standard;
  CLI::Option* pattern_option = nullptr;
  CLI::Option* standard_option = nullptr;

  void add_to(CLI::App& command) {
    pattern_option = command.add_option("PATTERN", pattern, "The pattern, quoted for the shell.")->type_name("");
    standard_option = command.add_option("--standard", standard,
                                         "Use a standard pattern instead of PATTERN (see 'zarn standard').");
    standard_option->type_name("ID[:VARIANT]");
  }

  pattern_source source() const {
    pattern_source source;
    if (pattern_option->count() > 0) source.pattern = pattern;
    if (standard_option->count() > 0) source.standard = standard;
    return source;
  }
};

// What the help of one text command says.
struct text_command_help {
  text_command command;
  const char* name;
  const char* summary;
  const char* input_name;
  const char* input_help;
  const char* answer_rule;
};

const text_command_help text_command_helps[] = {
    {text_command::accepts, "accepts", "Tell whether each text is accepted.", "TEXT", "Texts to test.",
     "Answers 'true' or 'false'."},
    {text_command::encode, "encode", "Encode texts as whole numbers.", "TEXT", "Texts to encode.",
     "Answers the encoded value, from 1 to the maximum encoded value, or 0 (no value)\n"
     "for a refused text."},
    {text_command::canonical, "canonical", "Rewrite texts into their canonical form.", "TEXT",
     "Texts to canonicalise.",
     "Answers the canonical form, or an empty answer for a refused text. A canonical\n"
     "form can itself be empty; the exit status or 'zarn accepts' tells them apart."},
    {text_command::decode, "decode", "Decode whole numbers into canonical texts.", "VALUE",
     "Values to decode: decimal numbers from 1 to the maximum encoded value.",
     "Answers the canonical text with that value, or an empty answer for a refused\n"
     "value: 0, above the maximum, or not a plain decimal number (a sign, spaces, an\n"
     "empty line and numbers beyond 64 bits are refused)."},
};

// One text command; its options are bound to its members, so it stays in
// place once added to the tool.
struct text_subcommand {
  explicit text_subcommand(const text_command_help& help) : help(help) {}

  const text_command_help& help;
  CLI::App* app = nullptr;
  pattern_arguments pattern;
  std::vector<std::string> inputs;
  text_options options;

  void add_to(CLI::App& tool) {
    app = tool.add_subcommand(help.name, help.summary);
    pattern.add_to(*app);
    app->add_option(help.input_name, inputs, help.input_help)->type_name("");
    app->add_flag("--tsv", options.tsv, "Write each input and its answer, separated by a tab.");
    app->add_flag("-v,--verbose", options.verbose, "Name every refused input on standard error.");
    app->footer(std::string(help.answer_rule) + "\n" + stream_rules);
  }

  int run() {
    pattern_source source = pattern.source();
    // With --standard the first positional argument is an input.
    if (source.standard && source.pattern) {
      inputs.insert(inputs.begin(), *source.pattern);
      source.pattern.reset();
    }
    velto::zarn_error error;
    const std::optional<velto::zarn> compiled = compile_pattern(source, error);
    if (!compiled) {
      std::cerr << diagnostic_report(*source.pattern, error);
      return exit_usage;
    }
    return run_text_command(help.command, *compiled, inputs, options);
  }
};

int usage_failure(const std::string& message, const CLI::App* command) {
  const std::string name = command != nullptr ? "zarn " + command->get_name() : "zarn";
  std::cerr << "zarn: " << message.substr(0, message.find('\n')) << "\nRun '" << name << " --help' for usage.\n";
  return exit_usage;
}

}  // namespace

int run_command_line(int argc, char** argv) {
  CLI::App tool{"Compiles zarn patterns, finite patterns for identifiers, codes and postcodes,\n"
                "and uses them to accept, encode, decode and canonicalise texts.",
                "zarn"};
  tool.set_version_flag("--version", std::string(zarn_version()));
  tool.require_subcommand(1);
  tool.footer(
      "Exit status: 0 on success, 1 when a pattern (check) or an input is refused,\n"
      "2 on bad arguments. 'zarn COMMAND --help' describes each command.");

  CLI::App* check = tool.add_subcommand("check", "Check a pattern and describe what it accepts.");
  pattern_arguments check_pattern;
  check_pattern.add_to(*check);
  check->footer(
      "A valid pattern prints 'valid', its maximum encoded value (the number of\n"
      "canonical texts), its maximum length (of a canonical text) and whether it unifies\n"
      "text, that is whether an accepted text can differ from its canonical form.\n"
      "A refused pattern prints its diagnostic: the code and message, the pattern and a\n"
      "caret line under the part concerned.\n"
      "Exit status: 0 for a valid pattern, 1 for a refused one, 2 on bad arguments.");

  std::array<text_subcommand, 4> text_commands{
      text_subcommand(text_command_helps[0]), text_subcommand(text_command_helps[1]),
      text_subcommand(text_command_helps[2]), text_subcommand(text_command_helps[3])};
  for (auto& command : text_commands) command.add_to(tool);

  CLI::App* standard = tool.add_subcommand("standard", "List the standard patterns, or print one.");
  std::string standard_name;
  bool standard_tsv = false;
  CLI::Option* standard_name_option =
      standard->add_option("ID[:VARIANT]", standard_name, "Print only this pattern (the variant defaults to 'default').")
          ->type_name("");
  standard->add_flag("--tsv", standard_tsv, "List as tab-separated values with a header line.");
  standard->footer("Exit status: 0 on success, 2 on bad arguments or an unknown pattern.");

  CLI::App* emit = tool.add_subcommand("emit", "Generate C, C++, C# or JavaScript source for a pattern.");
  pattern_arguments emit_pattern;
  emit_pattern.add_to(*emit);
  emit_options emit_settings;
  std::string emit_value_type;
  std::string emit_output;
  emit->add_option("--language", emit_settings.language, "The language to generate.")
      ->required()
      ->check(CLI::IsMember({"c", "cpp", "csharp", "javascript"}))
      ->type_name("c|cpp|csharp|javascript");
  emit->add_option("--name", emit_settings.name, "Prefix of every generated identifier (may be empty).")
      ->required()
      ->type_name("NAME");
  CLI::Option* emit_value_type_option =
      emit->add_option("--value-type", emit_value_type, "Integer type of encoded values.")
          ->check(CLI::IsMember(std::vector<std::string>(value_type_names, value_type_names + 8)))
          ->type_name("int8|uint8|int16|uint16|int32|uint32|int64|uint64");
  emit->add_option("--margin", emit_settings.margin, "Put in front of every non-empty line.")->type_name("TEXT");
  emit->add_option("--newline", emit_settings.newline, "Line end (default lf).")
      ->check(CLI::IsMember({"lf", "crlf"}))
      ->type_name("lf|crlf");
  emit->add_option("--indent", emit_settings.indent, "One level of indentation (default a tab).")->type_name("TEXT");
  CLI::Option* emit_output_option =
      emit->add_option("-o,--output", emit_output, "Write to this file instead of standard output.")
          ->type_name("FILE");
  emit->footer(
      "Writes self-contained source that accepts, encodes, decodes and canonicalises\n"
      "exactly as the pattern does, without the library. Without --value-type the\n"
      "smallest unsigned type that holds the maximum encoded value is used.\n"
      "Exit status: 0 on success, 2 on bad arguments, a refused PATTERN, a refused\n"
      "name or value type or a failed write.");

  try {
    tool.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return tool.exit(e);  // --help, --version
    const auto commands = tool.get_subcommands();
    return usage_failure(e.what(), commands.empty() ? nullptr : commands.front());
  }

  CLI::App* chosen = tool.get_subcommands().front();
  try {
    if (chosen == check) return run_check(check_pattern.source());
    if (chosen == standard) {
      std::optional<std::string> name;
      if (standard_name_option->count() > 0) name = standard_name;
      return run_standard(name, standard_tsv);
    }
    if (chosen == emit) {
      if (emit_value_type_option->count() > 0) emit_settings.value_type = emit_value_type;
      if (emit_output_option->count() > 0) emit_settings.output = emit_output;
      return run_emit(emit_pattern.source(), emit_settings);
    }
    for (auto& command : text_commands)
      if (chosen == command.app) return command.run();
  } catch (const usage_error& e) {
    return usage_failure(e.what(), chosen);
  }
  return exit_usage;
}

}  // namespace velto::detail
