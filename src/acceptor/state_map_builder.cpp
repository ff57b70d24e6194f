// The state map builder: splits first sets into minterm classes, explores
// the derivatives of a term breadth first, orders the discovered terms by
// height and turns them into the minimal automaton with per-state counts.
//
// The order of classes, of discovery and of the height sort fixes the
// numbering of states and the order of transitions, which every encoded
// value and every generated state number depend on.
#include "acceptor/state_map_builder.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/flat_index.hpp"

namespace velto::detail {

namespace {

// A discovered term and the classes by which it moves to a non-empty
// derivative, in minterm order.
struct explored_term {
  rx const* term;
  std::vector<std::pair<ascii_char_set, rx const*>> moves;
};

// States are interned by their transition lists: equal lists mean equal
// remaining languages, so finding one merges the two states.
std::uint64_t transitions_hash(const std::vector<transition>& transitions) noexcept {
  std::uint64_t h = transitions.size();
  for (const transition& t : transitions)
    h = (h * 31 + t.chars.hash()) * 31 + static_cast<std::uint64_t>(t.target->index);
  return h;
}

bool same_transitions(const std::vector<transition>& a, const std::vector<transition>& b) noexcept {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const transition& x, const transition& y) {
    return x.chars == y.chars && x.target == y.target;
  });
}

// Per term id, a number or nothing; grows as the factory makes terms.
template <typename T>
T& by_id(std::vector<T>& table, rx const* term, T none) {
  const auto id = static_cast<std::size_t>(term->id);
  if (id >= table.size()) table.resize(id + 1 + id / 2, none);
  return table[id];
}

// Sum over the transitions of width times the target's count, saturating at
// 2^64 - 1; sets `overflow` when a product or a sum goes beyond it.
std::uint64_t count_of(const state& s, bool& overflow) {
  std::uint64_t sum = 0;
  for (const transition& t : s.transitions) {
    const std::uint64_t width = t.chars.empty() ? 1 : static_cast<std::uint64_t>(t.chars.size());
    std::uint64_t product;
    if (__builtin_mul_overflow(width, t.target->count, &product)) {
      product = UINT64_MAX;
      overflow = true;
    }
    if (__builtin_add_overflow(sum, product, &sum)) {
      sum = UINT64_MAX;
      overflow = true;
    }
  }
  return sum;
}

bool fail(std::optional<zarn_error>& error) {
  error.emplace(zarn_message::too_many_states, 0, 0);
  return false;
}

}  // namespace

std::vector<ascii_char_set> state_map_builder::minterms(array_view<ascii_char_set> sets) {
  std::vector<ascii_char_set> out;
  minterms(sets, out);
  return out;
}

void state_map_builder::minterms(array_view<ascii_char_set> sets, std::vector<ascii_char_set>& out) {
  out.clear();
  ascii_char_set all;
  for (const ascii_char_set s : sets) all = all.union_with(s);
  if (all.empty()) return;
  const std::size_t most = static_cast<std::size_t>(all.size());
  out.push_back(all);
  for (const ascii_char_set s : sets) {
    // Once every class is a single character nothing can split further.
    if (out.size() == most) break;
    const std::size_t present = out.size();
    for (std::size_t i = 0; i < present; ++i) {
      const ascii_char_set e = out[i];
      if (e.intersects(s) && !e.is_subset_of(s)) {
        out[i] = e.intersect(s);
        out.push_back(e.minus(s));
      }
    }
  }
}

bool state_map_builder::try_build(rx const* term, rx_factory& factory, std::unique_ptr<state_map>& result,
                                  std::optional<zarn_error>& error, int budget) {
  result.reset();
  // A term's height is exactly the length of its longest string, because
  // the constructors never keep a part whose language is empty. The
  // derivatives along a longest string have the remaining lengths height,
  // height - 1, ..., 0, so they are height + 1 distinct terms, and
  // exploration would discover them all and fail. Failing now gives the
  // same answer without exploring (and copying) a long literal term.
  if (term->height >= budget) return fail(error);

  // Exploration. The list of discovered terms is also the queue: breadth
  // first, terms are expanded in the order they were discovered.
  constexpr std::size_t unseen = SIZE_MAX;
  std::vector<explored_term> explored;
  std::vector<std::size_t> discovered(factory.size(), unseen);  // by term id: position in explored
  explored.push_back({term, {}});
  by_id(discovered, term, unseen) = 0;
  if (explored.size() > static_cast<std::size_t>(budget)) return fail(error);
  std::vector<ascii_char_set> classes;
  for (std::size_t next = 0; next < explored.size(); ++next) {
    rx const* current = explored[next].term;
    minterms(current->get_first_sets(), classes);
    explored[next].moves.reserve(classes.size());
    for (const ascii_char_set cls : classes) {
      rx const* d = factory.derivative(current, cls);
      if (d == factory.empty()) continue;
      explored[next].moves.emplace_back(cls, d);
      std::size_t& position = by_id(discovered, d, unseen);
      if (position == unseen) {
        position = explored.size();
        explored.push_back({d, {}});
        if (explored.size() > static_cast<std::size_t>(budget)) return fail(error);
      }
    }
  }

  // Derivatives are strictly lower than their term, so after a stable sort
  // by height every term comes after all the terms it moves to.
  std::vector<std::size_t> order(explored.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&explored](std::size_t a, std::size_t b) {
    return explored[a].term->height < explored[b].term->height;
  });

  auto map = std::make_unique<state_map>();
  map->states.push_back(std::make_unique<state>(state{0, {}, 1}));
  state* final_state = map->states.front().get();
  flat_index built;  // of map->states, by transitions
  built.reserve(explored.size() + 1);
  built.insert(transitions_hash(final_state->transitions), 0);
  std::vector<state*> state_of(factory.size(), nullptr);  // by term id
  bool overflow = false;
  // Most candidates merge with a state already built, so their transitions
  // are gathered here and a state is made only for a new list.
  std::vector<transition> transitions;
  for (const std::size_t position : order) {
    const explored_term& e = explored[position];
    transitions.clear();
    for (const auto& move : e.moves) {
      state* target = state_of[static_cast<std::size_t>(move.second->id)];
      const auto same = std::find_if(transitions.begin(), transitions.end(),
                                     [target](const transition& t) { return t.target == target; });
      if (same != transitions.end())
        same->chars = same->chars.union_with(move.first);
      else
        transitions.push_back({move.first, target});
    }
    if (e.term->nullable) transitions.push_back({ascii_char_set(), final_state});
    std::sort(transitions.begin(), transitions.end(),
              [](const transition& a, const transition& b) { return a.chars < b.chars; });

    const std::uint64_t h = transitions_hash(transitions);
    const std::uint32_t found = built.find(
        h, [&](std::uint32_t i) { return same_transitions(map->states[i]->transitions, transitions); });
    if (found != flat_index::absent) {
      state_of[static_cast<std::size_t>(e.term->id)] = map->states[found].get();
      continue;
    }
    auto candidate = std::make_unique<state>(state{static_cast<int>(map->states.size()), transitions, 0});
    candidate->count = count_of(*candidate, overflow);
    built.insert(h, static_cast<std::uint32_t>(map->states.size()));
    state_of[static_cast<std::size_t>(e.term->id)] = candidate.get();
    map->states.push_back(std::move(candidate));
  }

  map->start = state_of[static_cast<std::size_t>(term->id)];
  map->overflow = overflow;
  result = std::move(map);
  error.reset();
  return true;
}

}  // namespace velto::detail
