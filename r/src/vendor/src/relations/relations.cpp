// Relations between compiled patterns: the language comparison, the first
// divergent value and the comparison of encodings built on them.
//
// Both walks visit each pair of states (by their two indices) at most once,
// so they cost at most the product of the two state counts.
#include "relations/relations.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "relations/rank_agreement.hpp"
#include "relations/value_agreement.hpp"

namespace velto::detail {

namespace {

std::uint64_t pair_key(const state* l, const state* r, std::size_t right_states) noexcept {
  return static_cast<std::uint64_t>(l->index) * right_states + static_cast<std::uint64_t>(r->index);
}

ascii_char_set all_characters(const state& s) noexcept {
  ascii_char_set all;
  for (const transition& t : s.transitions) all = all.union_with(t.chars);
  return all;
}

// The members of the set above c.
ascii_char_set members_above(ascii_char_set set, char c) noexcept {
  const auto u = static_cast<unsigned>(static_cast<unsigned char>(c));
  const auto up_to = [](unsigned bit) { return bit >= 63 ? ~std::uint64_t{0} : (std::uint64_t{2} << bit) - 1; };
  if (u < 64) return {set.low & ~up_to(u), set.high};
  return {0, set.high & ~up_to(u - 64)};
}

// The branches of a state in rank order: the end branch when it accepts
// (the final state, without transitions, accepts too), then one per
// character of each character transition, characters ascending.
class branch_cursor {
 public:
  explicit branch_cursor(const state& s) : s_(s) {
    if (s.accepting()) {
      at_end_ = true;
      transition_ = s.transitions.empty() ? 0 : 1;
    } else {
      settle();
    }
  }

  bool done() const noexcept { return !at_end_ && transition_ >= s_.transitions.size(); }
  bool end_branch() const noexcept { return at_end_; }
  char character() const noexcept { return character_; }
  const state& target() const noexcept { return *s_.transitions[transition_].target; }

  void advance() noexcept {
    if (at_end_) {
      at_end_ = false;
      settle();
      return;
    }
    const ascii_char_set rest = members_above(s_.transitions[transition_].chars, character_);
    if (!rest.empty()) {
      character_ = rest.lowest();
      return;
    }
    ++transition_;
    settle();
  }

 private:
  // Points at the lowest character of the current transition, if any.
  void settle() noexcept {
    if (transition_ < s_.transitions.size()) character_ = s_.transitions[transition_].chars.lowest();
  }

  const state& s_;
  std::size_t transition_ = 0;
  char character_ = '\0';
  bool at_end_ = false;
};

class divergence_finder {
 public:
  explicit divergence_finder(std::size_t right_states) : right_states_(right_states) {}

  // The position (from 0) at which the ranked string lists of l and r
  // first differ among the positions both have, or nullopt. The maps are
  // acyclic, so the recursion is as deep as the longest shared text.
  std::optional<std::uint64_t> differ(const state& l, const state& r) {
    const std::uint64_t key = pair_key(&l, &r, right_states_);
    const auto found = memo_.find(key);
    if (found != memo_.end()) return found->second;
    const std::optional<std::uint64_t> result = walk(l, r);
    memo_.emplace(key, result);
    return result;
  }

 private:
  std::optional<std::uint64_t> walk(const state& l, const state& r) {
    std::uint64_t position = 0;
    branch_cursor bl(l);
    branch_cursor br(r);
    while (!bl.done() && !br.done()) {
      if (bl.end_branch() || br.end_branch()) {
        if (!(bl.end_branch() && br.end_branch())) return position;
        position += 1;
      } else {
        if (bl.character() != br.character()) return position;
        if (const auto inner = differ(bl.target(), br.target())) return position + *inner;
        const std::uint64_t left_count = bl.target().count;
        const std::uint64_t right_count = br.target().count;
        if (left_count != right_count) {
          branch_cursor& shorter = left_count < right_count ? bl : br;
          shorter.advance();
          if (shorter.done()) return std::nullopt;
          return position + std::min(left_count, right_count);
        }
        position += left_count;
      }
      bl.advance();
      br.advance();
    }
    return std::nullopt;
  }

  std::size_t right_states_;
  std::unordered_map<std::uint64_t, std::optional<std::uint64_t>> memo_;
};

}  // namespace

set_relationship relations::compare_languages(const state_map& left, const state_map& right) {
  bool left_extra = false;
  bool right_extra = false;
  const std::size_t right_states = right.states.size();
  std::unordered_set<std::uint64_t> seen;
  std::vector<std::pair<const state*, const state*>> pending{{left.start, right.start}};
  while (!pending.empty() && !(left_extra && right_extra)) {
    const auto [l, r] = pending.back();
    pending.pop_back();
    if (!seen.insert(pair_key(l, r, right_states)).second) continue;
    if (l->accepting() && !r->accepting()) left_extra = true;
    if (r->accepting() && !l->accepting()) right_extra = true;
    const ascii_char_set on_left = all_characters(*l);
    const ascii_char_set on_right = all_characters(*r);
    if (!on_left.is_subset_of(on_right)) left_extra = true;
    if (!on_right.is_subset_of(on_left)) right_extra = true;
    // Reversed onto the stack, so pairs are taken in transition order.
    const std::size_t first = pending.size();
    for (const transition& tl : l->transitions) {
      if (tl.chars.empty()) continue;
      for (const transition& tr : r->transitions)
        if (tl.chars.intersects(tr.chars)) pending.emplace_back(tl.target, tr.target);
    }
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());
  }
  if (left_extra && right_extra) return set_relationship::incomparable;
  if (left_extra) return set_relationship::superset_of;
  if (right_extra) return set_relationship::subset_of;
  return set_relationship::equal;
}

std::uint64_t relations::first_divergent_value(const state_map& left, const state_map& right) {
  divergence_finder finder(right.states.size());
  const auto position = finder.differ(*left.start, *right.start);
  return position ? *position + 1 : 0;
}

bool relations::try_compare_encodings(const compilation& left, const compilation& right,
                                      set_relationship& relationship, int budget) {
  relationship = set_relationship::incomparable;
  const set_relationship languages = compare_languages(left.accepting_map(), right.accepting_map());
  if (languages == set_relationship::incomparable) return true;
  // Every canonical text is accepted by its pattern and is its own
  // canonical form, so a shared canonical text with two ranks is a shared
  // accepted text with two values, with or without unification.
  const int ranks = rank_agreement::compare(*left.canonical_map, *right.canonical_map, budget);
  if (ranks == 1) return true;
  if (left.canonicaliser || right.canonicaliser) {
    std::optional<std::string> witness;
    const int values = value_agreement::compare(left, right, witness, budget);
    if (values == 2) return false;
    if (values == 0) relationship = languages;
    return true;
  }
  if (ranks == 2) return false;
  relationship = languages;
  return true;
}

}  // namespace velto::detail
