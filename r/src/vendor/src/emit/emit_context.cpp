// Breadth-first numbering of the machines and their models.
#include "emit/emit_context.hpp"

#include <deque>
#include <utility>

#include "acceptor/state_map.hpp"
#include "canonical/tx_machine.hpp"
#include "compile/compilation.hpp"
#include "emit/table_model.hpp"

namespace velto::detail {

// Numbers the machines once, so that the generators only read finished models. The canonical map
// is always modelled with counts. With a canonicaliser the acceptance model is a separate
// uncounted one, taken from the accept map, or from the canonical map where there is none. Without
// a canonicaliser a single machine serves both purposes, so the acceptance states are a copy with
// the same numbers, and tx_states stays empty.
emit_context::emit_context(const compilation& source_, std::string name_, zarn_value_type value_type_,
                           code_writer& writer_, emit_layout layout_)
    : source(source_), name(std::move(name_)), value_type(value_type_), layout(layout_), writer(writer_) {
  canonical_states = model_states(*source.canonical_map, true);
  if (source.canonicaliser) {
    has_canonicaliser = true;
    depth = source.canonicaliser->depth;
    states = model_states(source.accept_map ? *source.accept_map : *source.canonical_map, false);
    tx_states = model_tx_states(*source.canonicaliser);
  } else {
    states = canonical_states;
  }
  max_length = static_cast<int>(source.max_length);
}

const table_model& emit_context::tables() const {
  if (!tables_) tables_ = std::make_shared<const table_model>(*this);
  return *tables_;
}

// A reference is the byte 0xFF followed by its age, so finding one 0xFF settles the question
// whatever the age is.
bool emit_context::end_output_reaches_back() const {
  if (!has_canonicaliser) return false;
  for (const auto& s : tx_states)
    if (s.end_output && s.end_output->find('\xFF') != std::string::npos) return true;
  return false;
}

// Works in two passes because an arc may lead to a state numbered later: the first pass fixes
// every number, the second writes the arcs.
std::vector<state_model> emit_context::model_states(const state_map& map, bool counted) {
  // number[index] is the model number of the map's state, -1 until reached.
  std::vector<int> number(map.states.size(), -1);
  std::vector<const state*> order;
  std::deque<const state*> queue;
  number[static_cast<std::size_t>(map.start->index)] = 0;
  order.push_back(map.start);
  queue.push_back(map.start);
  while (!queue.empty()) {
    const state* s = queue.front();
    queue.pop_front();
    for (const auto& t : s->transitions) {
      // A transition without characters leads to no numbered state. The second pass skips the same
      // transitions, so it never stores the -1 of an unreached target.
      if (t.chars.empty()) continue;
      int& n = number[static_cast<std::size_t>(t.target->index)];
      if (n >= 0) continue;
      n = static_cast<int>(order.size());
      order.push_back(t.target);
      queue.push_back(t.target);
    }
  }
  std::vector<state_model> models;
  models.reserve(order.size());
  for (const state* s : order) {
    state_model m;
    m.accepting = s->accepting();
    std::uint64_t offset = 0;
    for (const auto& t : s->transitions) {
      if (t.chars.empty()) {
        // Ending here takes the first value of the state. With this entry first, then an arc of 3
        // characters whose target counts 4 strings, the arc gets offset 1 and the next one 1 + 3 *
        // 4 = 13.
        offset = 1;
        continue;
      }
      arc_model arc;
      arc.chars = t.chars;
      arc.target = number[static_cast<std::size_t>(t.target->index)];
      arc.count = counted ? t.target->count : 0;
      arc.offset = offset;
      offset += arc.count * static_cast<std::uint64_t>(t.chars.size());
      m.arcs.push_back(arc);
    }
    models.push_back(std::move(m));
  }
  return models;
}

std::vector<tx_state_model> emit_context::model_tx_states(const tx_machine& machine) {
  std::vector<int> number(machine.states.size(), -1);
  std::vector<const tx_state*> order;
  std::deque<const tx_state*> queue;
  number[machine.start->id] = 0;
  order.push_back(machine.start);
  queue.push_back(machine.start);
  while (!queue.empty()) {
    const tx_state* s = queue.front();
    queue.pop_front();
    // Unlike the state maps, transitions are followed here without a test for empty character
    // sets.
    for (const auto& t : s->transitions) {
      int& n = number[t.target->id];
      if (n >= 0) continue;
      n = static_cast<int>(order.size());
      order.push_back(t.target);
      queue.push_back(t.target);
    }
  }
  std::vector<tx_state_model> models;
  models.reserve(order.size());
  for (const tx_state* s : order) {
    tx_state_model m;
    m.end_output = s->end_output;
    for (const auto& t : s->transitions) m.arcs.push_back({t.chars, t.output, number[t.target->id]});
    models.push_back(std::move(m));
  }
  return models;
}

}  // namespace velto::detail
