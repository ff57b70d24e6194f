// The comparison of values through canonicalisation: a breadth-first walk
// over agreement states, each recorded with the rank difference at its
// first arrival, its parent and the character of the step into it.
//
// Each side gets its own pair of term factories, so the comparison shares
// nothing with the compilations beyond reading their trees and maps.
// Classes move as a whole unless an output copies the character read; then
// they are split into single characters, whose moves emit the character
// itself.
#include "relations/value_agreement.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "acceptor/rx_factory.hpp"
#include "acceptor/state_map_builder.hpp"
#include "canonical/tx.hpp"
#include "canonical/tx_converter.hpp"
#include "canonical/tx_factory.hpp"
#include "relations/rank_agreement.hpp"

namespace velto::detail {

namespace {

// One pattern's transducer term in factories of its own.
struct side {
  const compilation& compiled;
  rx_factory subjects;
  tx_factory terms{subjects};
  tx const* start;

  explicit side(const compilation& c) : compiled(c), start(tx_converter::convert(*c.tree, terms, subjects)) {}
};

struct agreement_state {
  tx const* left;
  tx const* right;
  const state* left_canonical;
  const state* right_canonical;
  rank_offset offset;  // at the first arrival
  std::size_t parent;
  char step;  // the character read from the parent
};

struct agreement_key {
  int left;
  int right;
  int left_canonical;
  int right_canonical;
  bool operator==(const agreement_key& o) const noexcept {
    return left == o.left && right == o.right && left_canonical == o.left_canonical &&
           right_canonical == o.right_canonical;
  }
};

struct agreement_key_hash {
  std::size_t operator()(const agreement_key& k) const noexcept {
    std::size_t h = static_cast<std::size_t>(k.left);
    h = h * 1000003 + static_cast<std::size_t>(k.right);
    h = h * 1000003 + static_cast<std::size_t>(k.left_canonical);
    return h * 1000003 + static_cast<std::size_t>(k.right_canonical);
  }
};

// A later arrival at state `reached` from state `from` by `step`, with a
// different offset than the first.
struct arrival_conflict {
  std::size_t reached;
  std::size_t from;
  char step;
};

struct walked_output {
  std::uint64_t contribution;
  const state* reached;
};

[[noreturn]] void internal_fault(const char* what) { throw std::logic_error(what); }

// Ranks an output from a canonical state: the sum of the contributions of
// its characters and the state it leads to.
walked_output walk_output(const std::string& output, const state* from) {
  walked_output result{0, from};
  for (const char c : output) {
    if (c == copy_marker) internal_fault("An undecided copy reached the walk.");
    const transition* taken = nullptr;
    for (const transition& t : result.reached->transitions)
      if (t.chars.contains(c)) {
        taken = &t;
        break;
      }
    if (taken == nullptr) internal_fault("A canonical form is not accepted by its own machine.");
    result.contribution += rank_agreement::contribution(*result.reached, *taken, c);
    result.reached = taken->target;
  }
  return result;
}

bool copies(const tx_derivative& d) {
  return std::any_of(d.moves.begin(), d.moves.end(),
                     [](const tx_move& m) { return m.output.find(copy_marker) != std::string::npos; });
}

// The classes on which two terms can move, in minterm order.
std::vector<ascii_char_set> classes_of(tx const* a, tx const* b) {
  std::vector<ascii_char_set> sets = a->get_first_sets();
  const auto& more = b->get_first_sets();
  sets.insert(sets.end(), more.begin(), more.end());
  if (sets.empty()) return sets;
  return state_map_builder::minterms(sets);
}

class comparison {
 public:
  comparison(const compilation& left, const compilation& right, int budget)
      : left_(left), right_(right), budget_(budget) {}

  int run(std::optional<std::string>& witness) {
    states_.push_back({left_.start, right_.start, left_.compiled.canonical_map->start,
                       right_.compiled.canonical_map->start, rank_offset{}, no_parent, '\0'});
    index_.emplace(key_of(states_.front()), 0);
    for (std::size_t next = 0; next < states_.size(); ++next) {
      const int ended = end_of_text(next);
      if (ended == 1) {
        witness = witness_of(next);
        return 1;
      }
      if (ended == 2) return 2;
      for (const ascii_char_set cls : classes_of(states_[next].left, states_[next].right))
        if (!step(next, cls)) return 2;
    }
    return examine_conflicts(witness);
  }

 private:
  static constexpr std::size_t no_parent = static_cast<std::size_t>(-1);

  static agreement_key key_of(const agreement_state& s) noexcept {
    return {s.left->id, s.right->id, s.left_canonical->index, s.right_canonical->index};
  }

  std::string witness_of(std::size_t i) const {
    std::string text;
    for (; states_[i].parent != no_parent; i = states_[i].parent) text.push_back(states_[i].step);
    std::reverse(text.begin(), text.end());
    return text;
  }

  // 0: nothing wrong here; 1: the text read so far has two values; 2: an
  // end-of-text output is too long to rank.
  int end_of_text(std::size_t i) const {
    const agreement_state& e = states_[i];
    if (!e.left->nullable || !e.right->nullable) return 0;
    const eot& a = e.left->get_eot();
    const eot& b = e.right->get_eot();
    if (a.kind == eot_kind::too_long || b.kind == eot_kind::too_long) return 2;
    if (a.kind != eot_kind::single || b.kind != eot_kind::single)
      internal_fault("A compiled zarn emits more than one thing at end of text.");
    const walked_output wa = walk_output(a.text, e.left_canonical);
    const walked_output wb = walk_output(b.text, e.right_canonical);
    if (!wa.reached->accepting() || !wb.reached->accepting())
      internal_fault("A canonical form is not accepted by its own machine.");
    return e.offset.shifted(wa.contribution, wb.contribution).zero() ? 0 : 1;
  }

  // False when the step cannot be taken within the limits.
  bool step(std::size_t i, ascii_char_set cls) {
    const agreement_state e = states_[i];
    const tx_derivative& da = left_.terms.derivative(e.left, cls);
    const tx_derivative& db = right_.terms.derivative(e.right, cls);
    if (da.too_long || db.too_long) return false;
    if (da.ambiguous || db.ambiguous) internal_fault("A compiled zarn skips ambiguously.");
    if (da.moves.empty() || db.moves.empty()) return true;
    if (cls.size() > 1 && (copies(da) || copies(db))) {
      for (int k = 0; k < cls.size(); ++k)
        if (!step(i, ascii_char_set::single(cls.at(k)))) return false;
      return true;
    }
    const char c = cls.lowest();
    for (const tx_move& ma : da.moves) {
      const walked_output wa = walk_output(ma.output, e.left_canonical);
      for (const tx_move& mb : db.moves) {
        const walked_output wb = walk_output(mb.output, e.right_canonical);
        agreement_state next{ma.next, mb.next, wa.reached, wb.reached,
                             e.offset.shifted(wa.contribution, wb.contribution), i, c};
        const agreement_key key = key_of(next);
        const auto found = index_.find(key);
        if (found != index_.end()) {
          if (states_[found->second].offset != next.offset) conflicts_.push_back({found->second, i, c});
          continue;
        }
        if (states_.size() >= static_cast<std::size_t>(budget_ < 0 ? 0 : budget_)) return false;
        index_.emplace(key, states_.size());
        states_.push_back(next);
      }
    }
    return true;
  }

  // A text both terms can read to the end, the lowest such by the order of
  // classes and moves; memoised per pair of terms. Terms describe finite
  // languages, so the recursion is as deep as the longest such text.
  std::optional<std::string> common_continuation(tx const* a, tx const* b) {
    const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a->id)) << 32) |
                              static_cast<std::uint32_t>(b->id);
    const auto found = continuations_.find(key);
    if (found != continuations_.end()) return found->second;
    std::optional<std::string> result;
    if (a->nullable && b->nullable) {
      result = std::string();
    } else {
      for (const ascii_char_set cls : classes_of(a, b)) {
        const tx_derivative& da = left_.terms.derivative(a, cls);
        const tx_derivative& db = right_.terms.derivative(b, cls);
        for (const tx_move& ma : da.moves) {
          for (const tx_move& mb : db.moves) {
            if (auto rest = common_continuation(ma.next, mb.next)) {
              result = std::string(1, cls.lowest()) + *rest;
              break;
            }
          }
          if (result) break;
        }
        if (result) break;
      }
    }
    continuations_.emplace(key, result);
    return result;
  }

  int examine_conflicts(std::optional<std::string>& witness) {
    for (const arrival_conflict& conflict : conflicts_) {
      const agreement_state& reached = states_[conflict.reached];
      const std::optional<std::string> rest = common_continuation(reached.left, reached.right);
      if (!rest) continue;
      std::string first = witness_of(conflict.reached) + *rest;
      std::string second = witness_of(conflict.from) + conflict.step + *rest;
      if (second.size() < first.size()) std::swap(first, second);
      if (encodes_differently(first)) {
        witness = std::move(first);
      } else if (encodes_differently(second)) {
        witness = std::move(second);
      } else {
        internal_fault("Two arrivals differed and neither is a witness.");
      }
      return 1;
    }
    return 0;
  }

  bool encodes_differently(const std::string& text) const {
    return left_.compiled.encode(text) != right_.compiled.encode(text);
  }

  side left_;
  side right_;
  int budget_;
  std::vector<agreement_state> states_;  // in order of creation, which is the order of exploration
  std::unordered_map<agreement_key, std::size_t, agreement_key_hash> index_;
  std::vector<arrival_conflict> conflicts_;
  std::unordered_map<std::uint64_t, std::optional<std::string>> continuations_;
};

}  // namespace

int value_agreement::compare(const compilation& left, const compilation& right, std::optional<std::string>& witness,
                             int budget) {
  witness.reset();
  return comparison(left, right, budget).run(witness);
}

}  // namespace velto::detail
