// The table of a canonicalising machine against the machine itself: the
// same canonical forms and refusals on generated patterns and on hand-made
// machines with outputs too long or too far back for the packed word, exact
// writes, and no table for a machine whose walk would need checks.
#include "canonical/dense_tx_machine.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <set>
#include <string>

#include "machine_checks.hpp"
#include "support/random_ast.hpp"
#include "support/reference_language.hpp"

namespace velto::detail {
namespace {

// A reference to the character `age` positions back.
std::string ref(int age) { return std::string{'\xFF', static_cast<char>(33 + age)}; }

// The result of the table, checking that nothing is written after it.
std::optional<std::string> run(const dense_tx_machine& table, std::string_view text) {
  char buffer[tx_machine::buffer_size];
  std::memset(buffer, '#', sizeof buffer);
  const int n = table.canonicalise(text, buffer);
  if (n < 0) return std::nullopt;
  for (std::size_t i = static_cast<std::size_t>(n); i < sizeof buffer; ++i)
    if (buffer[i] != '#') {
      ADD_FAILURE() << "written after the result at " << i << " for '" << text << "'";
      break;
    }
  char scratch[dense_tx_machine::scratch_size];
  EXPECT_EQ(table.write_canonical(text, scratch), n);
  const std::size_t length = static_cast<std::size_t>(n);
  EXPECT_EQ(std::string_view(scratch, length), std::string_view(buffer, length));
  return std::string(buffer, static_cast<std::size_t>(n));
}

std::optional<std::string> run(const tx_machine& m, std::string_view text) {
  char buffer[tx_machine::buffer_size];
  const int n = m.canonicalise(text, buffer);
  if (n < 0) return std::nullopt;
  return std::string(buffer, static_cast<std::size_t>(n));
}

// Accepted texts, texts near them and long ones that cross blocks.
std::set<std::string> probes(const std::set<std::string>& accepted) {
  static const std::string alphabet = "abAB019 -z\x80";
  std::set<std::string> texts = {"", std::string(40, 'a')};
  for (const std::string& t : accepted) {
    texts.insert(t + t + t + t + t + t + t + t + t);
    for (std::size_t i = 0; i <= t.size(); ++i) {
      texts.insert(t.substr(0, i));
      if (i < t.size()) texts.insert(t.substr(0, i) + t.substr(i + 1));
      for (char c : alphabet) {
        texts.insert(t.substr(0, i) + c + t.substr(i));
        if (i < t.size()) texts.insert(t.substr(0, i) + c + t.substr(i + 1));
      }
    }
  }
  return texts;
}

TEST(DenseTxMachine, AgreesWithTheMachineOnGeneratedPatterns) {
  random_ast generator(72, {true});
  int built = 0;
  for (int i = 0; i < 400; ++i) {
    const ast_ptr tree = generator.next();
    const auto language = reference_language::expand(*tree, 300);
    if (!language) continue;
    const auto c = testing::canonicalise_tree(*tree);
    if (!c.machine) continue;
    // Machines the builder makes always pass the checks.
    const auto table = dense_tx_machine::try_build(*c.machine);
    ASSERT_TRUE(table) << "tree " << i;
    ++built;
    for (const std::string& t : probes(language->accepted()))
      ASSERT_EQ(run(*table, t), run(*c.machine, t)) << "tree " << i << " '" << t << "'";
  }
  EXPECT_GT(built, 100);
}

class hand_machine {
 public:
  tx_state* add(std::optional<std::string> end_output = std::nullopt) {
    auto s = std::make_unique<tx_state>();
    s->id = m.states.size();
    s->end_output = std::move(end_output);
    m.states.push_back(std::move(s));
    m.start = m.states.back().get();
    return m.states.back().get();
  }
  static void link(tx_state* from, ascii_char_set chars, std::string output, const tx_state* to) {
    from->transitions.push_back({chars, std::move(output), to});
  }
  tx_machine m;
};

// Ten digits written at the end, reaching nine back, and an x written as
// twelve letters: neither fits the packed word, so both are spelt out.
TEST(DenseTxMachine, OutputsBeyondTheWordAreSpeltOut) {
  hand_machine h;
  std::string all;
  for (int age = 9; age >= 0; --age) all += ref(age);
  tx_state* last = h.add(all);
  tx_state* letters = h.add("");
  tx_state* next = last;
  for (int k = 0; k < 9; ++k) {
    tx_state* s = h.add();
    h.link(s, all_digits, "", next);
    next = s;
  }
  tx_state* start = h.add();
  h.link(start, all_digits, "", next);
  h.link(start, ascii_char_set::single('x'), "abcdefghijkl", letters);
  h.m.depth = 10;
  const auto table = dense_tx_machine::try_build(h.m);
  ASSERT_TRUE(table);
  for (const std::string t : {"0123456789", "9876543210", "x", "", "012345678", "01234567890", "xx", "0123456789x"})
    EXPECT_EQ(run(*table, t), run(h.m, t)) << t;
  EXPECT_EQ(run(*table, "0123456789"), "0123456789");
  EXPECT_EQ(run(*table, "x"), "abcdefghijkl");
}

// Two runs of references and literals around them fit one word.
TEST(DenseTxMachine, PackedRunsAndLiterals) {
  hand_machine h;
  tx_state* end = h.add(ref(2) + "-" + ref(1) + ref(0) + ".");
  tx_state* third = h.add();
  tx_state* second = h.add();
  tx_state* start = h.add();
  const ascii_char_set lower = ascii_char_set::character_range('a', 'z');
  h.link(third, lower, "<" + ref(0) + ref(1) + ">", end);
  h.link(second, lower, "", third);
  h.link(start, lower, "", second);
  const auto table = dense_tx_machine::try_build(h.m);
  ASSERT_TRUE(table);
  EXPECT_EQ(run(*table, "abc"), "<cb>a-bc.");
  EXPECT_EQ(run(*table, "abc"), run(h.m, "abc"));
  EXPECT_EQ(run(*table, "ab"), std::nullopt);
}

TEST(DenseTxMachine, NoTableWhenTheWalkWouldNeedChecks) {
  const ascii_char_set a = ascii_char_set::single('a');
  const struct {
    const char* name;
    void (*make)(hand_machine&);
  } cases[] = {
      {"reference before the text", [](hand_machine& h) {
         tx_state* end = h.add("");
         tx_state* start = h.add();
         hand_machine::link(start, ascii_char_set::single('a'), ref(1), end);
       }},
      {"end output of the empty text with a reference", [](hand_machine& h) { h.add(ref(0)); }},
      {"end output reaching past the text", [](hand_machine& h) {
         tx_state* end = h.add(ref(1));
         tx_state* start = h.add();
         hand_machine::link(start, ascii_char_set::single('a'), "", end);
       }},
      {"marker without an age", [](hand_machine& h) {
         tx_state* end = h.add("");
         tx_state* start = h.add();
         hand_machine::link(start, ascii_char_set::single('a'), "x\xFF", end);
       }},
      {"age byte below the first", [](hand_machine& h) {
         tx_state* end = h.add("");
         tx_state* start = h.add();
         hand_machine::link(start, ascii_char_set::single('a'), "\xFF\x20", end);
       }},
      {"more than the buffer on one path", [](hand_machine& h) {
         tx_state* end = h.add(std::string(700, 'e'));
         tx_state* middle = h.add();
         tx_state* start = h.add();
         hand_machine::link(middle, ascii_char_set::single('b'), std::string(700, 'm'), end);
         hand_machine::link(start, ascii_char_set::single('a'), std::string(700, 's'), middle);
       }},
      {"a cycle", [](hand_machine& h) {
         tx_state* s = h.add("");
         hand_machine::link(s, ascii_char_set::single('a'), "a", s);
       }},
      {"a transition without a target", [](hand_machine& h) {
         tx_state* s = h.add("");
         hand_machine::link(s, ascii_char_set::single('a'), "", nullptr);
       }},
      {"no start", [](hand_machine& h) {
         h.add("");
         h.m.start = nullptr;
       }},
  };
  for (const auto& c : cases) {
    hand_machine h;
    c.make(h);
    EXPECT_FALSE(dense_tx_machine::try_build(h.m)) << c.name;
  }
  // Exactly the buffer on the longest path is still fine.
  hand_machine h;
  tx_state* end = h.add(std::string(600, 'e'));
  tx_state* start = h.add();
  hand_machine::link(start, a, std::string(1400, 's'), end);
  const auto table = dense_tx_machine::try_build(h.m);
  ASSERT_TRUE(table);
  EXPECT_EQ(run(*table, "a"), run(h.m, "a"));
}

}  // namespace
}  // namespace velto::detail
