// The acceptor graph, the viable prefix and unifies_text against the slow
// reference on generated patterns: the graph must be the minimal automaton
// of the accepted texts, numbered breadth first, with maximal runs; the
// viable prefix the longest beginning of the text that some accepted text
// shares.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <velto/zarn.hpp>

#include "support/near_misses.hpp"
#include "support/pattern_printer.hpp"
#include "support/random_ast.hpp"
#include "support/reference_language.hpp"

namespace velto::detail {
namespace {

constexpr std::size_t relation_cap = 300;

// The texts accepted from each state, built from the graph alone; states
// are numbered so that only acyclic graphs finish, as they must.
std::vector<std::set<std::string>> languages_of(const acceptor_graph& graph) {
  std::vector<std::set<std::string>> languages(graph.states.size());
  std::vector<int> done(graph.states.size(), 0);
  std::vector<std::size_t> order;
  // Depth first, so that every target is finished before its sources.
  const auto visit = [&](const auto& self, std::size_t s) -> void {
    ASSERT_NE(done[s], 1) << "a cycle through state " << s;
    if (done[s] == 2) return;
    done[s] = 1;
    for (const acceptor_arc& arc : graph.arcs)
      if (arc.from == s) self(self, arc.to);
    done[s] = 2;
    order.push_back(s);
  };
  visit(visit, graph.start);
  for (const std::size_t s : order) {
    if (graph.states[s].accepting) languages[s].insert("");
    for (const acceptor_arc& arc : graph.arcs) {
      if (arc.from != s) continue;
      for (const character_run& run : arc.runs)
        for (int c = run.first; c <= run.last; ++c)
          for (const std::string& rest : languages[arc.to]) languages[s].insert(static_cast<char>(c) + rest);
    }
  }
  return languages;
}

// The first disagreement of the graph with the accepted texts, or empty.
std::string graph_problem(const acceptor_graph& graph, const std::set<std::string>& accepted) {
  if (graph.start != 0) return "the start is not state 0";
  for (std::size_t i = 0; i < graph.arcs.size(); ++i) {
    const acceptor_arc& arc = graph.arcs[i];
    if (arc.from >= graph.states.size() || arc.to >= graph.states.size()) return "an arc leaves the states";
    if (arc.runs.empty()) return "an arc without characters";
    for (std::size_t r = 0; r < arc.runs.size(); ++r) {
      if (arc.runs[r].first > arc.runs[r].last || arc.runs[r].first < 0x20) return "a bad run";
      if (r > 0 && arc.runs[r].first <= arc.runs[r - 1].last + 1) return "runs not maximal and ascending";
    }
    if (i > 0) {
      const acceptor_arc& before = graph.arcs[i - 1];
      if (before.from > arc.from || (before.from == arc.from && before.runs[0].first >= arc.runs[0].first))
        return "arcs out of order";
    }
  }
  // Deterministic, one arc per pair of states.
  std::map<std::size_t, std::set<int>> leaving;
  std::set<std::pair<std::size_t, std::size_t>> ends;
  for (const acceptor_arc& arc : graph.arcs) {
    if (!ends.insert({arc.from, arc.to}).second) return "two arcs between the same states";
    for (const character_run& run : arc.runs)
      for (int c = run.first; c <= run.last; ++c)
        if (!leaving[arc.from].insert(c).second) return "a character leaves a state twice";
  }
  // Breadth-first numbering: a walk that takes the arcs in order finds the
  // states in the order of their numbers.
  std::vector<std::size_t> found{graph.start};
  std::set<std::size_t> seen{graph.start};
  for (std::size_t k = 0; k < found.size(); ++k)
    for (const acceptor_arc& arc : graph.arcs)
      if (arc.from == found[k] && seen.insert(arc.to).second) found.push_back(arc.to);
  for (std::size_t k = 0; k < found.size(); ++k)
    if (found[k] != k) return "not numbered breadth first";
  if (found.size() != graph.states.size()) return "a state that cannot be reached";

  const std::vector<std::set<std::string>> languages = languages_of(graph);
  if (languages[graph.start] != accepted) return "the graph accepts other texts";
  // Minimal: every state accepts something, and no two states the same.
  std::set<std::set<std::string>> distinct;
  for (std::size_t s = 0; s < languages.size(); ++s) {
    if (languages[s].empty()) return "state " + std::to_string(s) + " accepts nothing";
    if (graph.states[s].accepting != (languages[s].count("") == 1)) return "a wrong accepting flag";
    if (!distinct.insert(languages[s]).second) return "two states accept the same texts";
  }
  return {};
}

std::size_t expected_viable(const std::string& text, const std::set<std::string>& accepted) {
  std::size_t best = 0;
  for (const std::string& a : accepted) {
    const auto stop = std::mismatch(text.begin(), text.end(), a.begin(), a.end()).first;
    best = std::max(best, static_cast<std::size_t>(stop - text.begin()));
  }
  return best;
}

TEST(AcceptorGraph, GeneratedPatternsAgreeWithTheReference) {
  int checked = 0;
  for (const bool unified : {false, true}) {
    random_ast generator(unified ? 77 : 78, {unified, 4, relation_cap});
    for (int i = 0; i < 300; ++i) {
      const ast_ptr tree = generator.next();
      const auto language = reference_language::expand(*tree, relation_cap);
      if (!language || language->ambiguous()) continue;
      const std::string pattern = print_pattern(*tree);
      const auto z = zarn::try_parse(pattern);
      if (!z) continue;
      SCOPED_TRACE(pattern);
      ++checked;
      const std::set<std::string>& accepted = language->accepted();
      EXPECT_EQ(graph_problem(z->acceptor(), accepted), "");

      bool differs = false;
      for (const auto& [text, canonical] : language->relation()) differs = differs || text != canonical;
      EXPECT_TRUE(z->unifies_text() || !differs);

      for (const std::string& text : near_misses(accepted, 30)) {
        ASSERT_EQ(z->viable_prefix_length(text), expected_viable(text, accepted)) << "'" << text << "'";
      }
    }
  }
  EXPECT_GT(checked, 400);
}

TEST(AcceptorGraph, UnificationIsToldByThePattern) {
  const std::pair<const char*, bool> cases[] = {
      {"()", false}, {"#[0-99]", false}, {"[ab]c?", false}, {"a!a", true},
      {"#[0!0!1-100]", true}, {"\\s!?x", true}, {"\\Cab", true}, {"[ab]!a", true},
  };
  for (const auto& [pattern, unifies] : cases) EXPECT_EQ(zarn::parse(pattern).unifies_text(), unifies) << pattern;
}

}  // namespace
}  // namespace velto::detail
