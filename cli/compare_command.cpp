// Compares two patterns through the public class: the relationships of the
// accepted texts and canonical forms are always printed, even when the
// encodings cannot be compared within the budget.
#include "compare_command.hpp"

#include <velto/zarn.hpp>

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>

#include "command_status.hpp"

namespace velto::detail {

namespace {

// The compiled pattern of one side, or nullopt after printing why it was
// refused.
std::optional<velto::zarn> compile_side(const pattern_source& source, const char* side) {
  if (source.pattern && source.standard) throw usage_error(std::string("Give the ") + side + " pattern only once.");
  if (!source.pattern && !source.standard) throw usage_error("Two patterns are required, a left and a right.");
  // A standard name is looked up first, which throws usage_error if unknown, and its row's text
  // then takes the same parse path as a typed pattern, so a refusal can quote the text either way.
  const std::string text = source.standard ? std::string(standard_row(*source.standard).pattern) : *source.pattern;
  velto::zarn_error error;
  std::optional<velto::zarn> compiled = velto::zarn::try_parse(text, &error);
  if (!compiled) std::cerr << "zarn: the " << side << " pattern is refused.\n" << diagnostic_report(text, error);
  return compiled;
}

}  // namespace

int run_compare(const pattern_source& left_source, const pattern_source& right_source, int budget) {
  const auto left = compile_side(left_source, "left");
  // A refused left side ends the run before the right one is looked at, so one run prints at most
  // one diagnostic.
  if (!left) return exit_usage;
  const auto right = compile_side(right_source, "right");
  if (!right) return exit_usage;

  const std::optional<set_relationship> encoding = velto::zarn::try_compare_encoding(*left, *right, budget);
  std::cout << "accepted text:         " << relationship_name(velto::zarn::compare_accepted_text(*left, *right)) << "\n"
            << "encoding:              ";
  if (encoding)
    std::cout << relationship_name(*encoding) << "\n";
  else
    std::cout << "undecided (budget " << budget << " exhausted)\n";
  std::cout << "canonical forms:       " << relationship_name(velto::zarn::compare_canonical_forms(*left, *right))
            << "\n";

  const std::uint64_t value = velto::zarn::first_divergent_value(*left, *right);
  if (value == 0) {
    // The two ranges may differ in size, so agreement is claimed only up to the smaller maximum:
    // with maxima 100 and 250 the line reads "1 to 100".
    const std::uint64_t shared = std::min(left->max_encoded_value(), right->max_encoded_value());
    std::cout << "first divergent value: none (both decode 1 to " << shared << " alike)\n";
  } else {
    std::cout << "first divergent value: " << value << "\n"
              << "  left decodes:        '" << left->decode(value) << "'\n"
              << "  right decodes:       '" << right->decode(value) << "'\n";
  }
  // Output may still sit in the stream's buffer, so it is flushed before the state is tested;
  // otherwise a failed write could go unnoticed and the exit status would report a comparison
  // nobody received.
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "zarn: cannot write the output.\n";
    return exit_usage;
  }
  // This has to come before the dereference below, and it follows the printing so that an
  // exhausted budget still leaves the other results on the output.
  if (!encoding) return exit_undecided;
  // Only the encoding decides the status; differing accepted texts or canonical forms are printed
  // but do not change it.
  const bool kept = *encoding == set_relationship::equal || *encoding == set_relationship::subset_of;
  return kept ? exit_values_kept : exit_values_changed;
}

}  // namespace velto::detail
