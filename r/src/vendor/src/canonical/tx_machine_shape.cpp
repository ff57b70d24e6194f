// Checking a canonicalising machine before a walking table is built from it.
#include "canonical/tx_machine_shape.hpp"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "canonical/tx.hpp"

namespace velto::detail {

// Splits an output into one unit per character it writes, with `literals` and `ages` kept
// parallel: a literal has age -1, a reference a NUL placeholder and its age. An `a`, then a marker
// and `#` (35), gives ages -1 and 2 and `oldest` 3.
std::optional<output_units> tx_machine_shape::decode(const std::string& output) {
  output_units d;
  for (std::size_t i = 0; i < output.size(); ++i) {
    if (output[i] != copy_marker) {
      d.literals += output[i];
      d.ages.push_back(-1);
      continue;
    }
    if (++i == output.size()) return std::nullopt;
    // Read as signed, bytes above 127 turn negative and are refused along with those below 33.
    const int age = static_cast<signed char>(output[i]) - 33;
    if (age < 0) return std::nullopt;
    d.literals += '\0';
    d.ages.push_back(age);
    d.oldest = std::max(d.oldest, static_cast<std::size_t>(age) + 1);
  }
  return d;
}

std::optional<machine_outputs> tx_machine_shape::decode_all(const tx_machine& machine) {
  machine_outputs all;
  all.end.resize(machine.states.size());
  all.step.resize(machine.states.size());
  for (const auto& s : machine.states) {
    // Indexing by id relies on `well_formed` having held. A state without an end output keeps its
    // default entry.
    if (s->end_output && !(all.end[s->id] = decode(*s->end_output))) return std::nullopt;
    for (const tx_transition& t : s->transitions) {
      auto d = decode(t.output);
      if (!d) return std::nullopt;
      // Pushed in transition order, so entry k belongs to transition k of the state.
      all.step[s->id].push_back(std::move(*d));
    }
  }
  return all;
}

std::vector<ascii_char_set> tx_machine_shape::sets_of(const tx_machine& machine) {
  std::vector<ascii_char_set> sets;
  for (const auto& s : machine.states)
    for (const tx_transition& t : s->transitions) sets.push_back(t.chars);
  return sets;
}

// Establishes what `decode_all` and `post_order` index by: ids equal to positions, and a start and
// targets that belong to this machine.
bool tx_machine_shape::well_formed(const tx_machine& machine) {
  if (machine.start == nullptr) return false;
  std::unordered_set<const tx_state*> member;
  for (std::size_t i = 0; i < machine.states.size(); ++i) {
    if (machine.states[i] == nullptr || machine.states[i]->id != i) return false;
    member.insert(machine.states[i].get());
  }
  if (member.count(machine.start) == 0) return false;
  for (const auto& s : machine.states)
    for (const tx_transition& t : s->transitions)
      if (t.target == nullptr || member.count(t.target) == 0) return false;
  return true;
}

// Lists each state reachable from the start after all its targets, or returns nullopt on a cycle;
// unreachable states are neither listed nor checked.
std::optional<std::vector<const tx_state*>> tx_machine_shape::post_order(const tx_machine& machine) {
  enum class mark { new_, open, done };
  std::vector<mark> marks(machine.states.size(), mark::new_);
  std::vector<const tx_state*> order;
  std::vector<std::pair<const tx_state*, std::size_t>> stack{{machine.start, 0}};
  marks[machine.start->id] = mark::open;
  while (!stack.empty()) {
    auto& [s, next] = stack.back();
    if (next < s->transitions.size()) {
      // `next` advances before the push below, which may reallocate the stack and invalidate both
      // references.
      const tx_state* target = s->transitions[next++].target;
      // An open state is still on the stack, so this transition closes a cycle.
      if (marks[target->id] == mark::open) return std::nullopt;
      if (marks[target->id] == mark::new_) {
        marks[target->id] = mark::open;
        stack.emplace_back(target, 0);
      }
      continue;
    }
    marks[s->id] = mark::done;
    order.push_back(s);
    stack.pop_back();
  }
  return order;
}

}  // namespace velto::detail
