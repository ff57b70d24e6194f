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
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velto::detail {

namespace {

struct state_key {
  std::optional<std::string> end_output;
  std::vector<tx_transition> transitions;

  bool operator==(const state_key& o) const {
    if (end_output != o.end_output || transitions.size() != o.transitions.size()) return false;
    for (std::size_t i = 0; i < transitions.size(); ++i) {
      const tx_transition& a = transitions[i];
      const tx_transition& b = o.transitions[i];
      if (a.chars != b.chars || a.target != b.target || a.output != b.output) return false;
    }
    return true;
  }
};

struct state_key_hash {
  std::size_t operator()(const state_key& key) const noexcept {
    std::size_t h = key.end_output ? std::hash<std::string>()(*key.end_output) * 31 + 1 : 0;
    for (const tx_transition& t : key.transitions) {
      h = h * 961 + t.chars.hash();
      h = h * 31 + std::hash<std::string>()(t.output);
      h = h * 31 + std::hash<const tx_state*>()(t.target);
    }
    return h;
  }
};

// The states reachable from start, each after every state reachable from
// it; transitions are followed in order.
std::vector<const tx_state*> post_order(const tx_state* start) {
  std::vector<const tx_state*> order;
  std::unordered_map<const tx_state*, bool> seen;
  std::vector<std::pair<const tx_state*, std::size_t>> stack;
  seen.emplace(start, true);
  stack.emplace_back(start, 0);
  while (!stack.empty()) {
    auto& [state, next] = stack.back();
    if (next == state->transitions.size()) {
      order.push_back(state);
      stack.pop_back();
      continue;
    }
    const tx_state* target = state->transitions[next++].target;
    if (seen.emplace(target, true).second) stack.emplace_back(target, 0);
  }
  return order;
}

}  // namespace

std::unique_ptr<tx_machine> tx_machine_merger::merge(const tx_machine& machine) {
  auto merged = std::make_unique<tx_machine>();
  merged->depth = machine.depth;
  if (machine.start == nullptr) return merged;

  std::unordered_map<const tx_state*, const tx_state*> representative;
  std::unordered_map<state_key, const tx_state*, state_key_hash> made;
  for (const tx_state* old : post_order(machine.start)) {
    state_key key{old->end_output, {}};
    for (const tx_transition& t : old->transitions) {
      const tx_state* target = representative.at(t.target);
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
    const auto found = made.find(key);
    if (found != made.end()) {
      representative.emplace(old, found->second);
      continue;
    }
    auto state = std::make_unique<tx_state>();
    state->id = merged->states.size();
    state->end_output = key.end_output;
    state->transitions = key.transitions;
    representative.emplace(old, state.get());
    made.emplace(std::move(key), state.get());
    merged->states.push_back(std::move(state));
  }
  merged->start = representative.at(machine.start);
  return merged;
}

}  // namespace velto::detail
