// Compares two patterns on their compilations: the relationships of the
// accepted texts and canonical forms are always printed, even when the
// encodings cannot be compared within the budget.
#include "compare_command.hpp"

#include <velto/zarn.hpp>

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "command_status.hpp"
#include "compile/compilation.hpp"
#include "compile/compiler.hpp"
#include "diagnostic_report.hpp"
#include "relations/relations.hpp"

namespace velto::detail {

namespace {

const char* name_of(set_relationship r) {
  switch (r) {
    case set_relationship::equal:
      return "equal";
    case set_relationship::subset_of:
      return "subset_of";
    case set_relationship::superset_of:
      return "superset_of";
    default:
      return "incomparable";
  }
}

// The compilation of one side, or null after printing why it was refused.
std::shared_ptr<const compilation> compile_side(const pattern_source& source, const char* side) {
  if (source.pattern && source.standard) throw usage_error(std::string("Give the ") + side + " pattern only once.");
  if (!source.pattern && !source.standard) throw usage_error("Two patterns are required, a left and a right.");
  const std::string text = source.standard ? std::string(standard_row(*source.standard).pattern) : *source.pattern;
  std::unique_ptr<compilation> compiled;
  std::optional<zarn_error> ignored;
  if (compiler::try_compile(text, compiled, ignored)) return compiled;
  // The public record widens a diagnostic without a place to the whole
  // pattern, as every other command reports it.
  velto::zarn_error error;
  velto::zarn::try_parse(text, &error);
  std::cerr << "zarn: the " << side << " pattern is refused.\n" << diagnostic_report(text, error);
  return nullptr;
}

}  // namespace

int run_compare(const pattern_source& left_source, const pattern_source& right_source, int budget) {
  const auto left = compile_side(left_source, "left");
  if (!left) return exit_usage;
  const auto right = compile_side(right_source, "right");
  if (!right) return exit_usage;

  set_relationship encoding = set_relationship::incomparable;
  const bool decided = relations::try_compare_encodings(*left, *right, encoding, budget);
  std::cout << "accepted text:         "
            << name_of(relations::compare_languages(left->accepting_map(), right->accepting_map())) << "\n"
            << "encoding:              ";
  if (decided)
    std::cout << name_of(encoding) << "\n";
  else
    std::cout << "undecided (budget " << budget << " exhausted)\n";
  std::cout << "canonical forms:       "
            << name_of(relations::compare_languages(*left->canonical_map, *right->canonical_map)) << "\n";

  const std::uint64_t value = relations::first_divergent_value(*left->canonical_map, *right->canonical_map);
  if (value == 0) {
    const std::uint64_t shared = std::min(left->max_encoded_value(), right->max_encoded_value());
    std::cout << "first divergent value: none (both decode 1 to " << shared << " alike)\n";
  } else {
    const velto::zarn l(left);
    const velto::zarn r(right);
    std::cout << "first divergent value: " << value << "\n"
              << "  left decodes:        '" << l.decode(value) << "'\n"
              << "  right decodes:       '" << r.decode(value) << "'\n";
  }
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "zarn: cannot write the output.\n";
    return exit_usage;
  }
  if (!decided) return exit_undecided;
  const bool kept = encoding == set_relationship::equal || encoding == set_relationship::subset_of;
  return kept ? exit_values_kept : exit_values_changed;
}

}  // namespace velto::detail
