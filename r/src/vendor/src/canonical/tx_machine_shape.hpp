// tx_machine_shape: the checks and views of a canonicalising machine that
// its walking tables (dense_tx_machine, dense_encoder) are built from.
//
// A table walk makes no checks of its own, so before a table is built the
// machine must be shown sound: a start, ids matching positions, targets in
// the machine, no cycle, and outputs whose references are well formed. The
// tables share these checks and the decoded form of an output here, so that
// both accept and refuse exactly the same machines.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "canonical/tx_machine.hpp"

namespace velto::detail {

// An output as units: a literal character, or a reference to the input
// character `age` positions back.
struct output_units {
  std::string literals;    // the literal of each unit ('\0' for a reference)
  std::vector<int> ages;   // the age of each unit, -1 for a literal
  std::size_t oldest = 0;  // largest age plus one, 0 without references
};

// Every output of a machine decoded, by state id: the end output (when the
// state has one) and the output of each transition in order.
struct machine_outputs {
  std::vector<std::optional<output_units>> end;
  std::vector<std::vector<output_units>> step;
};

class tx_machine_shape {
 public:
  // The units of an output, or nothing when it holds a malformed reference
  // (a marker at the end, or an age byte below '!').
  static std::optional<output_units> decode(const std::string& output);

  // The outputs of a well-formed machine, or nothing when one is malformed.
  static std::optional<machine_outputs> decode_all(const tx_machine& machine);

  // The sets of the machine's transitions.
  static std::vector<ascii_char_set> sets_of(const tx_machine& machine);

  // A start, ids matching positions, every target a state of the machine.
  static bool well_formed(const tx_machine& machine);

  // The states the start reaches, each after every state it leads to, or
  // nothing when they hold a cycle. The machine must be well formed.
  static std::optional<std::vector<const tx_state*>> post_order(const tx_machine& machine);
};

}  // namespace velto::detail
