// The test-only helpers shared by the suites: the reference model, the tree
// generator and the pattern printer. Faults here would hide faults in the
// engines, so they get checks of their own.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "front_end/parser.hpp"
#include "front_end/well_formedness.hpp"
#include "support/pattern_printer.hpp"
#include "support/random_ast.hpp"
#include "support/reference_language.hpp"
#include "trees.hpp"

namespace velto::detail {
namespace {

using namespace trees;

// Each pair holds an accepted text first and its canonical text second, so [ab]!a gives (b, a).
// The whole relation is listed, so a missing pair fails as well as an extra one.
TEST(ReferenceLanguage, Relations) {
  struct test_case {
    const char* name;
    ast_ptr tree;
    std::set<text_pair> relation;
  };
  const test_case cases[] = {
      {"()", empty(), {{"", ""}}},
      {"[ab]{0,2}", rep(one_of("ab"), 0, 2),
       {{"", ""}, {"a", "a"}, {"b", "b"}, {"aa", "aa"}, {"ab", "ab"}, {"ba", "ba"}, {"bb", "bb"}}},
      {"(a|ab)(c|bc)", seq({alt({text("a"), text("ab")}), alt({text("c"), text("bc")})}),
       {{"ac", "ac"}, {"abc", "abc"}, {"abbc", "abbc"}}},
      {"#[8-11]", dec(8, 1, 11, 2), {{"8", "8"}, {"9", "9"}, {"10", "10"}, {"11", "11"}}},
      {"#[098-101]", dec(98, 3, 101, 3), {{"098", "098"}, {"099", "099"}, {"100", "100"}, {"101", "101"}}},
      {"#[9-100]", dec(9, 1, 100, 3), [] {
         // 9 and 100 are the ends and the loop adds the 90 two-digit numbers, 92 pairs in all,
         // none with a leading zero.
         std::set<text_pair> out{{"9", "9"}, {"100", "100"}};
         for (int n = 10; n < 100; ++n) out.insert({std::to_string(n), std::to_string(n)});
         return out;
       }()},
      {"[ab]!a", replace(one_of("ab"), one_of("a")), {{"a", "a"}, {"b", "a"}}},
      {"x!!y", seq({keep(one_of("x")), one_of("y")}), {{"xy", "xy"}, {"y", "xy"}}},
      {"x!?y", seq({drop(one_of("x")), one_of("y")}), {{"xy", "y"}, {"y", "y"}}},
      {"([ab]!a)?", opt(replace(one_of("ab"), one_of("a"))), {{"", ""}, {"a", "a"}, {"b", "a"}}},
  };
  for (const test_case& c : cases) {
    const auto language = reference_language::expand(*c.tree, 1000);
    ASSERT_TRUE(language) << c.name;
    EXPECT_EQ(language->relation(), c.relation) << c.name;
    // Ambiguous means two canonical texts for one accepted text, not two derivations: (a|ab)(c|bc)
    // reaches abc as a+bc and as ab+c, yet both give the same pair.
    EXPECT_FALSE(language->ambiguous()) << c.name;
  }
}

TEST(ReferenceLanguage, DerivedLanguages) {
  // a!b|a: the text a has two canonical texts.
  const auto language = reference_language::expand(*alt({replace(one_of("a"), one_of("b")), one_of("a"), one_of("c")}), 10);
  ASSERT_TRUE(language);
  // The relation is (a, b), (a, a) and (c, c). Its first members form the accepted set and its
  // second members the canonical set, so b is canonical without being accepted and has no
  // canonical forms of its own.
  EXPECT_EQ(language->accepted(), (std::set<std::string>{"a", "c"}));
  EXPECT_EQ(language->canonical(), (std::set<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(language->ambiguous());
  EXPECT_EQ(language->canonical_forms_of("a"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(language->canonical_forms_of("c"), std::vector<std::string>{"c"});
  EXPECT_TRUE(language->canonical_forms_of("b").empty());
}

TEST(ReferenceLanguage, Cap) {
  // [ab]{3} has 2 * 2 * 2 = 8 texts, so a cap of 8 is just enough and 7 is one short.
  EXPECT_TRUE(reference_language::expand(*rep(one_of("ab"), 3, 3), 8));
  EXPECT_FALSE(reference_language::expand(*rep(one_of("ab"), 3, 3), 7));
  // A billion numbers here, and below it repetitions of up to 99 * 99 = 9801 characters: the
  // expansion must give up early, since listing either language in full first is out of reach.
  EXPECT_FALSE(reference_language::expand(*seq({dec(0, 1, 999999999, 9), one_of("ab")}), 100));
  EXPECT_FALSE(reference_language::expand(*rep(rep(one_of("ab"), 0, 99), 0, 99), 100));
}

// A residual is the set of endings left after some prefix. For ax, cx, by there are four non-empty
// ones: the whole set, {x} after a or c, {y} after b, and the empty text alone after a complete
// text. First characters with equal residuals are ranked as one group, so cx comes before by.
TEST(ReferenceRanking, OrderFromResidualsAlone) {
  struct test_case {
    std::set<std::string> language;
    std::vector<std::string> order;
    std::size_t residuals;
  };
  const test_case cases[] = {
      {{}, {}, 0},
      {{""}, {""}, 1},
      {{"ax", "cx", "by"}, {"ax", "cx", "by"}, 4},
      {{"ax", "cx", "bx"}, {"ax", "bx", "cx"}, 3},
      {{"ab", "a", "ac", "b"}, {"a", "ab", "ac", "b"}, 3},
      // Equal residuals group a and c ahead of b, even behind a prefix.
      {{"zax", "zcx", "zb"}, {"zax", "zcx", "zb"}, 4},
      {{"10", "11", "8", "9"}, {"10", "11", "8", "9"}, 3},
  };
  for (const test_case& c : cases) {
    const reference_ranking ranking(c.language);
    EXPECT_EQ(ranking.ordered(), c.order);
    EXPECT_EQ(ranking.size(), c.order.size());
    EXPECT_EQ(ranking.residual_count(), c.residuals) << ::testing::PrintToString(c.order);
    // Ranks start at 1, which leaves 0 free to mean that a text is outside the language.
    for (std::size_t i = 0; i < c.order.size(); ++i) {
      EXPECT_EQ(ranking.rank(c.order[i]), i + 1);
      EXPECT_EQ(ranking.unrank(i + 1), c.order[i]);
    }
    EXPECT_EQ(ranking.rank("q"), 0u);
    EXPECT_FALSE(ranking.unrank(0));
    EXPECT_FALSE(ranking.unrank(c.order.size() + 1));
  }
}

TEST(PatternPrinter, Texts) {
  struct test_case {
    ast_ptr tree;
    const char* text;
  };
  // The optional that keep and drop wrap around their operand is not printed. The form picks the
  // spelling: an optional a with an empty rendering is a?!() as a replacement but would be a!? as
  // a deletion. A fold has no spelling of its own and comes out as an ordinary replacement.
  const test_case cases[] = {
      {empty(), "()"},
      {one_of("a"), "a"},
      {one_of(" "), "\\s"},
      {one_of("-"), "\\-"},
      {one_of("abcde!x"), "[\\!a-ex]"},
      {one_of("ab"), "[ab]"},
      {range('!', '/'), "[\\!-/]"},
      {one_of("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"),
       "[\\!-/:-@\\[-`\\{-~]"},
      {dec(7, 3, 120, 3), "#[007-120]"},
      {dec(0, 1, 105, 3), "#[0-105]"},
      {seq({text("ab"), alt({one_of("c"), text("de")})}), "ab(c|de)"},
      {alt({seq({one_of("a"), one_of("b")}), alt({one_of("c"), one_of("d")})}), "ab|(c|d)"},
      {opt(seq({one_of("a"), one_of("b")})), "(ab)?"},
      {opt(opt(one_of("a"))), "(a?)?"},
      {rep(one_of("a"), 2, 2), "a{2}"},
      {rep(alt({one_of("a"), empty()}), 0, 13), "(a|()){0,13}"},
      {opt(replace(one_of("a"), one_of("b"))), "(a!b)?"},
      {replace(opt(one_of("a")), text("")), "a?!()"},
      {replace(rep(one_of("ab"), 1, 2), text("ab")), "[ab]{1,2}!(ab)"},
      {seq({replace(one_of("ab"), one_of("b")), one_of("c")}), "[ab]!bc"},
      {keep(text("ab")), "(ab)!!"},
      {keep(rep(one_of("a"), 2, 2)), "a{2}!!"},
      {drop(opt(one_of("a"))), "(a?)!?"},
      {drop(one_of("?")), "\\?!?"},
      {std::make_shared<ast_unified>(0, one_of("tT"), one_of("t"), form_fold), "[Tt]!t"},
      {alt({keep(one_of("a")), drop(one_of("b"))}), "a!!|b!?"},
  };
  for (const test_case& c : cases) EXPECT_EQ(print_pattern(*c.tree), c.text);
  EXPECT_THROW(print_pattern(*one_of("\t")), std::invalid_argument);
  EXPECT_THROW(print_pattern(*one_of("\x7F")), std::invalid_argument);
}

TEST(PatternPrinter, ParserReadsBackTheSameRelation) {
  random_ast random(2024, {true, 4, 500});
  for (int i = 0; i < 600; ++i) {
    const ast_ptr tree = random.next();
    const std::string pattern = print_pattern(*tree);
    SCOPED_TRACE(pattern);
    std::shared_ptr<ast> parsed;
    std::optional<zarn_error> error;
    // A failed parse has to end the test here, because the tree is dereferenced below.
    ASSERT_TRUE(try_parse(pattern, parsed, error)) << message_code(error->message) << " at " << error->offset;
    EXPECT_TRUE(well_formedness::try_check(*parsed, error));
    const auto expected = reference_language::expand(*tree, 500);
    const auto actual = reference_language::expand(*parsed, 500);
    ASSERT_TRUE(actual);
    // Relations are compared instead of trees because printing drops the form of a fold, so the
    // tree read back may differ while its meaning does not.
    EXPECT_EQ(actual->relation(), expected->relation());
  }
}

// Calls `visit` on every node of the tree with whether it lies inside a
// unified node.
void walk(const ast& node, bool inside, const std::function<void(const ast&, bool)>& visit) {
  visit(node, inside);
  switch (node.kind) {
    case ast_kind::sequence:
      for (const auto& c : static_cast<const ast_sequence&>(node).children) walk(*c, inside, visit);
      break;
    case ast_kind::alternation:
      for (const auto& c : static_cast<const ast_alternation&>(node).children) walk(*c, inside, visit);
      break;
    case ast_kind::optional:
      walk(*static_cast<const ast_optional&>(node).child, inside, visit);
      break;
    case ast_kind::interval:
      walk(*static_cast<const ast_interval&>(node).child, inside, visit);
      break;
    case ast_kind::unified:
      // Both parts count as inside, whatever the caller passed. In a tree built from x!! the
      // rendering is also the optional's child, so that node is visited twice.
      walk(*static_cast<const ast_unified&>(node).subject, true, visit);
      walk(*static_cast<const ast_unified&>(node).rendering, true, visit);
      break;
    // Empty, character set and decimal range nodes end the walk. A new kind with children needs a
    // case above, or its subtree would be skipped without notice.
    default:
      break;
  }
}

TEST(RandomAst, TreesAreWellFormedAndVaried) {
  random_ast random(99, {true, 3, 300});
  std::set<int> forms;
  std::set<ast_kind> kinds;
  for (int i = 0; i < 400; ++i) {
    const ast_ptr tree = random.next();
    SCOPED_TRACE(print_pattern(*tree));
    ASSERT_TRUE(reference_language::expand(*tree, 300));
    walk(*tree, false, [&](const ast& node, bool inside) {
      kinds.insert(node.kind);
      if (node.kind == ast_kind::sequence) {
        EXPECT_GE(static_cast<const ast_sequence&>(node).children.size(), 2u);
      }
      if (node.kind == ast_kind::alternation) {
        EXPECT_GE(static_cast<const ast_alternation&>(node).children.size(), 2u);
      }
      if (node.kind == ast_kind::interval) {
        const auto& interval = static_cast<const ast_interval&>(node);
        EXPECT_GE(interval.max, 1);
        EXPECT_LE(interval.min, interval.max);
      }
      if (node.kind == ast_kind::decimal_range) {
        const auto& range = static_cast<const ast_decimal_range&>(node);
        EXPECT_LE(range.low_digits, range.high_digits);
        EXPECT_LE(range.low, range.high);
        // The low bound's plain digits must fit its width: 7 with width 3 gives 1 < 4.
        EXPECT_LT(std::to_string(range.low).size(), static_cast<std::size_t>(range.low_digits) + 1);
        // With different widths the high bound has no leading zeros, as in 8-11; with equal widths
        // it may have them, as in 007-012.
        if (range.high_digits > range.low_digits) {
          EXPECT_EQ(std::to_string(range.high).size(), static_cast<std::size_t>(range.high_digits));
        }
      }
      if (node.kind != ast_kind::unified) return;
      EXPECT_FALSE(inside) << "a unified node inside another";
      const auto& u = static_cast<const ast_unified&>(node);
      forms.insert(u.form);
      // The rendering is one string that the subject generates.
      const auto rendering = reference_language::expand(*u.rendering, 300);
      const auto subject = reference_language::expand(*u.subject, 300);
      ASSERT_TRUE(rendering && subject);
      ASSERT_EQ(rendering->canonical().size(), 1u);
      // The canonical text must itself be accepted by the subject: [ab]!a qualifies, a!b would
      // not.
      EXPECT_EQ(subject->accepted().count(*rendering->canonical().begin()), 1u);
      if (u.form == form_keep || u.form == form_delete) {
        ASSERT_EQ(u.subject->kind, ast_kind::optional);
        const ast* x = static_cast<const ast_optional&>(*u.subject).child.get();
        if (u.form == form_keep) {
          // Pointer equality: the rendering has to be the very node under the optional, not an
          // equal copy.
          EXPECT_EQ(u.rendering.get(), x);
        }
        if (u.form == form_delete) {
          EXPECT_EQ(u.rendering->kind, ast_kind::empty);
        }
      }
      if (u.form == form_fold) {
        ASSERT_EQ(u.subject->kind, ast_kind::chars);
        const ascii_char_set both = static_cast<const ast_chars&>(*u.subject).chars;
        EXPECT_EQ(both.size(), 2);
        // The two cases of an ASCII letter lie 32 apart: T is 84 and t is 116.
        EXPECT_EQ(both.lowest() + 32, both.at(1));
      }
    });
  }
  // Every form and all eight node kinds have to turn up within the 400 trees, otherwise tests fed
  // by this generator could pass without ever meeting one of them.
  EXPECT_EQ(forms, (std::set<int>{form_replace, form_keep, form_delete, form_fold}));
  EXPECT_EQ(kinds.size(), 8u);
}

TEST(RandomAst, SameSeedSameTrees) {
  random_ast first(7, {true});
  random_ast second(7, {true});
  random_ast other(8, {true});
  // Sets ignore order and repeats, so equality shows that both generators printed the same
  // patterns, not that they did so in the same sequence.
  std::set<std::string> a, b, c;
  for (int i = 0; i < 50; ++i) {
    a.insert(print_pattern(*first.next()));
    b.insert(print_pattern(*second.next()));
    c.insert(print_pattern(*other.next()));
  }
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST(RandomAst, WithoutUnification) {
  random_ast random(3, {false});
  for (int i = 0; i < 200; ++i) EXPECT_FALSE(ast::contains_unified(*random.next()));
}

}  // namespace
}  // namespace velto::detail
