// Merging equivalent states of a canonicalising machine.
//
// States are visited depth first in post-order, so a state's targets already
// have their representatives when the state is reached; two states are
// equivalent when their end outputs and their transitions (with targets
// replaced by representatives) are equal. The result depends only on the
// language and outputs of the machine, not on how the builder numbered it.
#include "canonical/tx_machine_merger.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/flat_index.hpp"

namespace velto::detail {

namespace {

// A state's end output and transitions, as a merged state holds them.
struct state_key {
  std::optional<std::string> end_output;
  std::vector<tx_transition> transitions;
};

bool same_key(const state_key& key, const tx_state& state) {
  if (key.end_output != state.end_output || key.transitions.size() != state.transitions.size()) return false;
  for (std::size_t i = 0; i < key.transitions.size(); ++i) {
    const tx_transition& a = key.transitions[i];
    const tx_transition& b = state.transitions[i];
    if (a.chars != b.chars || a.target != b.target || a.output != b.output) return false;
  }
  return true;
}

std::uint64_t key_hash(const state_key& key) noexcept {
  std::uint64_t h = key.end_output ? std::hash<std::string>()(*key.end_output) * 31 + 1 : 0;
  for (const tx_transition& t : key.transitions) {
    h = h * 961 + t.chars.hash();
    h = h * 31 + std::hash<std::string>()(t.output);
    h = h * 31 + static_cast<std::uint64_t>(t.target->id);
  }
  return h;
}

// The states reachable from start, each after every state reachable from
// it; transitions are followed in order.
std::vector<const tx_state*> post_order(const tx_machine& machine) {
  std::vector<const tx_state*> order;
  std::vector<bool> seen(machine.states.size(), false);  // by id
  std::vector<std::pair<const tx_state*, std::size_t>> stack;
  seen[machine.start->id] = true;
  stack.emplace_back(machine.start, 0);
  while (!stack.empty()) {
    auto& [state, next] = stack.back();
    if (next == state->transitions.size()) {
      order.push_back(state);
      stack.pop_back();
      continue;
    }
    const tx_state* target = state->transitions[next++].target;
    if (!seen[target->id]) {
      seen[target->id] = true;
      stack.emplace_back(target, 0);
    }
  }
  return order;
}

}  // namespace

std::unique_ptr<tx_machine> tx_machine_merger::merge(const tx_machine& machine) {
  auto merged = std::make_unique<tx_machine>();
  merged->depth = machine.depth;
  if (machine.start == nullptr) return merged;

  // Post-order gives every target its representative before it is read.
  std::vector<const tx_state*> representative(machine.states.size(), nullptr);  // by id
  flat_index made;  // of merged->states, by end output and transitions
  for (const tx_state* old : post_order(machine)) {
    state_key key{old->end_output, {}};
    key.transitions.reserve(old->transitions.size());
    for (const tx_transition& t : old->transitions) {
      const tx_state* target = representative[t.target->id];
      auto same = std::find_if(key.transitions.begin(), key.transitions.end(), [&](const tx_transition& m) {
        return m.target == target && m.output == t.output;
      });
      if (same != key.transitions.end())
        same->chars = same->chars.union_with(t.chars);
      else
        key.transitions.push_back({t.chars, t.output, target});
    }
    std::stable_sort(key.transitions.begin(), key.transitions.end(),
                     [](const tx_transition& a, const tx_transition& b) { return a.chars.lowest() < b.chars.lowest(); });
    const std::uint64_t h = key_hash(key);
    const std::uint32_t found = made.find(h, [&](std::uint32_t i) { return same_key(key, *merged->states[i]); });
    if (found != flat_index::absent) {
      representative[old->id] = merged->states[found].get();
      continue;
    }
    auto state = std::make_unique<tx_state>();
    state->id = merged->states.size();
    state->end_output = std::move(key.end_output);
    state->transitions = std::move(key.transitions);
    representative[old->id] = state.get();
    made.insert(h, static_cast<std::uint32_t>(merged->states.size()));
    merged->states.push_back(std::move(state));
  }
  merged->start = representative[machine.start->id];
  return merged;
}

}  // namespace velto::detail
