// Shared helpers of the canonicalisation tests: running a tree through the
// check and the builder, and the structural invariants every merged machine
// must satisfy.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "acceptor/rx_factory.hpp"
#include "canonical/tx_converter.hpp"
#include "canonical/tx_factory.hpp"
#include "canonical/tx_machine.hpp"
#include "canonical/tx_machine_builder.hpp"
#include "canonical/tx_reference.hpp"
#include "canonical/w3_checker.hpp"
#include "foundation/diagnostics.hpp"

namespace velto::detail::testing {

// The outcome of the check and, when it passes, of the builder for one tree.
struct canonicaliser {
  std::optional<zarn_error> check_error;
  std::optional<zarn_error> build_error;
  std::unique_ptr<tx_machine> machine;

  // The canonical form, or nothing when the machine refuses the text.
  std::optional<std::string> canonical_form(std::string_view text) const {
    char buffer[tx_machine::buffer_size];
    const int n = machine->canonicalise(text, buffer);
    if (n < 0) return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(n));
  }
};

// Converts, checks and (if the check passes, or always with `build_anyway`)
// builds, as the compiler would, with one factory pair.
// With `before`, that tree is converted first, so that the terms of `tree`
// get other ids.
inline canonicaliser canonicalise_tree(const ast& tree, int budget = state_budget, bool build_anyway = false,
                                       const ast* before = nullptr) {
  canonicaliser result;
  rx_factory subjects;
  tx_factory terms(subjects);
  if (before != nullptr) tx_converter::convert(*before, terms, subjects);
  tx const* term = tx_converter::convert(tree, terms, subjects);
  if (!w3_checker::try_check(term, terms, result.check_error, budget) && !build_anyway) return result;
  tx_machine_builder::try_build(term, terms, result.machine, result.build_error, budget);
  return result;
}

// Whether two machines are the same state for state: ids, end outputs,
// transitions (classes, outputs, target ids), start and depth.
inline bool same_machine(const tx_machine& a, const tx_machine& b) {
  if (a.states.size() != b.states.size() || a.depth != b.depth || a.start->id != b.start->id) return false;
  for (std::size_t i = 0; i < a.states.size(); ++i) {
    const tx_state& x = *a.states[i];
    const tx_state& y = *b.states[i];
    if (x.end_output != y.end_output || x.transitions.size() != y.transitions.size()) return false;
    for (std::size_t k = 0; k < x.transitions.size(); ++k)
      if (x.transitions[k].chars != y.transitions[k].chars || x.transitions[k].output != y.transitions[k].output ||
          x.transitions[k].target->id != y.transitions[k].target->id)
        return false;
  }
  return true;
}

// Shortest number of characters read before reaching each state.
inline std::vector<std::size_t> distances(const tx_machine& m) {
  std::vector<std::size_t> d(m.states.size(), static_cast<std::size_t>(-1));
  d[m.start->id] = 0;
  // Targets have smaller ids, so descending id order visits sources first.
  for (std::size_t i = m.states.size(); i-- > 0;) {
    if (d[i] == static_cast<std::size_t>(-1)) continue;
    for (const tx_transition& t : m.states[i]->transitions) d[t.target->id] = std::min(d[t.target->id], d[i] + 1);
  }
  return d;
}

// Ages of the references in an output (age 0 is the character just read).
inline std::vector<int> reference_ages(const std::string& output) {
  std::vector<int> ages;
  for (std::size_t i = 0; i < output.size(); i += tx_reference::unit_length(output, i))
    if (output[i] == '\xFF') ages.push_back(static_cast<signed char>(output[i + 1]) - 33);
  return ages;
}

// The invariants of a merged machine: ids match positions, targets have
// smaller ids, states are pairwise different, no two transitions of a state
// share output and target, classes are disjoint, non-empty and sorted, and
// references reach neither beyond `depth` - 1 nor before the first
// character read.
inline void expect_merged_invariants(const tx_machine& m) {
  ASSERT_NE(m.start, nullptr);
  const auto reach = distances(m);
  for (std::size_t i = 0; i < m.states.size(); ++i) {
    const tx_state& s = *m.states[i];
    ASSERT_EQ(s.id, i);
    EXPECT_NE(reach[i], static_cast<std::size_t>(-1)) << "state " << i << " is unreachable";
    ascii_char_set seen;
    for (std::size_t k = 0; k < s.transitions.size(); ++k) {
      const tx_transition& t = s.transitions[k];
      EXPECT_LT(t.target->id, s.id) << "state " << i;
      EXPECT_EQ(m.states[t.target->id].get(), t.target);
      EXPECT_FALSE(t.chars.empty());
      EXPECT_FALSE(t.chars.intersects(seen)) << "state " << i;
      seen = seen.union_with(t.chars);
      if (k > 0) {
        EXPECT_LT(s.transitions[k - 1].chars.lowest(), t.chars.lowest()) << "state " << i;
      }
      for (std::size_t j = 0; j < k; ++j)
        EXPECT_FALSE(s.transitions[j].target == t.target && s.transitions[j].output == t.output) << "state " << i;
      for (int age : reference_ages(t.output)) {
        EXPECT_GE(age, 0);
        EXPECT_LT(age, m.depth);
        EXPECT_LE(static_cast<std::size_t>(age), reach[i]) << "state " << i << " refers to an unread character";
      }
    }
    if (s.end_output) {
      for (int age : reference_ages(*s.end_output)) {
        EXPECT_GE(age, 0);
        EXPECT_LT(age, m.depth);
        EXPECT_LT(static_cast<std::size_t>(age), reach[i]) << "state " << i << " refers to an unread character";
      }
    }
    for (std::size_t j = 0; j < i; ++j) {
      const tx_state& o = *m.states[j];
      if (o.end_output != s.end_output || o.transitions.size() != s.transitions.size()) continue;
      bool same = true;
      for (std::size_t k = 0; k < s.transitions.size() && same; ++k)
        same = o.transitions[k].chars == s.transitions[k].chars && o.transitions[k].output == s.transitions[k].output &&
               o.transitions[k].target == s.transitions[k].target;
      EXPECT_FALSE(same) << "states " << j << " and " << i << " are equal";
    }
  }
}

}  // namespace velto::detail::testing
