// state_map: the minimal acyclic automaton of a finite language, with counts.
//
// State 0 is the final state (no transitions, count 1). An accepting state's
// first transition is the end transition: an empty set leading to state 0.
// Every transition leads to a state of smaller index, and each state carries
// the number of strings accepted from it, so ranking a text is one walk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "foundation/ascii_char_set.hpp"

namespace velto::detail {

struct state;

struct transition {
  ascii_char_set chars;  // empty only for the end transition
  state* target;
};

struct state {
  int index;
  std::vector<transition> transitions;  // disjoint sets: end first, then by lowest character
  std::uint64_t count;                  // strings accepted from here, saturated at 2^64 - 1

  bool accepting() const noexcept { return transitions.empty() || transitions.front().chars.empty(); }
};

class state_map {
 public:
  state* start = nullptr;
  std::vector<std::unique_ptr<state>> states;  // in index order
  bool overflow = false;                       // some count saturated

  bool accepts(std::string_view text) const noexcept;
  // How many leading bytes of the text the map reads before it finds no
  // transition: the length of the longest prefix that some text of the
  // language begins with.
  std::size_t viable_prefix_length(std::string_view text) const noexcept;
};

// The length of the longest text the map accepts (the map has a start).
std::size_t longest_text(const state_map& map);

}  // namespace velto::detail
