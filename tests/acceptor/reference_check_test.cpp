// The state maps and the codec against the reference model on many
// generated trees: acceptance, counts, every value both ways, and refusal of
// near misses; plus the structural invariants every map must keep.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "acceptor/codec.hpp"
#include "support/near_misses.hpp"
#include "support/pattern_printer.hpp"
#include "support/random_ast.hpp"
#include "support/reference_language.hpp"
#include "trees.hpp"

namespace velto::detail {
namespace {

// Two states get the same string exactly when their transition lists are equal, so the result can
// serve as a set key below. The separators keep neighbouring numbers apart: without them low 1,
// high 23 and low 12, high 3 would both read 123.
std::string transitions_text(const state& s) {
  std::string out;
  for (const transition& t : s.transitions)
    out += std::to_string(t.chars.low) + "/" + std::to_string(t.chars.high) + ">" + std::to_string(t.target->index) + " ";
  return out;
}

// The ASSERT lines leave only this helper, not the test that calls it, so the caller has to look
// for a fatal failure itself.
void expect_invariants(const state_map& map) {
  ASSERT_FALSE(map.states.empty());
  const state& final_state = *map.states[0];
  EXPECT_EQ(final_state.index, 0);
  EXPECT_TRUE(final_state.transitions.empty());
  EXPECT_EQ(final_state.count, 1u);
  ASSERT_NE(map.start, nullptr);
  // Even a map for nothing but the empty text has a start of its own, whose end transition leads
  // to the final state.
  EXPECT_NE(map.start, &final_state);
  EXPECT_EQ(map.start, map.states[static_cast<std::size_t>(map.start->index)].get());
  EXPECT_FALSE(map.overflow);

  std::set<std::string> lists;
  for (std::size_t i = 1; i < map.states.size(); ++i) {
    const state& s = *map.states[i];
    SCOPED_TRACE("state " + std::to_string(i));
    EXPECT_EQ(s.index, static_cast<int>(i));
    // Only the final state may lack transitions; any other state without them would be a dead end
    // with a count of 0.
    ASSERT_FALSE(s.transitions.empty());
    EXPECT_TRUE(lists.insert(transitions_text(s)).second) << "two states with one transition list";
    std::set<const state*> targets;
    ascii_char_set seen;
    std::uint64_t count = 0;
    for (std::size_t k = 0; k < s.transitions.size(); ++k) {
      const transition& t = s.transitions[k];
      ASSERT_NE(t.target, nullptr);
      // Strictly falling indices rule out cycles, and they let counts be summed from low to high
      // and reachability be followed from high to low.
      ASSERT_LT(t.target->index, s.index) << "targets come first";
      EXPECT_EQ(t.target, map.states[static_cast<std::size_t>(t.target->index)].get());
      if (t.chars.empty()) {
        EXPECT_EQ(k, 0u) << "the end transition is first";
        EXPECT_EQ(t.target, &final_state);
      } else {
        EXPECT_NE(t.target, &final_state);
        EXPECT_TRUE(targets.insert(t.target).second) << "classes with one target are joined";
        EXPECT_FALSE(seen.intersects(t.chars)) << "sets are disjoint";
        seen = seen.union_with(t.chars);
      }
      if (k > 0) {
        EXPECT_TRUE(s.transitions[k - 1].chars < t.chars) << "sets are ordered";
      }
      // A state's count is the number of texts readable from it. The end transition has an empty
      // set but stands for one text, hence the 1. For a[bc]?, the state after the a has 1 * 1 for
      // the end plus 2 * 1 for b and c, which makes 3.
      count += (t.chars.empty() ? 1 : static_cast<std::uint64_t>(t.chars.size())) * t.target->count;
    }
    EXPECT_EQ(s.count, count);
  }

  // Every state is reached from the start.
  std::vector<bool> reached(map.states.size(), false);
  reached[static_cast<std::size_t>(map.start->index)] = true;
  // One descending pass is enough: transitions lead to lower indices, so a state is marked before
  // its turn comes. The test decrements i after comparing it, so index 0 is visited and the
  // unsigned counter does not wrap in the body.
  for (std::size_t i = map.states.size(); i-- > 0;) {
    if (!reached[i]) continue;
    for (const transition& t : map.states[i]->transitions) reached[static_cast<std::size_t>(t.target->index)] = true;
  }
  for (std::size_t i = 0; i < reached.size(); ++i) EXPECT_TRUE(reached[i]) << "state " << i << " is unreachable";
}

// The texts to try on a map: its language, and near misses of a sample of
// it (prefixes, deletions, insertions and replacements, including bytes at
// or above 0x80), and the texts of another language.
std::set<std::string> probes_for(const std::set<std::string>& language, const std::set<std::string>& other,
                                 random_ast& random) {
  static const std::string edits = std::string("aAbB09x -!") + "\x80\xC3\xFF";
  std::set<std::string> out(language.begin(), language.end());
  out.insert(other.begin(), other.end());
  out.insert("");
  out.insert("\x80");
  std::vector<std::string> sample(language.begin(), language.end());
  // Up to eight draws, in which a text may come up twice; an empty language makes none. They use
  // the generator that also makes the trees, so changing their number can change the trees that
  // follow.
  for (std::size_t n = 0; n < 8 && n < language.size(); ++n) {
    insert_single_edits(out, sample[random.below(sample.size())], edits);
  }
  return out;
}

// Walks the values from 1 to the size of the language, so decode has to give the reference's text
// for each and encode has to lead back to the same value.
void expect_matches_reference(const state_map& map, const std::set<std::string>& language,
                              const std::set<std::string>& probes) {
  const reference_ranking ranking(language);
  ASSERT_EQ(map.start->count, ranking.size());
  // The extra state is the final one, which stands for no residual. The text ab has the residuals
  // ab, b and the empty text, so its map has 3 + 1 = 4 states.
  EXPECT_EQ(map.states.size(), ranking.residual_count() + 1) << "the map is minimal";
  // The decode call passes no size, so the buffer has to be large enough for the longest text of
  // the map.
  char buffer[2000];
  for (std::uint64_t v = 1; v <= ranking.size(); ++v) {
    const int n = codec::decode(map, v, buffer);
    // Must stop here on failure: -1 cast to size_t would become a huge length for the string
    // below.
    ASSERT_GE(n, 0) << v;
    const std::string text(buffer, static_cast<std::size_t>(n));
    ASSERT_EQ(text, *ranking.unrank(v)) << "value " << v;
    EXPECT_EQ(codec::encode(map, text), v);
  }
  // Values start at 1, so 0 is as much out of range as the size plus one.
  EXPECT_EQ(codec::decode(map, 0, buffer), -1);
  EXPECT_EQ(codec::decode(map, ranking.size() + 1, buffer), -1);
  for (const std::string& p : probes) {
    EXPECT_EQ(map.accepts(p), language.count(p) == 1) << ::testing::PrintToString(p);
    EXPECT_EQ(codec::encode(map, p), ranking.rank(p)) << ::testing::PrintToString(p);
  }
}

// Builds both maps of each tree in one factory, canonical first, as a
// compilation does, and compares each with its reference language.
void check_generated(std::uint64_t seed, random_ast_options options, int trees) {
  random_ast random(seed, options);
  // Texts accepted by the preceding tree, used as foreign probes; empty for the first tree.
  std::set<std::string> previous;
  for (int i = 0; i < trees; ++i) {
    const ast_ptr tree = random.next();
    SCOPED_TRACE("tree " + std::to_string(i) + ": " + print_pattern(*tree));
    const auto language = reference_language::expand(*tree, options.max_texts);
    ASSERT_TRUE(language);
    rx_factory factory;
    std::optional<zarn_error> error;
    std::unique_ptr<state_map> canonical;
    std::unique_ptr<state_map> accepted;
    // Both maps come from one factory, so the second conversion meets the terms, and the ids, that
    // the first has left there.
    ASSERT_TRUE(state_map_builder::try_build(rx_converter::convert(*tree, factory, true), factory, canonical, error,
                                             state_budget));
    ASSERT_TRUE(state_map_builder::try_build(rx_converter::convert(*tree, factory, false), factory, accepted, error,
                                             state_budget));
    expect_invariants(*canonical);
    expect_invariants(*accepted);
    expect_matches_reference(*canonical, language->canonical(), probes_for(language->canonical(), previous, random));
    expect_matches_reference(*accepted, language->accepted(), probes_for(language->accepted(), language->canonical(), random));
    // Without this check a fatal failure in a helper would end only that helper, and the loop
    // would go on to the remaining trees.
    if (::testing::Test::HasFatalFailure()) return;
    previous = language->accepted();
  }
}

// The fixed seed makes a tree number from the trace name the same tree on the next run.
TEST(ReferenceCheck, PlainTrees) { check_generated(20240611, {false, 3, 400}, 1000); }

TEST(ReferenceCheck, UnifyingTrees) { check_generated(77, {true, 3, 400}, 1000); }

// Larger languages cost more per tree, since both maps are checked on every value, and this run
// makes 150 trees instead of 1000.
TEST(ReferenceCheck, DeeperTrees) { check_generated(5, {true, 5, 2000}, 150); }

}  // namespace
}  // namespace velto::detail
