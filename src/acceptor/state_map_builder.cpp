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
#include <unordered_map>
#include <unordered_set>
#include <utility>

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
struct transitions_hash {
  std::size_t operator()(const state* s) const noexcept {
    std::size_t h = s->transitions.size();
    for (const transition& t : s->transitions)
      h = (h * 31 + t.chars.hash()) * 31 + static_cast<std::size_t>(t.target->index);
    return h;
  }
};

struct transitions_equal {
  bool operator()(const state* a, const state* b) const noexcept {
    return std::equal(a->transitions.begin(), a->transitions.end(), b->transitions.begin(), b->transitions.end(),
                      [](const transition& x, const transition& y) {
                        return x.chars == y.chars && x.target == y.target;
                      });
  }
};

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
  std::vector<explored_term> explored;
  std::unordered_map<rx const*, std::size_t> discovered;
  explored.push_back({term, {}});
  discovered.emplace(term, 0);
  if (explored.size() > static_cast<std::size_t>(budget)) return fail(error);
  std::vector<ascii_char_set> classes;
  for (std::size_t next = 0; next < explored.size(); ++next) {
    rx const* current = explored[next].term;
    minterms(current->get_first_sets(), classes);
    for (const ascii_char_set cls : classes) {
      rx const* d = factory.derivative(current, cls);
      if (d == factory.empty()) continue;
      explored[next].moves.emplace_back(cls, d);
      if (discovered.emplace(d, explored.size()).second) {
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
  std::unordered_set<state*, transitions_hash, transitions_equal> built{final_state};
  std::unordered_map<rx const*, state*> state_of;
  bool overflow = false;
  for (const std::size_t position : order) {
    const explored_term& e = explored[position];
    auto candidate = std::make_unique<state>(state{static_cast<int>(map->states.size()), {}, 0});
    std::vector<transition>& transitions = candidate->transitions;
    for (const auto& move : e.moves) {
      state* target = state_of.at(move.second);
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

    const auto found = built.find(candidate.get());
    if (found != built.end()) {
      state_of.emplace(e.term, *found);
      continue;
    }
    candidate->count = count_of(*candidate, overflow);
    built.insert(candidate.get());
    state_of.emplace(e.term, candidate.get());
    map->states.push_back(std::move(candidate));
  }

  map->start = state_of.at(term);
  map->overflow = overflow;
  result = std::move(map);
  error.reset();
  return true;
}

}  // namespace velto::detail
