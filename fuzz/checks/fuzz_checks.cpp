// fuzz_checks: the named targets. Each check lives with what it guards:
// parse_checks (patterns compiled or refused), operation_checks (texts and
// values), comparison_checks (two patterns compared), emission_checks
// (generated code), inference_checks (columns of texts); check_support
// holds what they share.
#include "fuzz_checks.hpp"

#include <string>

namespace velto::detail {

std::string check_fuzz_input(std::string_view target, std::string_view input) {
  if (target == "parse") return check_parse(input);
  if (target == "operations") return check_operations(input);
  if (target == "infer") return check_infer(input);
  return "no fuzz target is named '" + std::string(target) + "'";
}

}  // namespace velto::detail
