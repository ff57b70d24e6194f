// tx_machine: the deterministic canonicalising machine of a unifying
// pattern.
//
// An acyclic automaton over ASCII whose transitions write output and whose
// accepting states write an end output. Outputs hold literal characters and
// references to input characters by age (see tx_reference): in the output of
// the transition taken on the character at position i, age k is position
// i - k; in an end output, position n - 1 - k of a text of n characters.
// Run over an accepted text, it writes the canonical form in one pass.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ascii_char_set.hpp"

namespace velto::detail {

struct tx_state;

struct tx_transition {
  ascii_char_set chars;
  std::string output;
  const tx_state* target;
};

struct tx_state {
  std::size_t id;                           // index in the machine's states
  std::vector<tx_transition> transitions;   // disjoint classes, by lowest character
  std::optional<std::string> end_output;    // present exactly when the text may end here
};

class tx_machine {
 public:
  // Room the caller provides for one canonical form.
  static constexpr std::size_t buffer_size = 2000;

  const tx_state* start = nullptr;
  std::vector<std::unique_ptr<tx_state>> states;  // states[i]->id == i
  int depth = 0;  // how many of the most recent input characters outputs may refer to

  // Writes the canonical form of the text to `buffer` (no NUL) and returns
  // its length, or -1 when the machine does not accept the text. Allocates
  // nothing and never writes more than buffer_size characters, whatever
  // the machine holds.
  int canonicalise(std::string_view text, char* buffer) const noexcept;
};

}  // namespace velto::detail
