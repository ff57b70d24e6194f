// Building the canonicalising machine of a transducer term.
//
// Breadth first from the single configuration (term, nothing pending): for
// each builder state, its end output, then one step per minterm of the first
// sets of its terms. A step takes every configuration's moves on the class,
// prefixes each move's output with the configuration's aged pending output,
// writes the longest common prefix of the results and leaves the rest
// pending. Two moves that reach one term with different outputs are
// reconciled, if possible, by splitting the class into single characters.
// The machine is merged before it is handed out, so the exploration order
// only affects numbering that merging discards.
#include "canonical/tx_machine_builder.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "acceptor/state_map_builder.hpp"
#include "canonical/tx_machine_merger.hpp"
#include "canonical/tx_reference.hpp"
#include "foundation/flat_index.hpp"

namespace velto::detail {

namespace {

struct configuration {
  tx const* term;
  std::string pending;  // literal characters and references, aged to the last character read

  bool operator==(const configuration& o) const { return term == o.term && pending == o.pending; }
  bool operator<(const configuration& o) const {
    return term->id != o.term->id ? term->id < o.term->id : pending < o.pending;
  }
};

using configurations = std::vector<configuration>;

std::size_t common_prefix_length(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t i = 0;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

std::uint64_t configurations_hash(const configurations& key) noexcept {
  std::uint64_t h = 0;
  for (const configuration& c : key)
    h = (h * 31 + static_cast<std::uint64_t>(c.term->id)) * 961 + std::hash<std::string>()(c.pending);
  return h;
}

struct builder_transition {
  ascii_char_set chars;
  std::string output;
  std::size_t target;
};

struct builder_state {
  configurations members;
  std::vector<builder_transition> transitions;
  std::optional<std::string> end_output;
};

class builder {
 public:
  builder(tx_factory& factory, int budget, std::optional<zarn_error>& error)
      : factory_(factory), budget_(budget), error_(error) {}

  bool run(tx const* term, std::unique_ptr<tx_machine>& machine) {
    std::size_t start = 0;
    if (!intern({{term, std::string()}}, start)) return false;
    // States are numbered in the order they are found, so taking them in
    // that order is a first in, first out queue.
    for (std::size_t s = 0; s < states_.size(); ++s) {
      if (!end_of_text(s)) return false;
      sets_.clear();
      for (const configuration& c : states_[s].members) {
        const auto& first = c.term->get_first_sets();
        sets_.insert(sets_.end(), first.begin(), first.end());
      }
      if (sets_.empty()) continue;
      state_map_builder::minterms(sets_, classes_);
      for (ascii_char_set cls : classes_)
        if (!step(s, cls)) return false;
    }
    // Reaching back over the last `depth` characters costs the generated
    // code as much as that many states, so both count against one budget.
    if (budget_ < static_cast<long long>(states_.size()) + depth_)
      return fail(zarn_message::too_many_canonicaliser_states);
    machine = tx_machine_merger::merge(*unmerged());
    return true;
  }

 private:
  bool fail(zarn_message message) {
    error_.emplace(message, 0, 0);
    return false;
  }

  void deepen(const std::string& output) { depth_ = std::max(depth_, tx_reference::depth_of(output)); }

  bool intern(configurations members, std::size_t& index) {
    const std::uint64_t h = configurations_hash(members);
    const std::uint32_t found = index_.find(h, [&](std::uint32_t i) { return states_[i].members == members; });
    if (found != flat_index::absent) {
      index = found;
      return true;
    }
    if (static_cast<long long>(states_.size()) >= budget_) return fail(zarn_message::too_many_canonicaliser_states);
    index = states_.size();
    index_.insert(h, static_cast<std::uint32_t>(index));
    states_.push_back({std::move(members), {}, std::nullopt});
    return true;
  }

  bool end_of_text(std::size_t s) {
    std::optional<std::string> end;
    for (const configuration& c : states_[s].members) {
      const eot& e = c.term->get_eot();
      if (e.kind == eot_kind::many) return fail(zarn_message::canonical_form_not_single);
      if (e.kind == eot_kind::too_long) return fail(zarn_message::too_many_canonicaliser_states);
      if (e.kind != eot_kind::single) continue;
      std::string candidate = c.pending + e.text;
      deepen(candidate);
      if (end && *end != candidate) return fail(zarn_message::canonical_form_not_single);
      end = std::move(candidate);
    }
    states_[s].end_output = std::move(end);
    return true;
  }

  // `within`, when not empty, is the class that `cls`, a single character,
  // was split from.
  bool step(std::size_t s, ascii_char_set cls, ascii_char_set within = {}) {
    // The output each reached term would have, in order of first arrival.
    // A step that splits reads nothing of it after the steps it splits into.
    std::vector<std::pair<tx const*, std::string>>& reached = reached_;
    reached.clear();
    bool split = false;
    for (const configuration& c : states_[s].members) {
      // The moves on a split-off character are not kept, and this step
      // does not split again.
      if (!within.empty()) factory_.derivative_in(c.term, cls.lowest(), within, single_);
      const tx_derivative& d = within.empty() ? factory_.derivative(c.term, cls) : single_;
      if (d.too_long) return fail(zarn_message::too_many_canonicaliser_states);
      if (d.ambiguous) return fail(zarn_message::canonical_form_not_single);
      if (d.moves.empty()) continue;
      // Ageing is where a pending reference grows older. Ages are one signed
      // byte, so a reference can reach back at most 94 characters; a pattern
      // that would need an older one is refused as too large rather than
      // given a wrong output. Its reach-back already counts against the
      // state budget, so the same diagnostic applies.
      if (tx_reference::depth_of(c.pending) >= oldest_age - 32)
        return fail(zarn_message::too_many_canonicaliser_states);
      const std::string aged = tx_reference::age(c.pending);
      for (const tx_move& move : d.moves) {
        std::string candidate = aged + tx_reference::symbolise(move.output);
        auto recorded = std::find_if(reached.begin(), reached.end(), [&](const auto& r) { return r.first == move.next; });
        if (recorded == reached.end()) {
          reached.emplace_back(move.next, std::move(candidate));
        } else if (recorded->second != candidate) {
          if (cls.size() > 1 && tx_reference::could_reconcile(recorded->second, candidate)) {
            split = true;
            break;
          }
          return fail(zarn_message::canonical_form_not_single);
        }
      }
      if (split) break;
    }
    if (split) {
      // Each single character is read as a literal, so copies of it can
      // meet the literal characters of a rendering.
      for (ascii_char_set rest = cls; !rest.empty();) {
        const ascii_char_set c = ascii_char_set::single(rest.lowest());
        rest = rest.minus(c);
        if (!step(s, c, cls)) return false;
      }
      return true;
    }
    if (reached.empty()) return true;

    const std::string& first = reached.front().second;
    std::size_t common = first.size();
    for (const auto& r : reached) common = std::min(common, common_prefix_length(first, r.second));
    if (common > 0 && first[common - 1] == copy_marker) --common;  // never split a reference
    std::string written = first.substr(0, common);
    deepen(written);
    configurations next;
    next.reserve(reached.size());
    for (auto& r : reached) {
      std::string pending = r.second.substr(common);
      deepen(pending);
      next.push_back({r.first, std::move(pending)});
    }
    std::sort(next.begin(), next.end());
    std::size_t target = 0;
    if (!intern(std::move(next), target)) return false;
    states_[s].transitions.push_back({cls, std::move(written), target});
    return true;
  }

  std::unique_ptr<tx_machine> unmerged() const {
    auto machine = std::make_unique<tx_machine>();
    machine->depth = depth_;
    for (std::size_t i = 0; i < states_.size(); ++i) {
      auto state = std::make_unique<tx_state>();
      state->id = i;
      state->end_output = states_[i].end_output;
      machine->states.push_back(std::move(state));
    }
    for (std::size_t i = 0; i < states_.size(); ++i) {
      auto& transitions = machine->states[i]->transitions;
      transitions.reserve(states_[i].transitions.size());
      for (const builder_transition& t : states_[i].transitions)
        transitions.push_back({t.chars, t.output, machine->states[t.target].get()});
      std::sort(transitions.begin(), transitions.end(),
                [](const tx_transition& a, const tx_transition& b) { return a.chars.lowest() < b.chars.lowest(); });
    }
    machine->start = machine->states.front().get();
    return machine;
  }

  tx_factory& factory_;
  int budget_;
  std::optional<zarn_error>& error_;
  std::vector<builder_state> states_;
  flat_index index_;  // of states_, by members
  // Reused from state to state.
  std::vector<ascii_char_set> sets_;
  std::vector<ascii_char_set> classes_;
  tx_derivative single_;
  std::vector<std::pair<tx const*, std::string>> reached_;
  int depth_ = 0;
};

}  // namespace

bool tx_machine_builder::try_build(tx const* term, tx_factory& factory, std::unique_ptr<tx_machine>& machine,
                                   std::optional<zarn_error>& error, int budget) {
  machine.reset();
  error.reset();
  std::unique_ptr<tx_machine> built;
  if (!builder(factory, budget, error).run(term, built)) return false;
  machine = std::move(built);
  return true;
}

}  // namespace velto::detail
