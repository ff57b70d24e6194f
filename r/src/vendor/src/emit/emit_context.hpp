// emit_context: one compilation flattened into numbered models for the
// code generators.
//
// The state maps and the canonicalising machine are numbered breadth first
// from their start states, so state 0 is always where generated code
// begins, and every generator prints the same numbers. Acceptance models
// carry no counts; the canonical models carry the counts and per-arc
// offsets that ranking adds up.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <velto/zarn.hpp>

#include "foundation/ascii_char_set.hpp"

namespace velto::detail {

class compilation;
class code_writer;
class table_model;
class state_map;
class tx_machine;

// The characters first to last inclusive.
struct char_run {
  char first;
  char last;
};

struct arc_model {
  ascii_char_set chars;
  int target = 0;
  std::uint64_t count = 0;   // strings from the target; 0 in uncounted models
  std::uint64_t offset = 0;  // values before this arc's strings within its state
};

struct state_model {
  bool accepting = false;
  std::vector<arc_model> arcs;  // transitions with characters, in the map's order
};

struct tx_arc_model {
  ascii_char_set chars;
  std::string output;  // literal bytes and references (0xFF, age byte)
  int target = 0;
};

struct tx_state_model {
  std::optional<std::string> end_output;  // present exactly when the text may end here
  std::vector<tx_arc_model> arcs;
};

class emit_context {
 public:
  emit_context(const compilation& source, std::string name, zarn_value_type value_type, code_writer& writer,
               emit_layout layout = emit_layout::switch_);

  const compilation& source;
  const std::string name;
  const zarn_value_type value_type;
  const emit_layout layout;
  code_writer& writer;
  std::vector<state_model> states;            // acceptance
  std::vector<state_model> canonical_states;  // ranking, with counts
  std::vector<tx_state_model> tx_states;      // canonicalising; empty without a canonicaliser
  bool has_canonicaliser = false;
  int max_length = 0;
  int depth = 0;

  // Whether some end output refers to input characters.
  bool end_output_reaches_back() const;
  // The tables of the tables layout, built on first use.
  const table_model& tables() const;

  // The numbered models of a state map, with or without counts.
  static std::vector<state_model> model_states(const state_map& map, bool counted);
  static std::vector<tx_state_model> model_tx_states(const tx_machine& machine);

 private:
  mutable std::shared_ptr<const table_model> tables_;
};

}  // namespace velto::detail
