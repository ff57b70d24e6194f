// Patterns built to sit exactly at each compile-time limit, one step either
// side: the derivative states of a state map, the states (with reference
// depth) of the canonicalising machine, the pair states of the single-
// valuedness check, the length of renderings, end outputs and canonical
// texts, and the nesting of groups, renderings and folds. Each must compile
// or be refused with its exact code, and nesting must pass the whole
// pipeline at the deepest level allowed. Megabyte patterns of the main
// shapes must be answered too. How long each takes is recorded by
// bench/compile_bounds.cpp, not asserted here; both take the patterns from
// bench/inputs/limit_patterns.cpp.
#include <gtest/gtest.h>

#include <velto/zarn.hpp>

#include <set>
#include <string>
#include <vector>

#include "limit_patterns.hpp"

namespace velto {
namespace {

using detail::around;
using detail::chains;
using detail::run;

void expect_case(const detail::limit_pattern& c) {
  SCOPED_TRACE(c.name);
  zarn_error error;
  const auto compiled = zarn::try_parse(c.pattern, &error);
  if (c.code.empty()) {
    EXPECT_TRUE(compiled.has_value()) << error.code << ": " << error.message;
  } else {
    ASSERT_FALSE(compiled.has_value());
    EXPECT_EQ(error.code, c.code) << error.message;
  }
}

TEST(CompileBounds, EachLimitIsReachedAndNotPassed) {
  for (const detail::limit_pattern& c : detail::budget_patterns()) expect_case(c);
}

TEST(CompileBounds, PatternsAtEveryLimitAtOnceStillWork) {
  // 1999 characters printed, 2000 states in both maps, the check and the
  // machine.
  const zarn z = zarn::parse("((a{37}){54}a)!!");
  const std::string longest(1999, 'a');
  EXPECT_EQ(z.max_length(), 1999u);
  EXPECT_EQ(z.max_encoded_value(), 1u);
  EXPECT_EQ(z.decode(1), longest);
  EXPECT_EQ(z.canonical_form(""), longest);
  EXPECT_EQ(z.canonical_form(longest), longest);
  EXPECT_EQ(z.encode(std::string(1998, 'a')), 0u);

  const zarn both = zarn::parse("((a{37}){27})!!((b{37}){27}b)!!");
  EXPECT_EQ(both.canonical_form(""), std::string(999, 'a') + std::string(1000, 'b'));

  const zarn machine = zarn::parse("[ab]" + run("0", 1996) + " \\s!!");
  const std::string zeros(1996, '0');
  EXPECT_EQ(machine.canonical_form("b" + zeros), "b" + zeros + " ");
  EXPECT_EQ(machine.encode("b" + zeros), 2u);

  const zarn chained = zarn::parse(chains());
  EXPECT_EQ(chained.max_encoded_value(), 54u);
  EXPECT_EQ(chained.decode(1), std::string(38, '0'));
  EXPECT_EQ(chained.decode(54), std::string(38, 'z'));
}

// A pattern at the deepest nesting allowed, and the same one level deeper.
struct nested {
  const char* name;
  std::string deepest;
  std::string deeper;
  std::string text;  // accepted
  std::string canonical;
};

nested shape(const char* name, const std::string& open, const std::string& core, const std::string& close,
             const std::string& text, const std::string& canonical) {
  return {name, around(open, core, close, 1000), around(open, core, close, 1001), text, canonical};
}

TEST(CompileBounds, ThousandLevelsPassTheWholePipelineAndOneMoreIsRefused) {
  const std::string thousand_a(1000, 'a');
  const std::vector<nested> shapes = {
      shape("groups", "(", "a", ")", "a", "a"),
      shape("sequences in groups", "(a", "b", ")", thousand_a + "b", thousand_a + "b"),
      shape("alternations in groups", "(b|", "a", ")", "a", "a"),
      shape("optional groups", "(", "a", ")?", "", ""),
      shape("repetitions of nullable groups", "(", "a", "){0,1}", "a", "a"),
      shape("nullable sequences", "(a?", "b", ")?", "aab", "aab"),
      shape("folds", "\\Ca", "", "", thousand_a, std::string(1000, 'A')),
      shape("unifications in nullable groups", "(", "\\s!?", "){0,1}", " ", ""),
      shape("a kept space under nested optionals", "(x", "\\s!!", ")?", std::string(1000, 'x'),
            std::string(1000, 'x') + " "),
      // A group and a fold open two levels.
      {"folds in groups", around("(\\cA", "B", ")", 500), "(" + around("(\\cA", "B", ")", 500) + ")",
       std::string(500, 'A') + "B", std::string(500, 'a') + "b"},
      // A rendering opens one level.
      {"a rendering of nested groups", "[ab]!" + around("(", "a", ")", 999), "[ab]!" + around("(", "a", ")", 1000),
       "b", "a"},
      {"groups around a rendering", around("(", "[ab]!a", ")", 999), around("(", "[ab]!a", ")", 1000), "b", "a"},
  };
  for (const nested& n : shapes) {
    SCOPED_TRACE(n.name);
    zarn_error error;
    const auto compiled = zarn::try_parse(n.deepest, &error);
    ASSERT_TRUE(compiled.has_value()) << error.code << ": " << error.message;
    EXPECT_EQ(compiled->canonical_form(n.text), n.canonical);
    EXPECT_EQ(compiled->decode(compiled->encode(n.text)), n.canonical);
    EXPECT_FALSE(zarn::try_parse(n.deeper, &error).has_value());
    EXPECT_EQ(error.code, "ZARN1063");
  }
}

// The shapes that answer quickly even under the sanitizers; the benchmark
// times them all.
TEST(CompileBounds, MegabytePatternsAreAnswered) {
  const std::set<std::string> checked = {
      "megabyte/literal",        "megabyte/literal_after_unification",    "megabyte/alternation",
      "megabyte/nested_groups", "megabyte/alternation_of_unifications", "megabyte/groups_999_deep"};
  for (const detail::limit_pattern& c : detail::megabyte_patterns())
    if (checked.count(c.name) != 0) expect_case(c);
}

}  // namespace
}  // namespace velto
