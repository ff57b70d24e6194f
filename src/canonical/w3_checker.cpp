// The single-valuedness check: a breadth-first product construction of a
// transducer term with itself.
//
// A pair state holds where each copy stands, whether their outputs have
// already differed, and the output of one copy not yet matched by the other
// (the common prefix is always removed). Pending outputs hold literal
// characters only: where a copied character meets anything but the same
// copy in step, the class is split into single characters, which are read
// as literals. Because the queue is first in, first out, the parent links
// give a shortest input leading to each pair state, which is the witness
// when the check fails there. Pending outputs are few and short, so they
// are interned once and pair states are small fixed keys found through one
// flat table.
#include "canonical/w3_checker.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "acceptor/state_map_builder.hpp"
#include "canonical/tx_converter.hpp"
#include "foundation/flat_index.hpp"

namespace velto::detail {

namespace {

// Pending outputs are interned by the checker and held here by number;
// number 0 is the empty output.
struct pair_state {
  tx const* first;
  tx const* second;
  bool diverged;
  std::uint32_t first_pending;
  std::uint32_t second_pending;

  bool operator==(const pair_state& o) const noexcept {
    return first == o.first && second == o.second && diverged == o.diverged && first_pending == o.first_pending &&
           second_pending == o.second_pending;
  }
  std::uint64_t hash() const noexcept {
    std::uint64_t h = static_cast<std::uint64_t>(first->id) * 961 + static_cast<std::uint64_t>(second->id);
    h = h * 31 + (diverged ? 1 : 0);
    h = h * 961 + first_pending;
    return h * 31 + second_pending;
  }
};

bool has_copy_marker(const std::string& output) { return output.find(copy_marker) != std::string::npos; }

// What the class split depends on, gathered in one pass over the moves of
// a derivative: whether any output copies, whether all outputs are one
// string, and whether all copying outputs are one string.
struct output_summary {
  const std::string* output = nullptr;  // the first output
  bool uniform = true;
  const std::string* copying = nullptr;  // the first output that copies
  bool copying_uniform = true;

  explicit output_summary(const tx_derivative& d) {
    for (const tx_move& m : d.moves) {
      if (output == nullptr)
        output = &m.output;
      else if (*output != m.output)
        uniform = false;
      if (!has_copy_marker(m.output)) continue;
      if (copying == nullptr)
        copying = &m.output;
      else if (*copying != m.output)
        copying_uniform = false;
    }
  }
};

// Whether some pair of moves, one from each side, has a copying output and
// is either out of step or has two different outputs. Some move of `a`
// that copies differs from some move of `b` unless all of b's outputs are
// one string equal to every copying output of a; and the same the other
// way round.
bool must_split(const tx_derivative& da, const tx_derivative& db, bool in_step) {
  const output_summary a(da);
  const output_summary b(db);
  if (!in_step) return a.copying != nullptr || b.copying != nullptr;
  const auto one_sided = [](const output_summary& copier, const output_summary& other) {
    return copier.copying != nullptr &&
           !(other.uniform && copier.copying_uniform && *copier.copying == *other.output);
  };
  return one_sided(a, b) || one_sided(b, a);
}

// The first of every group of equal moves, in order. Equal moves lead to
// equal successors, and pairs of first moves come before any pair they
// stand for, so successors are still created in the same order.
void distinct_moves(const tx_derivative& d, std::vector<const tx_move*>& distinct) {
  struct move_hash {
    std::size_t operator()(const tx_move* m) const noexcept {
      return std::hash<std::string>()(m->output) * 31 + static_cast<std::size_t>(m->next->id);
    }
  };
  struct move_equal {
    bool operator()(const tx_move* x, const tx_move* y) const noexcept {
      return x->next == y->next && x->output == y->output;
    }
  };
  distinct.clear();
  // Most derivatives have a move or two: a scan finds repeats without
  // building a table.
  constexpr std::size_t scan_limit = 16;
  if (d.moves.size() <= scan_limit) {
    for (const tx_move& m : d.moves)
      if (std::none_of(distinct.begin(), distinct.end(), [&m](const tx_move* x) { return move_equal()(x, &m); }))
        distinct.push_back(&m);
    return;
  }
  std::unordered_set<const tx_move*, move_hash, move_equal> seen;
  for (const tx_move& m : d.moves)
    if (seen.insert(&m).second) distinct.push_back(&m);
}

class checker {
 public:
  checker(tx_factory& factory, int budget, std::optional<zarn_error>& error)
      : factory_(factory), budget_(budget), error_(error) {}

  bool run(tx const* term) {
    pending_texts_.emplace_back();
    pending_index_.insert(std::hash<std::string_view>()({}), 0);
    add_state({term, term, false, 0, 0}, no_parent, '\0');
    // The states are numbered in the order they are found, so taking them
    // in that order is a first in, first out queue.
    for (std::size_t p = 0; p < states_.size(); ++p) {
      if (!end_of_text(p)) return false;
      sets_.clear();
      ascii_char_set covered;
      // Splitting by a set twice changes nothing: a pair of equal terms
      // gives its sets once.
      tx const* const terms[] = {states_[p].first, states_[p].second};
      for (std::size_t i = 0; i < (terms[0] == terms[1] ? 1 : 2); ++i)
        for (ascii_char_set s : terms[i]->get_first_sets()) {
          sets_.push_back(s);
          covered = covered.union_with(s);
        }
      if (sets_.empty()) continue;
      // A copied character can then be compared exactly with a literal
      // character of a rendering.
      for (char c : factory_.rendering_characters())
        if (covered.contains(c)) sets_.push_back(ascii_char_set::single(c));
      state_map_builder::minterms(sets_, classes_);
      for (ascii_char_set cls : classes_)
        if (!step(p, cls)) return false;
    }
    return true;
  }

 private:
  static constexpr std::size_t no_parent = static_cast<std::size_t>(-1);

  std::string witness(std::size_t p) const {
    std::string text;
    for (; parents_[p] != no_parent; p = parents_[p]) text.push_back(steps_[p]);
    std::reverse(text.begin(), text.end());
    return text;
  }

  bool fail(zarn_message message, std::string argument = {}) {
    error_.emplace(message, 0, 0);
    error_->argument = std::move(argument);
    return false;
  }

  bool end_of_text(std::size_t p) {
    const pair_state& state = states_[p];
    if (!state.first->nullable || !state.second->nullable) return true;
    const eot& a = state.first->get_eot();
    const eot& b = state.second->get_eot();
    if (a.kind == eot_kind::too_long || b.kind == eot_kind::too_long) return fail(zarn_message::intermediate_too_long);
    if (a.kind == eot_kind::many || b.kind == eot_kind::many || state.diverged ||
        pending_texts_[state.first_pending] + a.text != pending_texts_[state.second_pending] + b.text)
      return fail(zarn_message::canonical_form_not_single_witness, witness(p));
    return true;
  }

  // `within`, when not empty, is the class that `cls`, a single character,
  // was split from.
  bool step(std::size_t p, ascii_char_set cls, ascii_char_set within = {}) {
    const pair_state state = states_[p];
    const tx_derivative& da = derivative(state.first, cls, within, single_a_);
    const tx_derivative& db = state.second == state.first ? da : derivative(state.second, cls, within, single_b_);
    if (da.too_long || db.too_long) return fail(zarn_message::intermediate_too_long);
    if (da.ambiguous || db.ambiguous)
      return fail(zarn_message::canonical_form_not_single_witness, witness(p) + cls.lowest());
    if (da.moves.empty() || db.moves.empty()) return true;

    const bool in_step = !state.diverged && state.first_pending == 0 && state.second_pending == 0;
    // A split-off character is emitted literally, so its moves copy
    // nothing and never split again.
    if (within.empty() && must_split(da, db, in_step)) {
      for (ascii_char_set rest = cls; !rest.empty();) {
        const ascii_char_set c = ascii_char_set::single(rest.lowest());
        rest = rest.minus(c);
        if (!step(p, c, cls)) return false;
      }
      return true;
    }

    distinct_moves(da, moves_a_);
    if (&da != &db) distinct_moves(db, moves_b_);
    const std::vector<const tx_move*>& moves_b = &da == &db ? moves_a_ : moves_b_;
    for (const tx_move* ma : moves_a_)
      for (const tx_move* mb : moves_b) {
        pair_state next{ma->next, mb->next, true, 0, 0};
        if (!state.diverged) {
          // In step, the outputs are compared where they lie.
          std::string_view x = ma->output;
          std::string_view y = mb->output;
          if (!in_step) {
            x_.assign(pending_texts_[state.first_pending]).append(ma->output);
            y_.assign(pending_texts_[state.second_pending]).append(mb->output);
            x = x_;
            y = y_;
          }
          const std::size_t n = std::min(x.size(), y.size());
          if (x.compare(0, n, y, 0, n) == 0) {
            next.diverged = false;
            next.first_pending = pending(x.substr(n));
            next.second_pending = pending(y.substr(n));
          }
        }
        if (next.first->id > next.second->id) {
          std::swap(next.first, next.second);
          std::swap(next.first_pending, next.second_pending);
        }
        const std::uint64_t h = next.hash();
        if (index_.find(h, [&](std::uint32_t i) { return states_[i] == next; }) != flat_index::absent) continue;
        if (static_cast<long long>(states_.size()) >= budget_) return fail(zarn_message::too_many_pair_states);
        add_state(next, p, cls.lowest());
      }
    return true;
  }

  // The moves on a split-off character are not kept: `scratch` holds them
  // for the step, which does not split again.
  const tx_derivative& derivative(tx const* term, ascii_char_set cls, ascii_char_set within, tx_derivative& scratch) {
    if (within.empty()) return factory_.derivative(term, cls);
    factory_.derivative_in(term, cls.lowest(), within, scratch);
    return scratch;
  }

  void add_state(const pair_state& s, std::size_t parent, char step) {
    index_.insert(s.hash(), static_cast<std::uint32_t>(states_.size()));
    states_.push_back(s);
    parents_.push_back(parent);
    steps_.push_back(step);
  }

  // The number of a pending output, interned on first sight.
  std::uint32_t pending(std::string_view text) {
    if (text.empty()) return 0;
    // There are seldom more than a few: a scan finds them without hashing.
    constexpr std::size_t scan_limit = 8;
    if (pending_texts_.size() <= scan_limit) {
      for (std::size_t i = 0; i < pending_texts_.size(); ++i)
        if (pending_texts_[i] == text) return static_cast<std::uint32_t>(i);
    }
    const std::uint64_t h = std::hash<std::string_view>()(text);
    if (pending_texts_.size() > scan_limit) {
      const std::uint32_t found =
          pending_index_.find(h, [&](std::uint32_t i) { return pending_texts_[i] == text; });
      if (found != flat_index::absent) return found;
    }
    const auto number = static_cast<std::uint32_t>(pending_texts_.size());
    pending_texts_.emplace_back(text);
    pending_index_.insert(h, number);
    return number;
  }

  tx_factory& factory_;
  int budget_;
  std::optional<zarn_error>& error_;
  std::vector<pair_state> states_;
  std::vector<std::size_t> parents_;
  std::vector<char> steps_;  // the character recorded for the step into each pair state
  flat_index index_;         // of states_
  std::vector<std::string> pending_texts_;
  flat_index pending_index_;  // of pending_texts_
  // Reused from step to step.
  std::vector<ascii_char_set> sets_;
  std::vector<ascii_char_set> classes_;
  tx_derivative single_a_;
  tx_derivative single_b_;
  std::vector<const tx_move*> moves_a_;
  std::vector<const tx_move*> moves_b_;
  std::string x_;
  std::string y_;
};

}  // namespace

bool w3_checker::try_check(tx const* term, tx_factory& factory, std::optional<zarn_error>& error, int budget) {
  error.reset();
  return checker(factory, budget, error).run(term);
}

bool w3_checker::try_check(const ast& tree, rx_factory& factory, std::optional<zarn_error>& error, int budget) {
  if (!ast::contains_unified(tree)) {
    error.reset();
    return true;
  }
  tx_factory terms(factory);
  return try_check(tx_converter::convert(tree, terms, factory), terms, error, budget);
}

}  // namespace velto::detail
