// Case folding and decimal-range padding: what the rewritten trees accept
// and print, and that the rewrites share what they do not change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "front_end/folding.hpp"
#include "front_end/padding.hpp"
#include "front_end/parser.hpp"
#include "front_end/well_formedness.hpp"
#include "support/ast_dump.hpp"
#include "support/reference_language.hpp"

namespace velto::detail {
namespace {

ast_ptr chars(const char* members) {
  ascii_char_set set;
  for (const char* c = members; *c; ++c) set = set.union_with(ascii_char_set::single(*c));
  return std::make_shared<ast_chars>(0, set);
}

TEST(Folding, LeavesWithoutLettersAreReturnedAsTheyAre) {
  const ast_ptr digits = chars("123");
  const ast_ptr empty = std::make_shared<ast_empty>(0);
  const ast_ptr range = std::make_shared<ast_decimal_range>(0, 1, 1, 20, 2);
  for (const bool upper : {true, false}) {
    EXPECT_EQ(folding::apply(digits, upper), digits);
    EXPECT_EQ(folding::apply(empty, upper), empty);
    EXPECT_EQ(folding::apply(range, upper), range);
  }
}

TEST(Folding, SharesUnchangedSubtreesAndLeavesItsInputAlone) {
  const ast_ptr digits = std::make_shared<ast_sequence>(1, std::vector<ast_ptr>{chars("1"), chars("2")});
  const ast_ptr tree = std::make_shared<ast_sequence>(0, std::vector<ast_ptr>{chars("a"), digits});
  const std::string before = dump(*tree, true);

  const ast_ptr folded = folding::apply(tree, true);
  EXPECT_EQ(dump(*folded), "seq(fold([Aa], 'A'), seq('1', '2'))");
  EXPECT_EQ(static_cast<const ast_sequence&>(*folded).children[1], digits);
  EXPECT_EQ(dump(*tree, true), before);

  // A whole tree without letters comes back as the same object.
  EXPECT_EQ(folding::apply(digits, false), digits);
}

TEST(Folding, SetsBecomeTheirNonLettersThenOneUnifiedLetterEach) {
  struct fold_case {
    const char* members;
    bool upper;
    const char* tree;
  };
  const std::vector<fold_case> cases = {
      {"aA", true, "fold([Aa], 'A')"},  // a letter and its counterpart give one target letter
      {"aA", false, "fold([Aa], 'a')"},
      {"b9a-", false, "alt([-9], fold([Aa], 'a'), fold([Bb], 'b'))"},
      {"zB", true, "alt(fold([Bb], 'B'), fold([Zz], 'Z'))"},
  };
  for (const auto& c : cases) EXPECT_EQ(dump(*folding::apply(chars(c.members), c.upper)), c.tree) << c.members;
}

// What a valid pattern accepts and prints, by the reference enumeration.
std::optional<reference_language> relation_of(const std::string& pattern) {
  ast_ptr tree;
  std::optional<zarn_error> error;
  EXPECT_TRUE(try_parse(pattern, tree, error)) << pattern;
  if (!tree) return std::nullopt;
  EXPECT_TRUE(well_formedness::try_check(*tree, error)) << pattern;
  auto relation = reference_language::expand(*tree, 100000);
  EXPECT_TRUE(relation) << pattern;
  return relation;
}

struct rewrite_case {
  std::string pattern;
  std::vector<std::pair<std::string, std::string>> printed;  // accepted text -> its one canonical text
  std::vector<std::string> refused;
  std::size_t accepted_count;  // 0: not checked
};

TEST(Rewriting, FoldsAndMarkedZerosAcceptAndPrintAsWritten) {
  const std::vector<rewrite_case> cases = {
      {"\\C ab", {{"ab", "AB"}, {"aB", "AB"}, {"Ab", "AB"}, {"AB", "AB"}}, {"a"}, 4},
      {"\\c [A-C9]", {{"9", "9"}, {"a", "a"}, {"A", "a"}, {"C", "c"}, {"c", "c"}}, {"d", "D"}, 7},
      {"ab\\Ccd|ef", {{"abcD", "abCD"}, {"abEf", "abEF"}}, {"ef", "ABcd", "Abcd"}, 8},  // ab(cd|ef), folded
      // A fold inside a fold accepts both cases and prints in the outer case.
      {"\\C a \\c b", {{"ab", "AB"}, {"aB", "AB"}, {"Ab", "AB"}}, {}, 4},
      {"\\c (X \\C y)", {{"XY", "xy"}, {"xy", "xy"}}, {}, 4},
      // A unification under a fold: subject in either case, rendering in the target case.
      {"\\C [ab]!b", {{"a", "B"}, {"A", "B"}, {"b", "B"}, {"B", "B"}}, {}, 4},
      {"\\c Q!!", {{"", "q"}, {"q", "q"}, {"Q", "q"}}, {}, 3},
      // Marked zeros.
      {"#[0!1-100]", {{"1", "01"}, {"01", "01"}, {"9", "09"}, {"10", "10"}, {"99", "99"}, {"100", "100"}},
       {"010", "0100", "101", "001"}, 9 + 9 + 90 + 1},
      {"#[00?1-999]", {{"001", "01"}, {"01", "01"}, {"010", "010"}, {"100", "100"}, {"999", "999"}},
       {"1", "10", "0010", "0100"}, 9 + 9 + 90 + 900},
      {"#[0?0?0?1-9999]", {{"861", "861"}, {"0861", "861"}, {"0001", "1"}, {"1", "1"}, {"1000", "1000"}},
       {"00861", "00000"}, 0},
      {"AC #[0!0!0!1-9999]", {{"AC861", "AC0861"}, {"AC0861", "AC0861"}, {"AC1", "AC0001"}, {"AC001", "AC0001"}},
       {"AC00861"}, 0},
      {"#[0!0-10]", {{"0", "00"}, {"00", "00"}, {"7", "07"}, {"10", "10"}}, {"", "010"}, 10 + 10 + 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("pattern: " + c.pattern);
    const auto relation = relation_of(c.pattern);
    ASSERT_TRUE(relation);
    for (const auto& [accepted, canonical] : c.printed)
      EXPECT_EQ(relation->canonical_forms_of(accepted), std::vector<std::string>{canonical}) << accepted;
    for (const auto& text : c.refused) EXPECT_EQ(relation->accepted().count(text), 0u) << text;
    if (c.accepted_count != 0) {
      EXPECT_EQ(relation->accepted().size(), c.accepted_count);
    }
    EXPECT_FALSE(relation->ambiguous());
  }
}

TEST(Padding, BuildsOneAlternativePerDigitCount) {
  const std::vector<char> marks = {'!', '?', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // 0!0?05 to 2000: 5-9 with both zeros, 10-99 with one, then 100-999 and 1000-2000.
  EXPECT_EQ(dump(*padding::expand(5, 4, 2000, 4, marks, 7), true),
            "alt@7(seq@7(keep@7(opt@7('0'@7), &), delete@7(opt@7('0'@7), ()@7), '0'@7, #[5/1-9/1]@7), "
            "seq@7(keep@7(opt@7('0'@7), &), delete@7(opt@7('0'@7), ()@7), #[10/2-99/2]@7), "
            "seq@7(keep@7(opt@7('0'@7), &), #[100/3-999/3]@7), #[1000/4-2000/4]@7)");
  // A single alternative stands alone.
  EXPECT_EQ(dump(*padding::expand(12, 3, 99, 3, marks, 0)), "seq(keep(opt('0'), &), #[12/2-99/2])");
}

}  // namespace
}  // namespace velto::detail
