// Declares the commands with CLI11 and hands each to its runner.
//
// Every command that takes a PATTERN also takes --standard ID[:VARIANT]
// instead; the text commands then read their first positional argument as a
// TEXT (or VALUE), since CLI11 fills positionals in order.
#include "command_line.hpp"

#include <CLI/CLI.hpp>
#include <velto/zarn.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "check_command.hpp"
#include "command_status.hpp"
#include "compare_command.hpp"
#include "emit_command.hpp"
#include "infer_command.hpp"
#include "standard_command.hpp"
#include "test_data_commands.hpp"
#include "text_commands.hpp"

namespace velto::detail {

namespace {

// Shared tail of the help of the four text commands. text_subcommand::add_to appends it, after a
// line break, to the answer_rule of each row, so a change here shows in the help of all four.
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
  // CLI11 stores the parsed texts straight into these two strings, by reference. Once add_to has
  // run, the struct must therefore stay at its address until parsing is over.
  std::string pattern;
  std::string standard;
  // Both pointers are null until add_to sets them, and source() dereferences them without a test,
  // so add_to comes first. The options belong to the CLI::App; nothing here frees them.
  CLI::Option* pattern_option = nullptr;
  CLI::Option* standard_option = nullptr;

  // Neither option is required or excludes the other as far as CLI11 is concerned. The parser has
  // to let both through, because a text command given --standard still finds its first input in
  // PATTERN.
  void add_to(CLI::App& command) {
    pattern_option = command.add_option("PATTERN", pattern, "The pattern, quoted for the shell.")->type_name("");
    standard_option = command.add_option("--standard", standard,
                                         "Use a standard pattern instead of PATTERN (see 'zarn standard').");
    standard_option->type_name("ID[:VARIANT]");
  }

  // Turns the parsed options into a source in which an absent option stays unset. The option's
  // count decides, not the string's content, so a pattern given as '' counts as an empty pattern
  // while a missing argument leaves source.pattern without a value.
  pattern_source source() const {
    pattern_source source;
    if (pattern_option->count() > 0) source.pattern = pattern;
    if (standard_option->count() > 0) source.standard = standard;
    return source;
  }
};

// What the help of one text command says.
struct text_command_help {
  // One row drives a whole command: `command` selects the work in run_text_command, `name` is the
  // word typed after zarn, and the other texts only reach the help.
  text_command command;
  const char* name;
  const char* summary;
  const char* input_name;
  const char* input_help;
  const char* answer_rule;
};

// run_command_line picks these rows by index, 0 to 3, so a new row becomes a command only when the
// text_commands array there grows with it. The row order is also the order in which the commands
// are registered.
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
  // Keeps a reference to the row, not a copy, so the row must outlive the command. The rows of
  // text_command_helps do, being static.
  explicit text_subcommand(const text_command_help& help) : help(help) {}

  const text_command_help& help;
  // Set by add_to. run_command_line compares it with the command CLI11 parsed to find the object
  // whose run() it must call.
  CLI::App* app = nullptr;
  pattern_arguments pattern;
  // Takes any number of positional arguments after the first. It stays empty when none are given,
  // which the help describes as reading standard input.
  std::vector<std::string> inputs;
  text_options options;

  void add_to(CLI::App& tool) {
    app = tool.add_subcommand(help.name, help.summary);
    // PATTERN has to be registered before the inputs: for `zarn encode P a b`, P then lands in
    // pattern and a, b in inputs. The other way round, the list of inputs would come first in line
    // for P.
    pattern.add_to(*app);
    app->add_option(help.input_name, inputs, help.input_help)->type_name("");
    app->add_flag("--tsv", options.tsv, "Write each input and its answer, separated by a tab.");
    app->add_flag("-v,--verbose", options.verbose, "Name every refused input on standard error.");
    app->footer(std::string(help.answer_rule) + "\n" + stream_rules);
  }

  // Valid only after add_to and a successful parse. It may insert into `inputs`, so a second call
  // after one parse would add the same text again.
  int run() {
    pattern_source source = pattern.source();
    // With --standard the first positional argument is an input.
    if (source.standard && source.pattern) {
      // For `zarn encode --standard ID a b`, CLI11 has put a in PATTERN and only b in inputs.
      // Inserting at the front gives {a, b}, the order typed, so the answers come out in that
      // order too.
      inputs.insert(inputs.begin(), *source.pattern);
      // Cleared only after the text has been copied into inputs. From here on the source names the
      // standard pattern alone.
      source.pattern.reset();
    }
    velto::zarn_error error;
    const std::optional<velto::zarn> compiled = compile_pattern(source, error);
    if (!compiled) {
      // The diagnostic goes to standard error because standard output carries the answers. The
      // status is exit_usage, unlike exit_refused in run_check: here status 1 is kept for refused
      // inputs, and a pattern that does not compile means that the command could not run.
      std::cerr << diagnostic_report(*source.pattern, error);
      return exit_usage;
    }
    return run_text_command(help.command, *compiled, inputs, options);
  }
};

// A decimal number of an option: digits only, within `limit`.
std::uint64_t option_number(const std::string& text, const char* option, std::uint64_t limit = UINT64_MAX) {
  // Throws usage_error for anything else, so callers must be inside the second try block of
  // run_command_line. Zero passes; a caller that needs at least 1 tests for it afterwards.
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  // from_chars skips no spaces and, for an unsigned type, takes no sign. It reports overflow
  // through `status` and stops at the first character that is not a digit, so "12x" leaves `stop`
  // short of `end`.
  const auto [stop, status] = std::from_chars(text.data(), end, value);
  // The limit is compared last, once the text is known to be a complete number. With a limit of
  // 2147483647, "2147483648" parses without error and is refused only by this last test.
  if (text.empty() || status != std::errc() || stop != end || value > limit)
    throw usage_error(std::string(option) + " takes a decimal number from 0 to " + std::to_string(limit) + ", not '" +
                      text + "'.");
  return value;
}

// zarn compare: two sides, each a positional PATTERN or a standard pattern.
struct compare_subcommand {
  // Null until add_to, like the option pointers below. run() relies on add_to and a finished
  // parse.
  CLI::App* app = nullptr;
  // Two single options: CLI11 would read a vector argument written in
  // brackets, such as the pattern [ab], as a list.
  std::string first_pattern;
  std::string second_pattern;
  CLI::Option* first_option = nullptr;
  CLI::Option* second_option = nullptr;
  std::string left_standard;
  std::string right_standard;
  // Held as text so that option_number does the parsing and words the error. The default takes the
  // same path as a typed value when --budget is absent.
  std::string budget = std::to_string(zarn_default_budget());
  CLI::Option* left_option = nullptr;
  CLI::Option* right_option = nullptr;

  // LEFT is registered before RIGHT, so a single positional argument always lands in
  // first_pattern. Neither is marked required, since a standard pattern may take the place of
  // either.
  void add_to(CLI::App& tool) {
    app = tool.add_subcommand("compare", "Compare two patterns: texts, values and canonical forms.");
    first_option = app->add_option("LEFT", first_pattern, "The left pattern, quoted for the shell.")->type_name("");
    second_option = app->add_option("RIGHT", second_pattern, "The right pattern, quoted for the shell.")->type_name("");
    left_option = app->add_option("--left-standard", left_standard, "Use a standard pattern as the left side.");
    left_option->type_name("ID[:VARIANT]");
    right_option = app->add_option("--right-standard", right_standard, "Use a standard pattern as the right side.");
    right_option->type_name("ID[:VARIANT]");
    // The 200000 in this help text is a literal, while the default in force comes from
    // zarn_default_budget(). If the library's default changes, this text has to follow.
    app->add_option("--budget", budget, "Pair states the comparison of encodings may explore (default 200000).")
        ->type_name("N");
    app->footer(
        "Prints how the left pattern relates to the right in three respects, each 'equal',\n"
        "'subset_of' (left within right), 'superset_of' or 'incomparable':\n"
        "  accepted text     the texts each accepts;\n"
        "  encoding          the pairs (accepted text, value): subset_of means every text the\n"
        "                    left accepts is accepted by the right with the same value;\n"
        "  canonical forms   the canonical texts.\n"
        "Then the first divergent value, the smallest value the two decode to different\n"
        "canonical texts, with both texts; 'none' when they agree on every value both have.\n"
        "The encodings may need more than the budget; they are then reported undecided.\n"
        "With --left-standard the first pattern given is the right one.\n"
        "Exit status: 0 when the encodings are equal or the left's is a subset (every value\n"
        "the left gives keeps its text on the right), 1 when they are not, 2 on bad\n"
        "arguments or a refused pattern, 3 when the encodings are undecided.");
  }

  int run() const {
    // The positional patterns actually given, in the order typed. Their place in this list, not
    // the name LEFT or RIGHT, decides which side receives them.
    std::vector<std::string> patterns;
    if (first_option->count() > 0) patterns.push_back(first_pattern);
    if (second_option->count() > 0) patterns.push_back(second_pattern);
    std::size_t next = 0;
    // Builds one side: its standard pattern if that option was given, else the next unused
    // positional pattern. When neither is left it returns an empty source, which is passed on to
    // run_compare as it is.
    const auto side = [&](const CLI::Option* standard_option, const std::string& standard) {
      pattern_source source;
      if (standard_option->count() > 0)
        source.standard = standard;
      else if (next < patterns.size())
        source.pattern = patterns[next++];
      return source;
    };
    // The left side must be built first because both calls advance `next`. For `compare
    // --left-standard ID P`, the left takes ID and leaves next at 0, then the right takes P
    // although CLI11 stored it as LEFT.
    const pattern_source left = side(left_option, left_standard);
    const pattern_source right = side(right_option, right_standard);
    // Catches a pattern that no side used: `compare --left-standard ID A B` gives A to the right
    // and stops with next at 1 of 2. Without this test B would be ignored silently.
    if (next < patterns.size()) throw usage_error("Two patterns are compared; there are more.");
    // The limit INT32_MAX keeps the cast to int from changing the value. The number is parsed
    // before run_compare starts, so a bad budget ends the command before any comparison.
    return run_compare(left, right, static_cast<int>(option_number(budget, "--budget", INT32_MAX)));
  }
};

// A share of an option: a decimal number from 0 to 1, such as 0.01 or 1e-3.
double option_fraction(const std::string& text, const char* option) {
  // from_chars ignores the locale, so the decimal sign is a point everywhere and "0,01" is refused
  // because parsing stops at the comma.
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, status] = std::from_chars(text.data(), end, value);
  // The isfinite test is needed for "nan", which from_chars accepts: NaN is neither below 0 nor
  // above 1, so the range tests alone would let it through. Both ends, 0 and 1, are allowed.
  if (text.empty() || status != std::errc() || stop != end || !std::isfinite(value) || value < 0 || value > 1)
    throw usage_error(std::string(option) + " takes a share from 0 to 1, such as 0.01, not '" + text + "'.");
  return value;
}

// `command` is null when the error came before any command was recognised; the hint then names
// plain zarn instead of, say, 'zarn list --help'.
int usage_failure(const std::string& message, const CLI::App* command) {
  const std::string name = command != nullptr ? "zarn " + command->get_name() : "zarn";
  // Only the first line of the message is kept, so that the error stays one line. Without a line
  // feed, find gives npos and substr keeps the whole text.
  std::cerr << "zarn: " << message.substr(0, message.find('\n')) << "\nRun '" << name << " --help' for usage.\n";
  return exit_usage;
}

}  // namespace

// Registers every command, parses once, then runs the chosen one. The options write into local
// variables of this function, so those must stay in place from registration until the parse.
// CLI11's errors and the usage_error of later checks have separate handlers, but both end in
// usage_failure.
int run_command_line(int argc, char** argv) {
  CLI::App tool{"Compiles zarn patterns, finite patterns for identifiers, codes and postcodes,\n"
                "and uses them to accept, encode, decode and canonicalise texts, to compare\n"
                "patterns and to write test data; infers the pattern of a column of texts.",
                "zarn"};
  tool.set_version_flag("--version", std::string(zarn_version()));
  // Exactly one command must be given. Without one, parse throws, which is why the code after it
  // can take front() of the parsed commands without testing for an empty list.
  tool.require_subcommand(1);
  tool.footer(
      "Exit status: 0 on success, 1 when a pattern (check) or an input is refused or\n"
      "there is no text to infer from (infer), 2 on bad arguments.\n"
      "'zarn COMMAND --help' describes each command.");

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

  // The four objects are built in their final places before any option is bound. A container that
  // moves its elements as it grows would leave CLI11 writing to the old addresses.
  std::array<text_subcommand, 4> text_commands{
      text_subcommand(text_command_helps[0]), text_subcommand(text_command_helps[1]),
      text_subcommand(text_command_helps[2]), text_subcommand(text_command_helps[3])};
  // The loop variable must be a reference: add_to on a copy would bind the options to an object
  // that is gone by the time of the parse.
  for (auto& command : text_commands) command.add_to(tool);

  CLI::App* standard = tool.add_subcommand("standard", "List the standard patterns, or print one.");
  std::string standard_name;
  bool standard_tsv = false;
  CLI::Option* standard_name_option =
      standard->add_option("ID[:VARIANT]", standard_name, "Print only this pattern (the variant defaults to 'default').")
          ->type_name("");
  standard->add_flag("--tsv", standard_tsv, "List as tab-separated values with a header line.");
  standard->footer("Exit status: 0 on success, 2 on bad arguments or an unknown pattern.");

  compare_subcommand compare;
  compare.add_to(tool);

  CLI::App* sample = tool.add_subcommand("sample", "Draw canonical texts at random, as test data.");
  pattern_arguments sample_pattern;
  sample_pattern.add_to(*sample);
  // Kept as text, like the seed, and checked by option_number once the command is chosen, so both
  // accept 0 to the largest 64-bit number and fail with the same wording.
  std::string sample_count = "10";
  std::string sample_seed = "1";
  sample->add_option("-n", sample_count, "How many texts to write (default 10).")->type_name("N");
  sample->add_option("--seed", sample_seed, "Seed of the generator (default 1).")->type_name("S");
  sample->footer(
      "Writes N canonical texts, one per line: the decoding of values drawn uniformly from\n"
      "1 to the maximum encoded value, so every canonical text is equally likely and may\n"
      "repeat. A value is drawn from std::mt19937_64 seeded with S: draw r until r is at\n"
      "least 2^64 mod max, then take r mod max + 1. A seed gives the same texts on every\n"
      "machine; vary --seed for other data.\n"
      "Exit status: 0 on success, 2 on bad arguments, a refused PATTERN or failed output.");

  CLI::App* list = tool.add_subcommand("list", "List canonical texts in value order.");
  pattern_arguments list_pattern;
  list_pattern.add_to(*list);
  std::string list_from = "1";
  // Has no default text, unlike list_from. Absence means no limit and is read from the option's
  // count, since option_number would refuse the empty string.
  std::string list_count;
  CLI::Option* list_count_option =
      list->add_option("-n", list_count, "List at most N texts (default all).")->type_name("N");
  list->add_option("--from", list_from, "Start at this value (default 1).")->type_name("V");
  list->footer(
      "Writes one line per value, the value, a tab and its canonical text, from V up to\n"
      "the maximum encoded value, as it goes (stop it with -n or a closed pipe).\n"
      "Exit status: 0 on success, 2 on bad arguments, a refused PATTERN or failed output.");
  CLI::App* emit = tool.add_subcommand("emit", "Generate C, C++, C# or JavaScript source for a pattern.");
  pattern_arguments emit_pattern;
  emit_pattern.add_to(*emit);
  emit_options emit_settings;
  // This and emit_output are parsed into separate strings, and copied to emit_settings only if the
  // option was given. The other emit options write to their fields directly, so an absent one
  // leaves the field's own default.
  std::string emit_value_type;
  std::string emit_output;
  emit->add_option("--language", emit_settings.language, "The language to generate.")
      ->required()
      ->check(CLI::IsMember({"c", "cpp", "csharp", "javascript"}))
      ->type_name("c|cpp|csharp|javascript");
  emit->add_option("--name", emit_settings.name, "Prefix of every generated identifier (may be empty).")
      ->required()
      ->type_name("NAME");
  // The allowed names are the first 8 entries of value_type_names, and the help label below spells
  // them out again. A change to that array needs the count and the label changed with it.
  CLI::Option* emit_value_type_option =
      emit->add_option("--value-type", emit_value_type, "Integer type of encoded values.")
          ->check(CLI::IsMember(std::vector<std::string>(value_type_names, value_type_names + 8)))
          ->type_name("int8|uint8|int16|uint16|int32|uint32|int64|uint64");
  emit->add_option("--margin", emit_settings.margin, "Put in front of every non-empty line.")->type_name("TEXT");
  emit->add_option("--newline", emit_settings.newline, "Line end (default lf).")
      ->check(CLI::IsMember({"lf", "crlf"}))
      ->type_name("lf|crlf");
  emit->add_option("--indent", emit_settings.indent, "One level of indentation (default a tab).")->type_name("TEXT");
  emit->add_option("--layout", emit_settings.layout,
                   "How the code walks its machines: a switch over the states (default) or tables.")
      ->check(CLI::IsMember({"switch", "tables"}))
      ->type_name("switch|tables");
  CLI::Option* emit_output_option =
      emit->add_option("-o,--output", emit_output, "Write to this file instead of standard output.")
          ->type_name("FILE");
  emit->footer(
      "Writes self-contained source that accepts, encodes, decodes and canonicalises\n"
      "exactly as the pattern does, without the library. Without --value-type the\n"
      "smallest unsigned type that holds the maximum encoded value is used. Both\n"
      "layouts have the same public names and answers; tables run faster.\n"
      "Exit status: 0 on success, 2 on bad arguments, a refused PATTERN, a refused\n"
      "name or value type or a failed write.");

  CLI::App* infer = tool.add_subcommand("infer", "Infer the pattern of a column of texts, one text a line.");
  std::string infer_file;
  // Text for option_fraction, which also checks this default when the option is absent.
  std::string infer_max_outliers = "0.01";
  infer_settings infer_chosen;
  CLI::Option* infer_file_option =
      infer->add_option("FILE", infer_file, "Read the texts from this file (default standard input).")->type_name("");
  infer->add_option("--max-outliers", infer_max_outliers,
                    "The largest share of the lines that may be left out as outliers, 0 to 1 (default 0.01).")
      ->type_name("FRACTION");
  infer->add_flag("--no-unify", "Accept only the spellings seen: no separator or case unified.");
  infer->add_flag("--json", infer_chosen.json, "Print the counts and the outliers with the pattern, as JSON.");
  infer->footer(
      "Reads one text a line from FILE, or from standard input without FILE or with '-':\n"
      "a line feed ends each line and one carriage return before it is dropped, so files\n"
      "with Windows line ends read alike; a last line without a line feed still counts,\n"
      "and an empty line is an empty text. Repeats count; memory grows with the distinct\n"
      "lines, not their number. The pattern does not depend on the lines' order.\n"
      "Prints the inferred pattern alone on one line. It accepts every line but the\n"
      "outliers, the rare lines left out: at most FRACTION of the lines, repeats counted,\n"
      "besides the lines no pattern can hold, which are always left out.\n"
      "With --json prints instead one JSON object on one line, with the keys\n"
      "  pattern   the pattern, as a string;\n"
      "  texts     the lines read;\n"
      "  distinct  the different lines read;\n"
      "  accepted  the lines (repeats counted) that the pattern accepts;\n"
      "  outliers  the lines left out, most frequent first, ties in byte order, each an\n"
      "            object with its text and its count: {\"text\": ..., \"count\": N}.\n"
      "In its strings '\"' and '\\' are escaped and every byte outside printable ASCII is\n"
      "written \\u00XX with the byte's value, so any bytes give valid JSON and the string's\n"
      "code points, read as bytes (Latin-1), give the line back exactly.\n"
      "Exit status: 0 when a pattern was inferred, 1 when the input holds no text to infer\n"
      "from (no lines, or only lines no pattern can hold: bytes outside printable ASCII or\n"
      "more than 1999 bytes), 2 on bad arguments, an unreadable FILE or failed output.");

  try {
    tool.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports --help and --version by throwing too, with the Success code. tool.exit prints
    // the requested text and returns 0; other parse errors go on to usage_failure.
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return tool.exit(e);  // --help, --version
    // Lists the commands recognised before the error. For `zarn encode --bogus` it holds encode,
    // so the hint points to that command's help; for an unknown first word it is empty.
    const auto commands = tool.get_subcommands();
    return usage_failure(e.what(), commands.empty() ? nullptr : commands.front());
  }

  // Commands are told apart below by comparing this pointer with those returned at registration,
  // so renaming a command does not affect the dispatch.
  CLI::App* chosen = tool.get_subcommands().front();
  try {
    if (chosen == check) return run_check(check_pattern.source());
    if (chosen == standard) {
      // An unset name and an empty one are different requests: with no name run_standard lists the
      // patterns, with a name it prints that one.
      std::optional<std::string> name;
      if (standard_name_option->count() > 0) name = standard_name;
      return run_standard(name, standard_tsv);
    }
    if (chosen == emit) {
      if (emit_value_type_option->count() > 0) emit_settings.value_type = emit_value_type;
      if (emit_output_option->count() > 0) emit_settings.output = emit_output;
      return run_emit(emit_pattern.source(), emit_settings);
    }
    if (chosen == infer) {
      // Assigned only when FILE was given, so that its absence can mean standard input. A '-' is
      // passed on unchanged.
      if (infer_file_option->count() > 0) infer_chosen.file = infer_file;
      infer_chosen.max_outliers = option_fraction(infer_max_outliers, "--max-outliers");
      // --no-unify is bound to no variable, so its count is read here and inverted: absent gives
      // unify = true. The lookup repeats the flag's name, which must match its registration.
      infer_chosen.unify = infer->count("--no-unify") == 0;
      return run_infer(infer_chosen);
    }
    for (auto& command : text_commands)
      if (chosen == command.app) return command.run();
    if (chosen == compare.app) return compare.run();
    if (chosen == sample || chosen == list) {
      // sample and list differ only after compilation, so they share the steps from here to the
      // error report.
      const pattern_source source = (chosen == sample ? sample_pattern : list_pattern).source();
      velto::zarn_error error;
      const std::optional<velto::zarn> compiled = compile_pattern(source, error);
      if (!compiled) {
        // Standard output is reserved for the texts, so a refused pattern is reported on standard
        // error with exit_usage, as in text_subcommand::run.
        std::cerr << diagnostic_report(*source.pattern, error);
        return exit_usage;
      }
      if (chosen == sample)
        return run_sample(*compiled, option_number(sample_count, "-n"), option_number(sample_seed, "--seed"));
      std::optional<std::uint64_t> count;
      // Leaving `count` unset asks run_list for every value up to the maximum, while `-n 0` passes
      // a real limit of 0.
      if (list_count_option->count() > 0) count = option_number(list_count, "-n");
      const std::uint64_t from = option_number(list_from, "--from");
      // option_number lets 0 through, but encoded values start at 1 and 0 stands for "no value".
      // The upper end is not tested here; `from` goes to run_list as given.
      if (from == 0) throw usage_error("--from takes a value from 1; values start at 1.");
      return run_list(*compiled, from, count);
    }
  } catch (const usage_error& e) {
    // Handles a usage_error from the number and share checks above as well as from the runners,
    // and `chosen` makes the hint name the command that was running.
    return usage_failure(e.what(), chosen);
  }
  // Reached only if `chosen` matched no branch. A newly registered command needs its own branch
  // above, or it ends here with exit_usage and prints nothing.
  return exit_usage;
}

}  // namespace velto::detail
