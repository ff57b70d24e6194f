// The zarn command-line tool.
//
// zarn check PATTERN: parses the pattern and checks its well-formedness;
// prints "valid" and exits 0, or prints the diagnostic under the pattern and
// exits 1. Bad arguments exit 2.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "diagnostic_report.hpp"
#include "front_end/parser.hpp"
#include "front_end/well_formedness.hpp"

namespace {

constexpr int exit_refused = 1;
constexpr int exit_usage = 2;

int check(const std::string& pattern) {
  using namespace velto::detail;
  std::shared_ptr<ast> tree;
  std::optional<zarn_error> error;
  if (try_parse(pattern, tree, error) && well_formedness::try_check(*tree, error)) {
    std::cout << "valid\n";
    return 0;
  }
  std::cout << diagnostic_report(pattern, *error);
  return exit_refused;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Checks zarn patterns: finite patterns for identifiers, codes and postcodes.", "zarn"};
  app.require_subcommand(1);
  std::string pattern;
  CLI::App* check_command = app.add_subcommand("check", "Check that a pattern is a valid zarn.");
  check_command->add_option("PATTERN", pattern, "The pattern, quoted for the shell.")->required();
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(e);  // --help
    std::string message = e.what();
    message = message.substr(0, message.find('\n'));
    std::cerr << "zarn: " << message << "\nRun 'zarn --help' for usage.\n";
    return exit_usage;
  }
  return check(pattern);
}
