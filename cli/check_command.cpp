// Compiles the pattern through the public class and prints either its
// figures or its diagnostic under the pattern.
#include "check_command.hpp"

#include <iostream>

#include "command_status.hpp"

namespace velto::detail {

int run_check(const pattern_source& source) {
  velto::zarn_error error;
  const std::optional<velto::zarn> compiled = compile_pattern(source, error);
  if (!compiled) {
    std::cout << diagnostic_report(*source.pattern, error);
    return exit_refused;
  }
  std::cout << "valid\n"
            << "maximum encoded value: " << compiled->max_encoded_value() << "\n"
            << "maximum length: " << compiled->max_length() << "\n"
            << "unifies text: " << (compiled->unifies_text() ? "yes" : "no") << "\n";
  return exit_ok;
}

}  // namespace velto::detail
