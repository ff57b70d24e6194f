// Comparing the rankings of two state maps by one walk over pairs of
// states, each pair recorded with the offset at its first arrival.
//
// Every pair reachable from a recorded pair is recorded too (unless the
// walk runs out of budget), so whether a conflict can still reach a string
// both maps accept is answered on the recorded pairs alone.
#include "relations/rank_agreement.hpp"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velto::detail {

namespace {

struct pair_record {
  const state* left;
  const state* right;
  rank_offset offset;
};

// Calls visit(c) for every character of the set, ascending.
template <typename Visit>
void for_each_character(ascii_char_set set, Visit visit) {
  for (std::uint64_t word = set.low; word != 0; word &= word - 1) visit(static_cast<char>(__builtin_ctzll(word)));
  for (std::uint64_t word = set.high; word != 0; word &= word - 1)
    visit(static_cast<char>(64 + __builtin_ctzll(word)));
}

// The contribution of every transition before t.
std::uint64_t contribution_before(const state& s, const transition& t) noexcept {
  std::uint64_t sum = 0;
  for (const transition& earlier : s.transitions) {
    if (&earlier == &t) break;
    sum += (earlier.chars.empty() ? 1 : static_cast<std::uint64_t>(earlier.chars.size())) * earlier.target->count;
  }
  return sum;
}

class walk {
 public:
  walk(const state_map& left, const state_map& right, int budget)
      : right_states_(right.states.size()), budget_(budget) {
    pending_.push_back({left.start, right.start, rank_offset{}});
  }

  // False when the budget ran out.
  bool run() {
    while (!pending_.empty()) {
      const pair_record p = pending_.back();
      pending_.pop_back();
      const std::uint64_t key = key_of(p.left, p.right);
      const auto found = index_.find(key);
      if (found != index_.end()) {
        if (records_[found->second].offset != p.offset) conflicts_.push_back(found->second);
        continue;
      }
      if (records_.size() >= static_cast<std::size_t>(budget_ < 0 ? 0 : budget_)) return false;
      index_.emplace(key, records_.size());
      records_.push_back(p);
      if (p.left->accepting() && p.right->accepting() && !p.offset.zero()) conflicts_.push_back(records_.size() - 1);
      push_successors(p);
    }
    return true;
  }

  bool some_conflict_reaches_a_shared_string() {
    reaches_.assign(records_.size(), unknown);
    for (const std::size_t i : conflicts_)
      if (reaches_shared_string(i)) return true;
    return false;
  }

 private:
  enum reach : unsigned char { unknown, yes, no };

  std::uint64_t key_of(const state* l, const state* r) const noexcept {
    return static_cast<std::uint64_t>(l->index) * right_states_ + static_cast<std::uint64_t>(r->index);
  }

  // Successors go on the stack in reverse, so they are taken in order.
  void push_successors(const pair_record& p) {
    const std::size_t first = pending_.size();
    for (const transition& tl : p.left->transitions) {
      if (tl.chars.empty()) continue;
      const std::uint64_t before_l = contribution_before(*p.left, tl);
      for (const transition& tr : p.right->transitions) {
        const ascii_char_set shared = tl.chars.intersect(tr.chars);
        if (shared.empty()) continue;
        const std::uint64_t before_r = contribution_before(*p.right, tr);
        for_each_character(shared, [&](char c) {
          const std::uint64_t plus = before_l + static_cast<std::uint64_t>(tl.chars.count_below(c)) * tl.target->count;
          const std::uint64_t minus = before_r + static_cast<std::uint64_t>(tr.chars.count_below(c)) * tr.target->count;
          pending_.push_back({tl.target, tr.target, p.offset.shifted(plus, minus)});
        });
      }
    }
    std::reverse(pending_.begin() + static_cast<std::ptrdiff_t>(first), pending_.end());
  }

  // Successors of a recorded pair are recorded, and the maps are acyclic,
  // so the recursion is as deep as the longest shared text.
  bool reaches_shared_string(std::size_t i) {
    if (reaches_[i] != unknown) return reaches_[i] == yes;
    const pair_record& p = records_[i];
    bool found = p.left->accepting() && p.right->accepting();
    for (const transition& tl : p.left->transitions) {
      if (found) break;
      if (tl.chars.empty()) continue;
      for (const transition& tr : p.right->transitions) {
        if (!tl.chars.intersects(tr.chars)) continue;
        if (reaches_shared_string(index_.at(key_of(tl.target, tr.target)))) {
          found = true;
          break;
        }
      }
    }
    reaches_[i] = found ? yes : no;
    return found;
  }

  std::uint64_t right_states_;
  int budget_;
  std::vector<pair_record> pending_;
  std::vector<pair_record> records_;
  std::unordered_map<std::uint64_t, std::size_t> index_;
  std::vector<std::size_t> conflicts_;  // indices into records_, in order of discovery
  std::vector<reach> reaches_;
};

}  // namespace

rank_offset rank_offset::shifted(std::uint64_t plus, std::uint64_t minus) const noexcept {
  // The sum fits in 128 bits with room to spare; the result of any walk
  // over maps without overflow fits in a sign and 64 bits.
  __extension__ using wide = __int128;
  wide value = negative ? -static_cast<wide>(magnitude) : static_cast<wide>(magnitude);
  value += static_cast<wide>(plus);
  value -= static_cast<wide>(minus);
  rank_offset result;
  result.negative = value < 0;
  result.magnitude = static_cast<std::uint64_t>(value < 0 ? -value : value);
  return result;
}

std::uint64_t rank_agreement::contribution(const state& s, const transition& t, char c) noexcept {
  const std::uint64_t below = t.chars.empty() ? 0 : static_cast<std::uint64_t>(t.chars.count_below(c));
  return contribution_before(s, t) + below * t.target->count;
}

int rank_agreement::compare(const state_map& left, const state_map& right, int budget) {
  if (left.overflow || right.overflow) return 2;
  walk w(left, right, budget);
  if (!w.run()) return 2;
  return w.some_conflict_reaches_a_shared_string() ? 1 : 0;
}

}  // namespace velto::detail
