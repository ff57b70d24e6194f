// The nesting bound: groups, renderings and case folds together may open at
// most 1000 levels, so that no pattern can exhaust the stack of the parser or
// of any later walk of its tree.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "front_end/ast.hpp"
#include "front_end/parser.hpp"
#include "front_end/well_formedness.hpp"

namespace velto::detail {
namespace {

struct nested_pattern {
  std::string text;
  std::size_t last_level;  // position of the token that opens the deepest level
};

struct nesting_case {
  const char* name;
  std::function<nested_pattern(int levels)> build;
  bool well_formed;  // at the full depth; otherwise W1 refuses it
};

nested_pattern groups(int levels) {
  nested_pattern p;
  for (int i = 0; i < levels; ++i) {
    p.last_level = p.text.size();
    p.text += "(a";
  }
  p.text += std::string(static_cast<std::size_t>(levels), ')');
  return p;
}

nested_pattern renderings(int levels) {
  nested_pattern p{"a", 0};
  for (int i = 0; i < levels; ++i) {
    p.last_level = p.text.size();
    p.text += "!a";
  }
  return p;
}

nested_pattern folds(int levels) {
  nested_pattern p;
  for (int i = 0; i < levels; ++i) {
    p.last_level = p.text.size();
    p.text += "\\Ca";
  }
  return p;
}

// Groups and folds in turn; each opens one level.
nested_pattern groups_and_folds(int levels) {
  nested_pattern p;
  int open = 0;
  for (int i = 0; i < levels; ++i) {
    p.last_level = p.text.size();
    if (i % 2 == 0) {
      p.text += "(b";
      ++open;
    } else {
      p.text += "\\ca";
    }
  }
  p.text += std::string(static_cast<std::size_t>(open), ')');
  return p;
}

// A tree three nodes deeper per level: alternation, sequence, interval.
nested_pattern alternations(int levels) {
  nested_pattern p;
  for (int i = 0; i < levels; ++i) {
    p.last_level = p.text.size();
    p.text += "(b|c";
  }
  p.text += "a";
  for (int i = 0; i < levels; ++i) p.text += "){1,2}";
  return p;
}

// An x!! over the deepest subject: well-formedness walks all of it.
nested_pattern deep_keep(int levels) {
  nested_pattern p{"(", 0};
  for (int i = 1; i < levels; ++i) {
    p.last_level = p.text.size();
    p.text += "(b";
  }
  p.text += "a";
  for (int i = 1; i < levels; ++i) p.text += "){1}";
  p.text += ")!!";
  return p;
}

// A fold over x!! forms nested in each other: refused by W1, and the fold
// must not copy the shared nodes once per path (2^1000 paths).
nested_pattern folded_keeps(int levels) {
  nested_pattern p{"\\C", 0};
  for (int i = 1; i < levels; ++i) {
    p.last_level = p.text.size();
    p.text += "(";
  }
  p.text += "a";
  for (int i = 1; i < levels; ++i) p.text += ")!!";
  return p;
}

TEST(Nesting, ThousandLevelsPassAndTheNextIsRefusedAtItsToken) {
  const std::vector<nesting_case> cases = {
      {"groups", groups, true},
      {"renderings", renderings, false},  // a rendering that unifies breaks W1
      {"folds", folds, true},
      {"groups and folds", groups_and_folds, true},
      {"alternations", alternations, true},
      {"deep keep", deep_keep, true},
      {"folded keeps", folded_keeps, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ast_ptr tree;
    std::optional<zarn_error> error;
    ASSERT_TRUE(try_parse(c.build(max_nesting_depth).text, tree, error));
    EXPECT_EQ(well_formedness::try_check(*tree, error), c.well_formed);
    if (!c.well_formed) {
      EXPECT_EQ(error->message, zarn_message::unification_nested);
    }

    const nested_pattern deeper = c.build(max_nesting_depth + 1);
    EXPECT_FALSE(try_parse(deeper.text, tree, error));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message, zarn_message::nesting_too_deep);
    EXPECT_EQ(error->offset, deeper.last_level);
    EXPECT_EQ(error->length, 1u);
    EXPECT_EQ(tree, nullptr);
  }
}

// A mebibyte of input is refused or parsed without deep recursion.
TEST(Nesting, MebibytePatternsAreHandledCleanly) {
  constexpr std::size_t mebibyte = std::size_t{1} << 20;
  const auto repeat = [](const std::string& unit) {
    std::string text;
    while (text.size() + unit.size() <= mebibyte) text += unit;
    return text;
  };
  struct refused {
    std::string text;
    std::size_t offset;
  };
  const std::vector<refused> deep = {
      {std::string(mebibyte, '('), 1000},
      {repeat("a!"), 2001},
      {repeat("\\Ca"), 3000},
      {repeat("(\\C"), 1500},
  };
  for (const auto& d : deep) {
    ast_ptr tree;
    std::optional<zarn_error> error;
    EXPECT_FALSE(try_parse(d.text, tree, error));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message, zarn_message::nesting_too_deep);
    EXPECT_EQ(error->offset, d.offset);
  }

  ast_ptr tree;
  std::optional<zarn_error> error;
  ASSERT_TRUE(try_parse(std::string(mebibyte, 'a'), tree, error));
  ASSERT_EQ(tree->kind, ast_kind::sequence);
  EXPECT_EQ(static_cast<const ast_sequence&>(*tree).children.size(), mebibyte);
  EXPECT_TRUE(well_formedness::try_check(*tree, error));

  ASSERT_TRUE(try_parse(repeat("a|") + "a", tree, error));
  ASSERT_EQ(tree->kind, ast_kind::alternation);
  EXPECT_EQ(static_cast<const ast_alternation&>(*tree).children.size(), mebibyte / 2 + 1);
}

}  // namespace
}  // namespace velto::detail
