// The tree walker: single strings, the decimal-range reading rule, and
// generates() against the reference enumeration on many generated patterns.
#include "front_end/tree_walker.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "front_end/parser.hpp"
#include "support/reference_language.hpp"

namespace velto::detail {
namespace {

// Uses EXPECT rather than ASSERT because gtest's fatal assertions need a function returning void.
// A refused pattern is therefore recorded as a failure, and the caller still gets whatever
// try_parse left in the tree.
ast_ptr parse(const std::string& pattern) {
  ast_ptr tree;
  std::optional<zarn_error> error;
  EXPECT_TRUE(try_parse(pattern, tree, error)) << pattern;
  return tree;
}

TEST(TreeWalker, SingleStrings) {
  // The expected result is 0 for exactly one accepted string, 1 for more than one, and 2 when the
  // common string reaches the length limit. The text is filled only for 0 and must come back empty
  // otherwise.
  struct single_case {
    std::string pattern;
    int result;
    std::string text;
  };
  // The longest length still allowed: 20 * 99 + 19 = 1999. One more character, as in the a{20}
  // case below, gives 2000 and result 2.
  const std::string a1999 = std::string(1999, 'a');
  const std::vector<single_case> cases = {
      {"()", 0, ""},
      {"()?", 0, ""},
      {"(){5}", 0, ""},
      {"a{2}", 0, "aa"},
      {"a{1,2}", 1, ""},
      {"a?", 1, ""},
      {"x|x", 0, "x"},
      {"x|y", 1, ""},
      {"(a|a){3}b", 0, "aaab"},
      {"#[7-7]", 0, "7"},
      {"#[007-007]", 0, "007"},
      {"#[1-2]", 1, ""},
      {"\\s[\\!]", 0, " !"},
      {"[ab]", 1, ""},
      {"x[ab]!b", 1, ""},  // a unified node counts by its subject
      {"[b]!!", 1, ""},
      {"(a{99}){20}a{19}", 0, a1999},
      {"(a{99}){20}a{20}", 2, ""},
      {"(a{40}){50}", 2, ""},                  // exactly 2000
      {"((a{50}){40})?", 2, ""},               // too long before optional
      {"x|((a{50}){40})", 2, ""},              // alternatives are all evaluated first
      {"(x|y|(a{50}){40})", 2, ""},
      {"((a{99}){30}){1,2}", 2, ""},           // too long before not single
      {"((a{99}){20}a{19})(x|x)", 2, ""},      // the common string counts too
      {"(a{99}){20}(x|y)(a{50}){40}", 1, ""},  // the first child that is not single decides
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("pattern: " + c.pattern);
    const ast_ptr tree = parse(c.pattern);
    ASSERT_TRUE(tree);
    // A non-empty start value shows that the call overwrites its output even when it reports 1 or
    // 2, since those cases expect an empty text.
    std::string out = "stale";
    EXPECT_EQ(tree_walker::try_get_single_string(*tree, out), c.result);
    EXPECT_EQ(out, c.text);
  }
}

TEST(TreeWalker, GeneratesRefusesTextsOverTheLimit) {
  const ast_ptr tree = parse("(a{99}){21}");
  bool too_long = true;
  // The flag starts as true, so this also checks that a successful call resets it.
  EXPECT_TRUE(tree_walker::generates(*parse("(a{99}){20}a{19}"), std::string(1999, 'a'), too_long));
  EXPECT_FALSE(too_long);
  // 21 * 99 = 2079, so the text is exactly what the pattern describes and is refused for its
  // length alone.
  EXPECT_FALSE(tree_walker::generates(*tree, std::string(2079, 'a'), too_long));
  EXPECT_TRUE(too_long);
  EXPECT_FALSE(tree_walker::generates(*parse("a"), std::string(2000, 'a'), too_long));
  EXPECT_TRUE(too_long);
}

TEST(TreeWalker, AdvanceReadsDecimalRangesDigitByDigit) {
  // Positions lie between characters, from 0 to the text's length. One call starts from the whole
  // set at once, and the ends from all starts are merged. For #[5-12] on "x12", start 0 meets no
  // digit, while start 1 rejects 1 as too small and accepts 12, ending at 3.
  struct advance_case {
    std::string range;
    std::string text;
    std::vector<std::size_t> from;
    std::vector<std::size_t> ends;
  };
  const std::vector<advance_case> cases = {
      {"#[0-105]", "105", {0}, {1, 2, 3}},
      {"#[0-105]", "106", {0}, {1, 2}},
      {"#[0-105]", "0105", {0}, {1}},  // longer forms may not start with 0
      {"#[00-99]", "0123", {0, 1, 2}, {2, 3, 4}},
      {"#[01-100]", "0100", {0}, {2}},
      {"#[01-100]", "x100", {1}, {3, 4}},
      {"#[5-12]", "45", {0}, {}},
      {"#[5-12]", "x12", {0, 1}, {3}},
      {"#[5-12]", "5", {0, 1}, {1}},
      {"#[123456789012345-999999999999999]", "9999999999999990", {0, 1}, {15, 16}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range + " on " + c.text);
    const ast_ptr tree = parse(c.range);
    tree_walker::position_set from(c.text.size());
    for (const std::size_t p : c.from) from.add(p);
    const tree_walker::position_set ends = tree_walker::advance(*tree, c.text, from);
    std::vector<std::size_t> found;
    // Walking upward yields the ends in ascending order, which is how the cases list them.
    for (std::size_t p = 0; p < ends.limit(); ++p)
      if (ends.contains(p)) found.push_back(p);
    EXPECT_EQ(found, c.ends);
  }
}

// Every text of digits up to four long, checked against the meaning of
// random decimal ranges.
TEST(TreeWalker, DecimalRangesAgreeWithTheReference) {
  std::mt19937 random(20240611);
  std::vector<std::string> texts{""};
  // The list serves as its own queue, so texts come out in order of length and the loop stops at
  // the first one with four digits. That gives 1 + 10 + 100 + 1000 + 10000 = 11111 texts. Indexing
  // is needed because push_back may move the elements.
  for (std::size_t i = 0; i < texts.size() && texts[i].size() < 4; ++i)
    for (char d = '0'; d <= '9'; ++d) texts.push_back(texts[i] + d);
  const auto bound = [&random](int digits) {
    std::string text;
    for (int i = 0; i < digits; ++i) text += static_cast<char>('0' + random() % 10);
    return text;
  };
  int checked = 0;
  while (checked < 60) {
    // The lower bound has one to three digits and the upper bound at least as many, but never more
    // than three. Four-digit texts are thus longer than any bound. Digits are drawn freely, so
    // bounds with leading zeros occur too.
    const int low_digits = 1 + static_cast<int>(random() % 3);
    const std::string pattern =
        "#[" + bound(low_digits) + "-" + bound(low_digits + static_cast<int>(random() % (4 - low_digits))) + "]";
    ast_ptr tree;
    std::optional<zarn_error> error;
    // Refused patterns are drawn again without being counted, so the loop ends only after 60
    // ranges have really been compared.
    if (!try_parse(pattern, tree, error)) continue;
    ++checked;
    const auto language = reference_language::expand(*tree, 20000);
    ASSERT_TRUE(language);
    for (const auto& text : texts) {
      bool too_long = false;
      EXPECT_EQ(tree_walker::generates(*tree, text, too_long), language->accepted().count(text) == 1)
          << pattern << " " << text;
    }
  }
}

// Small random patterns over a few characters.
class pattern_generator {
 public:
  explicit pattern_generator(unsigned seed) : random_(seed) {}

  // The depth bounds the nesting: atom passes on one less for each pair of parentheses and picks
  // only leaves at 0, which ends the recursion.
  std::string alternation(int depth) {
    std::string text = sequence(depth);
    if (pick(4) == 0) text += " | " + sequence(depth);
    return text;
  }

 private:
  std::mt19937 random_;

  unsigned pick(unsigned n) { return random_() % n; }

  std::string sequence(int depth) {
    std::string text;
    if (pick(8) == 0) text += pick(2) ? "\\C" : "\\c";
    const unsigned count = 1 + pick(3);
    for (unsigned i = 0; i < count; ++i) text += element(depth);
    return text;
  }

  std::string element(int depth) {
    std::string text = atom(depth);
    // The repeated empty entries leave three elements in seven without a quantifier. The pick
    // below must match the number of entries.
    static const char* const quantifiers[] = {"", "", "", "?", "{2}", "{0,2}", "{1,3}"};
    text += quantifiers[pick(7)];
    switch (pick(10)) {
      case 0: return text + "!!";
      case 1: return text + "!?";
      // Depth 0 keeps the rendering to a single leaf, without parentheses.
      case 2: return text + "!" + atom(0);
      default: return text;
    }
  }

  std::string atom(int depth) {
    static const char* const leaves[] = {"a", "b", "A", "0", "1", "[ab]", "[aB1]", "()", "#[0-12]", "#[01-9]",
                                         "#[0!1-10]", "#[0?0?5-100]", "\\s", "[0-2]"};
    if (depth > 0 && pick(4) == 0) return "(" + alternation(depth - 1) + ")";
    return leaves[pick(sizeof leaves / sizeof *leaves)];
  }
};

// Lists the root first, then its descendants level by level, using the vector as a queue. The
// pointers do not own the nodes, so the tree must outlive the result.
std::vector<const ast*> all_nodes(const ast& root) {
  std::vector<const ast*> nodes{&root};
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    // This refers to the node itself, not to the vector's slot, so it stays valid when push_back
    // reallocates.
    const ast& node = *nodes[i];
    switch (node.kind) {
      case ast_kind::sequence:
        for (const auto& child : static_cast<const ast_sequence&>(node).children) nodes.push_back(child.get());
        break;
      case ast_kind::alternation:
        for (const auto& child : static_cast<const ast_alternation&>(node).children) nodes.push_back(child.get());
        break;
      case ast_kind::optional:
        nodes.push_back(static_cast<const ast_optional&>(node).child.get());
        break;
      case ast_kind::interval:
        nodes.push_back(static_cast<const ast_interval&>(node).child.get());
        break;
      case ast_kind::unified:
        nodes.push_back(static_cast<const ast_unified&>(node).subject.get());
        nodes.push_back(static_cast<const ast_unified&>(node).rendering.get());
        break;
      default:
        break;
    }
  }
  return nodes;
}

// For every node of many generated trees: the single string and generates()
// against the enumerated language, on the language itself, its near misses
// and every short text over the pattern's characters.
TEST(TreeWalker, AgreesWithTheReferenceOnGeneratedPatterns) {
  pattern_generator generator(7);
  std::vector<std::string> short_texts{""};
  // Seven characters up to length two give 1 + 7 + 49 = 57 texts, tried on each node whatever it
  // accepts.
  for (std::size_t i = 0; i < short_texts.size() && short_texts[i].size() < 2; ++i)
    for (const char c : std::string("aAbB01 ")) short_texts.push_back(short_texts[i] + c);
  int checked = 0;
  for (int round = 0; round < 300; ++round) {
    const std::string pattern = generator.alternation(2);
    ast_ptr tree;
    std::optional<zarn_error> error;
    if (!try_parse(pattern, tree, error)) continue;
    for (const ast* node : all_nodes(*tree)) {
      const auto language = reference_language::expand(*node, 500);
      // Nodes whose language is not enumerated within the limit are skipped, while smaller nodes
      // of the same tree are still checked.
      if (!language) continue;
      ++checked;
      SCOPED_TRACE("pattern: " + pattern);
      std::string single;
      const int result = tree_walker::try_get_single_string(*node, single);
      const std::set<std::string>& accepted = language->accepted();
      if (accepted.size() == 1) {
        EXPECT_EQ(result, 0);
        EXPECT_EQ(single, *accepted.begin());
      } else {
        EXPECT_EQ(result, 1);
      }
      std::vector<std::string> texts = short_texts;
      // For an accepted "ab" this adds "ab", "ab0", "b" and "a". A near miss may itself be
      // accepted, so the expectation below is looked up in the language for each text.
      for (const std::string& text : accepted) {
        texts.push_back(text);
        texts.push_back(text + "0");
        if (!text.empty()) texts.push_back(text.substr(1));
        if (!text.empty()) texts.push_back(text.substr(0, text.size() - 1));
      }
      for (const auto& text : texts) {
        // Starting from true makes the check below prove that the call clears the flag.
        bool too_long = true;
        ASSERT_EQ(tree_walker::generates(*node, text, too_long), accepted.count(text) == 1) << "text: " << text;
        EXPECT_FALSE(too_long);
      }
    }
  }
  // Counts compared nodes, not patterns. Without this floor, the test could pass while the two
  // skips above discarded nearly everything.
  EXPECT_GT(checked, 1000) << "too few trees small enough to enumerate";
}

}  // namespace
}  // namespace velto::detail
