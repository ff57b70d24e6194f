// The canonicalising machine at run time and the merger, on machines made by
// hand: references resolved by age, refusals, and the buffer bound that holds
// even for a damaged machine.
#include "canonical/tx_machine.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "canonical/tx_machine_merger.hpp"
#include "machine_checks.hpp"
#include "hand_machine.hpp"

namespace velto::detail {
namespace {

const ascii_char_set lower = ascii_char_set::character_range('a', 'z');
const ascii_char_set digits = all_digits;

TEST(tx_machine, ReferencesCountBackFromTheCharacterJustRead) {
  // [a-z] then [a-z]: the second step writes both letters, newest first; the
  // end output repeats the last one.
  hand_machine h;
  tx_state* end = h.add("\xFF!");
  tx_state* middle = h.add();
  h.link(middle, lower, "\xFF!-\xFF\"", end);
  tx_state* start = h.add();
  h.link(start, lower, "", middle);
  h.m.depth = 2;
  EXPECT_EQ(h.run("xy"), "y-xy");
  EXPECT_EQ(h.run("x"), std::nullopt);     // no end output
  EXPECT_EQ(h.run(""), std::nullopt);
  EXPECT_EQ(h.run("xyz"), std::nullopt);   // no transition
  EXPECT_EQ(h.run("x1"), std::nullopt);
  EXPECT_EQ(h.run("x\xE9"), std::nullopt);  // bytes from 0x80 are never in a class
  EXPECT_EQ(h.run("\x80y"), std::nullopt);
}

TEST(tx_machine, TheFirstMatchingTransitionIsTaken) {
  hand_machine h;
  tx_state* end = h.add("");
  tx_state* start = h.add("empty");
  h.link(start, ascii_char_set::single('a'), "A", end);
  h.link(start, lower, "\xFF!", end);
  EXPECT_EQ(h.run("a"), "A");
  EXPECT_EQ(h.run("b"), "b");
  EXPECT_EQ(h.run(""), "empty");
}

TEST(tx_machine, DamagedMachinesOnlyRefuse) {
  struct row {
    const char* what;
    std::string transition_output;
    std::string end_output;
    const char* text;
  };
  const row rows[] = {
      {"reference before the text", "\xFF\"", "", "a"},
      {"reference to an unread character", "\xFF\x20", "", "a"},
      {"negative age byte", std::string("\xFF\x80", 2), "", "a"},
      {"marker without an age byte", "x\xFF", "", "a"},
      {"end reference before the text", "", "\xFF#", "a"},
      {"end marker without an age byte", "", "\xFF", "a"},
  };
  for (const row& r : rows) {
    hand_machine h;
    tx_state* end = h.add(r.end_output);
    tx_state* start = h.add();
    h.link(start, lower, r.transition_output, end);
    EXPECT_EQ(h.run(r.text), std::nullopt) << r.what;
  }

  hand_machine empty_text;
  empty_text.add("\xFF!");  // an end output of the empty text refers to nothing
  EXPECT_EQ(empty_text.run(""), std::nullopt);

  hand_machine no_target;
  tx_state* start = no_target.add("");
  no_target.link(start, lower, "x", nullptr);
  EXPECT_EQ(no_target.run("a"), std::nullopt);
  EXPECT_EQ(no_target.run(""), "");

  const tx_machine no_start;
  char buffer[tx_machine::buffer_size];
  EXPECT_EQ(no_start.canonicalise("", buffer), -1);
}

TEST(tx_machine, NeverWritesBeyondTheBuffer) {
  // Each character writes 100 characters and the end writes 50 more.
  for (const int length : {19, 20, 21, 25}) {
    hand_machine h;
    tx_state* next = h.add(std::string(50, 'e'));
    for (int i = 0; i < length; ++i) {
      tx_state* s = h.add();
      h.link(s, lower, std::string(99, 'o') + "\xFF!", next);
      next = s;
    }
    const auto result = h.run(std::string(static_cast<std::size_t>(length), 'q'));
    if (length * 100 + 50 <= 2000) {
      ASSERT_TRUE(result.has_value()) << length;
      EXPECT_EQ(result->size(), static_cast<std::size_t>(length) * 100 + 50);
    } else {
      EXPECT_EQ(result, std::nullopt) << length;
    }
  }
  hand_machine exact;
  exact.add(std::string(2000, 'x'));
  EXPECT_EQ(exact.run("")->size(), 2000U);
  hand_machine over;
  over.add(std::string(2001, 'x'));
  EXPECT_EQ(over.run(""), std::nullopt);
}

TEST(tx_machine_merger, MergesEqualStatesAndTransitionsAndDropsUnreachableOnes) {
  hand_machine h;
  tx_state* end_a = h.add("");
  tx_state* end_b = h.add("");                  // equal to end_a
  tx_state* unreachable = h.add("never");
  tx_state* one = h.add();
  h.link(one, digits, "\xFF!", end_a);
  tx_state* two = h.add();
  h.link(two, digits, "\xFF!", end_b);          // equal to `one` once end_b is end_a
  tx_state* start = h.add();
  h.link(start, ascii_char_set::single('b'), "x", two);
  h.link(start, ascii_char_set::single('a'), "x", one);  // same output and, merged, same target
  h.link(start, ascii_char_set::single('c'), "y", one);
  h.m.depth = 1;
  (void)unreachable;

  const auto merged = tx_machine_merger::merge(h.m);
  testing::expect_merged_invariants(*merged);
  ASSERT_EQ(merged->states.size(), 3U);
  EXPECT_EQ(merged->depth, 1);
  EXPECT_EQ(merged->start, merged->states[2].get());
  const tx_state& s = *merged->start;
  ASSERT_EQ(s.transitions.size(), 2U);
  // {a, b} keeps the place of the first of them (b), then sorting puts it first.
  EXPECT_EQ(s.transitions[0].chars, ascii_char_set::character_range('a', 'b'));
  EXPECT_EQ(s.transitions[0].output, "x");
  EXPECT_EQ(s.transitions[1].chars, ascii_char_set::single('c'));
  EXPECT_EQ(s.transitions[0].target, s.transitions[1].target);
  EXPECT_EQ(merged->states[0]->end_output, std::optional<std::string>(""));

  // The argument is unchanged.
  EXPECT_EQ(h.m.states.size(), 6U);
  EXPECT_EQ(start->transitions.size(), 3U);

  // Merging is idempotent and keeps every result.
  const auto again = tx_machine_merger::merge(*merged);
  ASSERT_EQ(again->states.size(), 3U);
  char buffer[tx_machine::buffer_size];
  for (const char* text : {"a5", "b5", "c7", "d1", "a", ""}) {
    const int n = merged->canonicalise(text, buffer);
    const std::string got = n < 0 ? "-" : std::string(buffer, static_cast<std::size_t>(n));
    const int m = h.m.canonicalise(text, buffer);
    const std::string want = m < 0 ? "-" : std::string(buffer, static_cast<std::size_t>(m));
    EXPECT_EQ(got, want) << text;
  }
}

TEST(tx_machine_merger, NumbersStatesInPostOrder) {
  // start -a-> p -x-> end ; start -b-> q -y-> end: post-order visits end, p,
  // q, start (transitions followed in order).
  hand_machine h;
  tx_state* end = h.add("");
  tx_state* q = h.add();
  h.link(q, ascii_char_set::single('y'), "", end);
  tx_state* p = h.add();
  h.link(p, ascii_char_set::single('x'), "", end);
  tx_state* start = h.add();
  h.link(start, ascii_char_set::single('a'), "", p);
  h.link(start, ascii_char_set::single('b'), "", q);
  const auto merged = tx_machine_merger::merge(h.m);
  ASSERT_EQ(merged->states.size(), 4U);
  EXPECT_TRUE(merged->states[1]->transitions.front().chars.contains('x'));
  EXPECT_TRUE(merged->states[2]->transitions.front().chars.contains('y'));
  EXPECT_EQ(merged->start->id, 3U);
}

}  // namespace
}  // namespace velto::detail
