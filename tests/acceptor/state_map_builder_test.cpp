// Minterms, the shape and numbering of built state maps, acceptance and the
// state budget.
#include "acceptor/state_map_builder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trees.hpp"

namespace velto::detail {
namespace {

using namespace trees;

std::vector<ascii_char_set> sets_of(std::vector<std::string> members) {
  std::vector<ascii_char_set> out;
  for (const std::string& m : members) out.push_back(set_of(m));
  return out;
}

TEST(Minterms, RefineInPlaceAndAppendRemainders) {
  struct test_case {
    std::vector<std::string> sets;
    std::vector<std::string> classes;
  };
  const test_case cases[] = {
      {{}, {}},
      {{"", ""}, {}},
      {{"ab"}, {"ab"}},
      {{"ab", "ab"}, {"ab"}},
      {{"ab", "bc"}, {"b", "c", "a"}},
      {{"abcd", "cdef", "a"}, {"cd", "ef", "a", "b"}},
      // Whole sets cut nothing; once every class is one character the
      // remaining sets are not looked at.
      {{"abc", "a", "b", "ab", "bc"}, {"a", "b", "c"}},
      {{"a", "b", "c"}, {"a", "b", "c"}},
      {{"c", "b", "a"}, {"c", "b", "a"}},
  };
  for (const test_case& c : cases) {
    EXPECT_EQ(state_map_builder::minterms(sets_of(c.sets)), sets_of(c.classes)) << ::testing::PrintToString(c.sets);
  }
}

TEST(Minterms, OutputFormReplacesContent) {
  std::vector<ascii_char_set> out = sets_of({"x", "y"});
  state_map_builder::minterms(sets_of({"ab", "b"}), out);
  EXPECT_EQ(out, sets_of({"b", "a"}));
  state_map_builder::minterms(sets_of({}), out);
  EXPECT_TRUE(out.empty());
}

// A map's transitions as text: "<end>" for the end transition, else the
// members and the target index, e.g. "ac>2 b>3".
std::string describe(const state& s) {
  std::string out;
  for (const transition& t : s.transitions) {
    if (!out.empty()) out += ' ';
    if (t.chars.empty()) {
      out += "<end>";
      continue;
    }
    for (int c = 0; c < 128; ++c)
      if (t.chars.contains(static_cast<char>(c))) out += static_cast<char>(c);
    out += '>' + std::to_string(t.target->index);
  }
  return out;
}

std::vector<std::string> describe(const state_map& map) {
  std::vector<std::string> out;
  for (const auto& s : map.states) out.push_back(describe(*s));
  return out;
}

TEST(StateMapBuilder, EmptyElement) {
  const auto built = build(*empty());
  ASSERT_TRUE(built.map) << message_code(built.error->message);
  EXPECT_FALSE(built.error);
  EXPECT_EQ(describe(*built.map), (std::vector<std::string>{"", "<end>"}));
  EXPECT_EQ(built.map->start->index, 1);
  EXPECT_EQ(built.map->start->count, 1u);
  EXPECT_EQ(built.map->states[0]->count, 1u);
}

TEST(StateMapBuilder, ShapesOfSmallPatterns) {
  struct test_case {
    const char* name;
    ast_ptr tree;
    std::vector<std::string> states;  // index order; the start state is last
    std::uint64_t count;
  };
  const test_case cases[] = {
      // Equal heights keep the order of discovery: x before y.
      {"[ac]x|by", alt({seq({one_of("ac"), one_of("x")}), text("by")}), {"", "<end>", "x>1", "y>1", "ac>2 b>3"}, 3},
      {"a[bc]?", seq({one_of("a"), opt(one_of("bc"))}), {"", "<end>", "<end> bc>1", "a>2"}, 3},
      {"ax|bx", alt({text("ax"), text("bx")}), {"", "<end>", "x>1", "ab>2"}, 2},
      // The derivative by a is discovered first but lies lower.
      {"a|bcd", alt({one_of("a"), text("bcd")}), {"", "<end>", "d>1", "c>2", "a>1 b>3"}, 2},
      // Discovery follows the minterm order {b} then {a}, not the alphabet.
      {"bc|ad", alt({text("bc"), text("ad")}), {"", "<end>", "c>1", "d>1", "a>3 b>2"}, 2},
      // Different terms with one remaining language share a state, and a
      // transition's set need not be a range.
      {"a(bc|bd)|e(b[cd])",
       alt({seq({one_of("a"), alt({text("bc"), text("bd")})}), seq({one_of("e"), seq({one_of("b"), one_of("cd")})})}),
       {"", "<end>", "cd>1", "b>2", "ae>3"},
       4},
      {"(ab?){2}", rep(seq({one_of("a"), opt(one_of("b"))}), 2, 2), {"", "<end>", "<end> b>1", "a>2", "a>2 b>3", "a>4"}, 4},
  };
  for (const test_case& c : cases) {
    const auto built = build(*c.tree);
    ASSERT_TRUE(built.map) << c.name;
    EXPECT_EQ(describe(*built.map), c.states) << c.name;
    EXPECT_EQ(built.map->start, built.map->states.back().get()) << c.name;
    EXPECT_EQ(built.map->start->count, c.count) << c.name;
    EXPECT_FALSE(built.map->overflow) << c.name;
  }
}

TEST(StateMapBuilder, EqualHeightsKeepDiscoveryOrder) {
  // Alternatives c d with 40 distinct first and second characters: the
  // terms after c are discovered in the order of the c, all with height 1,
  // and numbered from 2 in that order after the epsilon state 1.
  std::vector<ast_ptr> alternatives;
  for (int k = 0; k < 40; ++k)
    alternatives.push_back(text(std::string{static_cast<char>('0' + k), static_cast<char>('0' + (k * 7) % 40)}));
  const auto built = build(*alt(alternatives));
  ASSERT_TRUE(built.map);
  const state& start = *built.map->start;
  ASSERT_EQ(start.transitions.size(), 40u);
  for (int k = 0; k < 40; ++k) {
    EXPECT_EQ(start.transitions[static_cast<std::size_t>(k)].chars, ascii_char_set::single(static_cast<char>('0' + k)));
    EXPECT_EQ(start.transitions[static_cast<std::size_t>(k)].target->index, 2 + k);
  }
  EXPECT_EQ(start.index, 42);
}

TEST(StateMapBuilder, Accepts) {
  const auto built = build(*seq({one_of("a"), opt(one_of("bc"))}));
  const state_map& map = *built.map;
  struct test_case {
    std::string text;
    bool accepted;
  };
  const test_case cases[] = {
      {"a", true},      {"ab", true},        {"ac", true},          {"", false},
      {"abc", false},   {"b", false},        {"ad", false},         {"A", false},
      {"a\x80", false}, {"\xE1", false},     {std::string("a\0", 2), false},
  };
  for (const test_case& c : cases) EXPECT_EQ(map.accepts(c.text), c.accepted) << ::testing::PrintToString(c.text);
  EXPECT_TRUE(build(*opt(one_of("a"))).map->accepts("")) << "the empty text when the start state accepts";
}

TEST(StateMapBuilder, ResultAndErrorAreReplaced) {
  rx_factory factory;
  std::unique_ptr<state_map> map = std::make_unique<state_map>();
  std::optional<zarn_error> error = zarn_error(zarn_message::too_many_values, 3, 4);
  ASSERT_TRUE(state_map_builder::try_build(rx_converter::convert(*text("ab"), factory, true), factory, map, error, 3));
  EXPECT_FALSE(error);
  ASSERT_TRUE(map);
  EXPECT_EQ(map->states.size(), 4u);

  ASSERT_FALSE(state_map_builder::try_build(rx_converter::convert(*text("abc"), factory, true), factory, map, error, 3));
  EXPECT_FALSE(map);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, zarn_message::too_many_states);
  EXPECT_EQ(error->offset, 0u);
  EXPECT_EQ(error->length, 0u);
}

// A long literal: its derivatives are the start and one term per remaining
// length, so it needs length + 1 terms.
void expect_literal(std::size_t length, bool passes) {
  const auto built = build(*text(std::string(length, 'x')));
  EXPECT_EQ(static_cast<bool>(built.map), passes) << length;
  if (passes) {
    EXPECT_EQ(built.map->states.size(), length + 2);
    EXPECT_EQ(built.map->start->count, 1u);
  } else {
    ASSERT_TRUE(built.error);
    EXPECT_EQ(built.error->message, zarn_message::too_many_states);
  }
}

TEST(StateMapBuilder, BudgetOnLongLiterals) {
  expect_literal(1999, true);
  expect_literal(2000, false);

  // A term far above the budget is refused as well, from its height alone
  // (exploring it would copy a long concat once per derivative).
  rx_factory factory;
  const std::vector<rx const*> letters(20000, factory.chars(set_of("x")));
  std::unique_ptr<state_map> map;
  std::optional<zarn_error> error;
  EXPECT_FALSE(state_map_builder::try_build(factory.concat(letters), factory, map, error, state_budget));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, zarn_message::too_many_states);
}

// 37 x 53 alternatives c1 c2 S with distinct sets S: the start, 37 unions
// after c1, 1961 sets after c1 c2 and epsilon make 2000 terms of height at
// most 3. One more alternative ~T with a new set T adds exactly one term.
rx const* wide_term(rx_factory& f, bool one_more) {
  std::vector<rx const*> alternatives;
  const auto bits = [](unsigned mask) {
    ascii_char_set s;
    for (int b = 0; b < 11; ++b)
      if ((mask >> b) & 1) s = s.union_with(ascii_char_set::single(static_cast<char>('a' + b)));
    return s;
  };
  for (int i = 0; i < 37; ++i) {
    for (int j = 0; j < 53; ++j) {
      rx const* parts[] = {f.chars(ascii_char_set::single(static_cast<char>(40 + i))),
                           f.chars(ascii_char_set::single(static_cast<char>(40 + j))),
                           f.chars(bits(static_cast<unsigned>(i * 53 + j + 1)))};
      alternatives.push_back(f.concat(parts));
    }
  }
  if (one_more) alternatives.push_back(f.concat(f.chars(ascii_char_set::single('~')), f.chars(bits(2047))));
  return f.union_(alternatives);
}

TEST(StateMapBuilder, BudgetOnWideShortTerms) {
  for (const bool one_more : {false, true}) {
    rx_factory factory;
    rx const* term = wide_term(factory, one_more);
    ASSERT_LE(term->height, 3);
    std::unique_ptr<state_map> map;
    std::optional<zarn_error> error;
    EXPECT_EQ(state_map_builder::try_build(term, factory, map, error, state_budget), !one_more);
    if (one_more) {
      ASSERT_TRUE(error);
      EXPECT_EQ(error->message, zarn_message::too_many_states);
      EXPECT_FALSE(map);
      EXPECT_TRUE(state_map_builder::try_build(term, factory, map, error, state_budget + 1));
    } else {
      ASSERT_TRUE(map);
      EXPECT_EQ(map->states.size(), 2001u);
      std::uint64_t texts = 0;  // one per member of each set S
      for (unsigned mask = 1; mask <= 37 * 53; ++mask) texts += static_cast<std::uint64_t>(__builtin_popcount(mask));
      EXPECT_EQ(map->start->count, texts);
    }
  }
}

}  // namespace
}  // namespace velto::detail
