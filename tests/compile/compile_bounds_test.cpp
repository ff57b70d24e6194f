// Patterns built to sit exactly at each compile-time limit, one step either
// side: the derivative states of a state map, the states (with reference
// depth) of the canonicalising machine, the pair states of the single-
// valuedness check, the length of renderings, end outputs and canonical
// texts, and the nesting of groups, renderings and folds. Each must compile
// or be refused with its exact code, and nesting must pass the whole
// pipeline at the deepest level allowed. Megabyte patterns of the main
// shapes must be answered too. How long each takes is recorded by
// bench/compile_bounds.cpp, not asserted here.
#include <gtest/gtest.h>

#include <velto/zarn.hpp>

#include <string>
#include <vector>

namespace velto {
namespace {

std::string repeat(const std::string& unit, std::size_t times) {
  std::string out;
  out.reserve(unit.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += unit;
  return out;
}

// n copies of an element, as intervals of at most 99.
std::string run(const std::string& element, int n) {
  std::string out = repeat(element + "{99}", static_cast<std::size_t>(n / 99));
  if (n % 99 != 0) out += element + "{" + std::to_string(n % 99) + "}";
  return out;
}

// Alternatives X{38} for 54 characters X: the start term, 37 terms down each
// chain and the empty text make exactly 2000 derivative states.
std::string chains() {
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz01";
  std::string out;
  for (const char c : letters) out += (out.empty() ? "" : "|") + std::string(1, c) + "{38}";
  return out;
}

struct bound_case {
  const char* name;
  std::string pattern;
  const char* code;  // nullptr: compiles
};

void expect_case(const bound_case& c) {
  SCOPED_TRACE(c.name);
  zarn_error error;
  const auto compiled = zarn::try_parse(c.pattern, &error);
  if (c.code == nullptr) {
    EXPECT_TRUE(compiled.has_value()) << error.code << ": " << error.message;
  } else {
    ASSERT_FALSE(compiled.has_value());
    EXPECT_EQ(error.code, c.code) << error.message;
  }
}

TEST(CompileBounds, EachLimitIsReachedAndNotPassed) {
  const std::vector<bound_case> cases = {
      // Derivative states of a state map.
      {"2000 derivative states", chains(), nullptr},
      {"2001 derivative states", chains() + "|22", "ZARN1048"},
      {"a literal of 1999 characters", std::string(1999, 'a'), nullptr},
      {"a literal of 2000 characters", std::string(2000, 'a'), "ZARN1048"},
      // Machine states plus reference depth: a copied letter, 1996 zeros and
      // a kept space need 1999 states and refer back one character; one
      // zero more needs 2000 states (as many as the maps and the check,
      // which pass) and the depth tips it over.
      {"a machine at 2000", "[ab]" + run("0", 1996) + " \\s!!", nullptr},
      {"a machine at 2001", "[ab]" + run("0", 1997) + " \\s!!", "ZARN1049"},
      // Pair states: the prefix makes two more pairs than machine states.
      {"2000 pair states", "(ab|a!ac)" + run("0", 1995), nullptr},
      {"2001 pair states", "(ab|a!ac)" + run("0", 1996), "ZARN1050"},
      // Output lengths.
      {"a rendering of 1999 characters", "((a{37}){54}a)!!", nullptr},
      {"a rendering of 2000 characters", "((a{40}){50})!!", "ZARN1047"},
      {"an end output of 1999 characters", "((a{37}){27})!!((b{37}){27}b)!!", nullptr},
      {"an end output of 2000 characters", "((a{40}){25})!!((b{40}){25})!!", "ZARN1051"},
  };
  for (const bound_case& c : cases) expect_case(c);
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

// `levels` times open, then the core, then `levels` times close.
std::string around(const std::string& open, const std::string& core, const std::string& close, int levels) {
  return repeat(open, static_cast<std::size_t>(levels)) + core + repeat(close, static_cast<std::size_t>(levels));
}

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

TEST(CompileBounds, MegabytePatternsAreAnswered) {
  constexpr std::size_t megabyte = std::size_t{1} << 20;
  const auto fill = [](const std::string& unit, const std::string& tail = "") {
    return repeat(unit, (megabyte - tail.size()) / unit.size()) + tail;
  };
  const std::vector<bound_case> cases = {
      {"flat literal", fill("a"), "ZARN1048"},
      {"flat literal after a unification", "\\s!!" + fill("a"), "ZARN1050"},
      {"alternation", fill("ab|ba|", "cc"), nullptr},
      {"alternation of unifications", fill("a!a|", "a"), nullptr},
      {"nested groups", fill("(", "a"), "ZARN1063"},
      {"groups nested 999 deep, one after another", fill(around("(", "a", ")", 999)), nullptr},
  };
  for (const bound_case& c : cases) expect_case(c);
}

}  // namespace
}  // namespace velto
