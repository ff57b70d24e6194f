// Comparisons of hand-picked pairs of patterns through the public class and
// the C interface: each relationship, the first divergent value, budgets
// that run out, and patterns that unify text.
#include <velto/zarn.h>
#include <velto/zarn.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace velto {
namespace {

using rel = set_relationship;

// The exact text of the exception compare throws when its budget runs out, matched in full by
// ABudgetThatRunsOut.
constexpr const char* undecided_message =
    "The relationship between the encodings of these two zarns could not be decided within the budget. "
    "Their accepted text and canonical forms can still be compared.";

// One row of the table: two patterns and what comparing left with right must give. Relationships
// read from left to right, so subset_of means the left is the smaller.
struct comparison_case {
  const char* left;
  const char* right;
  rel accepted_text;
  // Relates the sets of text and value pairs, not just the texts. [bc] lies inside [abc], yet b is
  // 1 on the left and 2 on the right, so the encodings are incomparable.
  rel encoding;
  rel canonical_forms;
  // The smallest value that both sides decode, but to different texts, or 0 when there is none. A
  // value only one side has does not count: [ab] against [abc] gives 0 although 3 decodes only on
  // the right.
  std::uint64_t first_divergent;
};

// Prints all three relationships as numbers, so that one failed expectation shows the whole
// result.
std::string describe(const zarn_comparison& c) {
  return std::to_string(static_cast<int>(c.accepted_text)) + " " + std::to_string(static_cast<int>(c.encoding)) +
         " " + std::to_string(static_cast<int>(c.canonical_forms));
}

// Unification is what pulls the columns apart. For [ay]!y against a|y both sides accept a and y,
// but the left gives both the value 1 and the right gives them 1 and 2. The encodings are then
// incomparable, the canonical forms {y} are a subset of {a, y}, and value 1 decodes to y on the
// left and to a on the right.
const comparison_case cases[] = {
    {"[ab]", "[ab]", rel::equal, rel::equal, rel::equal, 0},
    {"[ab]", "[abc]", rel::subset_of, rel::subset_of, rel::subset_of, 0},
    {"[abc]", "[ab]", rel::superset_of, rel::superset_of, rel::superset_of, 0},
    {"[ab]", "[bc]", rel::incomparable, rel::incomparable, rel::incomparable, 1},
    {"[bc]", "[abc]", rel::subset_of, rel::incomparable, rel::subset_of, 1},
    {"\\9\\9\\9\\9 \\s!! \\A\\A", "\\9\\9\\9\\9 \\s \\A\\A", rel::superset_of, rel::superset_of, rel::equal, 0},
    {"\\9\\9\\9\\9 \\s!! \\A\\A", "\\9\\9\\9\\9 \\s!? \\A\\A", rel::equal, rel::equal, rel::incomparable, 1},
    // The same language in another order: nothing shared keeps its value.
    {"a|b", "b|a", rel::equal, rel::equal, rel::equal, 0},
    {"ab|b", "b|ab", rel::equal, rel::equal, rel::equal, 0},
    {"a|ba", "b|bab", rel::incomparable, rel::incomparable, rel::incomparable, 1},
    {"a[01]|b", "a[01]|b|c", rel::subset_of, rel::subset_of, rel::subset_of, 0},
    {"a[01]|c", "a[01]|b|c", rel::subset_of, rel::incomparable, rel::subset_of, 3},
    {"a?", "a", rel::superset_of, rel::incomparable, rel::superset_of, 1},
    {"a[01]?", "a[01]", rel::superset_of, rel::incomparable, rel::superset_of, 1},
    // Unified spellings: y is the canonical text of a and y on both sides.
    {"[ay]!y", "[ay]!y|z", rel::subset_of, rel::subset_of, rel::subset_of, 0},
    {"[ay]!y", "[ay]!y|b", rel::subset_of, rel::incomparable, rel::subset_of, 1},
    {"[ay]!y", "[ay]!y|x", rel::subset_of, rel::incomparable, rel::subset_of, 1},
    {"[ay]!y", "a|y", rel::equal, rel::incomparable, rel::subset_of, 1},
    {"[ay]!y|b", "[aby]!y", rel::equal, rel::incomparable, rel::superset_of, 1},
    // Marked zeros: 5 and 05 both have the value of 05.
    {"#[0!0-99]", "#[00-99]", rel::superset_of, rel::superset_of, rel::equal, 0},
    {"#[0!0-99]", "#[0?0-99]", rel::equal, rel::incomparable, rel::incomparable, 1},
    // Case folds: the same values whichever case is read.
    {"\\Cab", "AB", rel::superset_of, rel::superset_of, rel::equal, 0},
    {"\\Cab", "\\Cab|cd", rel::subset_of, rel::subset_of, rel::subset_of, 0},
    {"\\Cab|cd", "\\Cab", rel::superset_of, rel::superset_of, rel::superset_of, 0},
    {"\\Cb|c", "\\Ca|b|c", rel::subset_of, rel::incomparable, rel::subset_of, 1},
    // Copies on one side only: every character of a class read singly.
    {"[0-9][xy]!y", "[0-9]y", rel::superset_of, rel::superset_of, rel::equal, 0},
    {"[0-9]([xy]!y)?", "[0-9]y?|[0-9]x", rel::equal, rel::incomparable, rel::subset_of, 2},
};

// Expectations do not stop the loop, so one run reports every row that fails; the trace names the
// pair.
TEST(Comparison, TableOfCases) {
  for (const comparison_case& c : cases) {
    SCOPED_TRACE(std::string(c.left) + " against " + c.right);
    const zarn left = zarn::parse(c.left);
    const zarn right = zarn::parse(c.right);
    const zarn_comparison found = zarn::compare(left, right);
    EXPECT_EQ(found.accepted_text, c.accepted_text) << describe(found);
    EXPECT_EQ(found.encoding, c.encoding) << describe(found);
    EXPECT_EQ(found.canonical_forms, c.canonical_forms) << describe(found);
    EXPECT_EQ(zarn::first_divergent_value(left, right), c.first_divergent);
  }
}

TEST(Comparison, APatternAgainstItselfIsEqualEverywhere) {
  // Covers a plain class, an optional part, a case fold, a replacement and the pattern whose only
  // text is empty.
  for (const char* pattern : {"[ab]", "\\9\\9\\9\\9 \\s!! \\A\\A", "\\C[a-c]{1,3}", "[xy]!y|z", "()"}) {
    SCOPED_TRACE(pattern);
    const zarn z = zarn::parse(pattern);
    const zarn_comparison found = zarn::compare(z, z);
    EXPECT_EQ(found.accepted_text, rel::equal);
    EXPECT_EQ(found.encoding, rel::equal);
    EXPECT_EQ(found.canonical_forms, rel::equal);
    EXPECT_EQ(zarn::first_divergent_value(z, z), 0u);
  }
}

// Pins the exact boundary for this pair: a budget of 1 fails and 2 succeeds.
TEST(Comparison, ABudgetThatRunsOut) {
  const zarn left = zarn::parse("[ab]");
  const zarn right = zarn::parse("[abc]");
  // Starts from equal so that the checks below prove a failed call overwrites all three fields,
  // including the two that could have been told without a budget.
  zarn_comparison found{rel::equal, rel::equal, rel::equal};
  EXPECT_FALSE(zarn::try_compare(left, right, found, 1));
  EXPECT_EQ(found.accepted_text, rel::incomparable);
  EXPECT_EQ(found.encoding, rel::incomparable);
  EXPECT_EQ(found.canonical_forms, rel::incomparable);
  try {
    // Where try_compare returns false, compare throws. FAIL is reached only if it returns
    // normally.
    zarn::compare(left, right, 1);
    FAIL() << "decided within a budget of 1";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), undecided_message);
  }
  // The accepted texts and canonical forms are told all the same.
  EXPECT_EQ(zarn::try_compare_encoding(left, right, 1), std::nullopt);
  EXPECT_EQ(zarn::compare_accepted_text(left, right), rel::subset_of);
  EXPECT_EQ(zarn::compare_canonical_forms(left, right), rel::subset_of);
  EXPECT_TRUE(zarn::try_compare(left, right, found, 2));
  EXPECT_EQ(found.encoding, rel::subset_of);
  EXPECT_EQ(zarn::try_compare_encoding(left, right, 2), rel::subset_of);
  // A budget of 0 or below decides nothing that needs a walk.
  EXPECT_FALSE(zarn::try_compare(left, right, found, 0));
  // A negative budget behaves like 0 and does not mean unlimited.
  EXPECT_FALSE(zarn::try_compare(left, right, found, -5));
}

// With case folds several texts share one value, as ab and AB do, so ranking canonical forms does
// not settle the encoding by itself. This pair needs a budget of 3, one more than the plain
// classes above.
TEST(Comparison, ABudgetThatRunsOutWhileFollowingValues) {
  const zarn left = zarn::parse("\\Cab");
  const zarn right = zarn::parse("\\Cab|cd");
  zarn_comparison found;
  EXPECT_FALSE(zarn::try_compare(left, right, found, 2));
  EXPECT_EQ(found.encoding, rel::incomparable);
  EXPECT_THROW(zarn::compare(left, right, 2), std::runtime_error);
  EXPECT_TRUE(zarn::try_compare(left, right, found, 3));
  EXPECT_EQ(found.encoding, rel::subset_of);
}

// When each side accepts a text the other lacks, neither set of text and value pairs can contain
// the other. The encoding is therefore incomparable without a walk, whether the languages overlap,
// as [ab] and [bc] do in b, or are disjoint.
TEST(Comparison, IncomparableLanguagesAreDecidedWhateverTheBudget) {
  // std::pair deduces const char* for each literal, so pairs of different lengths still have one
  // type and can form the list.
  for (const auto& [l, r] : {std::pair{"[ab]", "[bc]"}, std::pair{"\\Cab", "[xy]!y"}, std::pair{"a{1,5}", "b"}}) {
    SCOPED_TRACE(std::string(l) + " against " + r);
    for (int budget : {-1, 0, 1}) {
      zarn_comparison found{rel::equal, rel::equal, rel::equal};
      ASSERT_TRUE(zarn::try_compare(zarn::parse(l), zarn::parse(r), found, budget));
      EXPECT_EQ(found.accepted_text, rel::incomparable);
      EXPECT_EQ(found.encoding, rel::incomparable);
    }
  }
}

// Checks the value against decode itself: the two sides differ at v and agree on every value below
// it. For x[a-c] against x[a-c]y? v is 2, since the left has xb there and the right has xay, the
// extension of xa.
TEST(Comparison, FirstDivergentValueDecodesDifferently) {
  const std::pair<const char*, const char*> pairs[] = {
      {"[bc]", "[abc]"}, {"a|ba", "b|bab"}, {"[0-9]{2}", "[0-9]{3}"}, {"ab?", "abc?"}, {"x[a-c]", "x[a-c]y?"}};
  for (const auto& [l, r] : pairs) {
    SCOPED_TRACE(std::string(l) + " against " + r);
    const zarn left = zarn::parse(l);
    const zarn right = zarn::parse(r);
    const std::uint64_t v = zarn::first_divergent_value(left, right);
    // A 0 would mean that nothing diverges and leave no value to decode, so the test stops here.
    ASSERT_GT(v, 0u);
    EXPECT_NE(left.decode(v), right.decode(v));
    for (std::uint64_t u = 1; u < v; ++u) EXPECT_EQ(left.decode(u), right.decode(u));
    // Swapping the sides must not change the value.
    EXPECT_EQ(zarn::first_divergent_value(right, left), v);
  }
}

// Lets unique_ptr release a handle of the C interface through zarn_free. The leading :: picks the
// C type, because plain zarn means the class inside this namespace.
struct c_handle_deleter {
  void operator()(::zarn* z) const { zarn_free(z); }
};
using c_handle = std::unique_ptr<::zarn, c_handle_deleter>;

// Puts the returned pointer into an owning handle at once, so a test that ends early still frees
// it.
c_handle c_compile(const std::string& pattern) { return c_handle(zarn_parse(pattern.data(), pattern.size(), nullptr)); }

// The C results are plain numbers: 1 is equal, 2 subset, 3 superset and 0 incomparable. The fields
// are preset to 7, which is none of these, so a field left unwritten shows up.
TEST(CInterfaceComparison, FieldsAndBudget) {
  const c_handle a = c_compile("[ab]");
  const c_handle b = c_compile("[abc]");
  zarn_comparison_result result{7, 7, 7};
  EXPECT_TRUE(zarn_compare(a.get(), a.get(), &result));
  EXPECT_EQ(result.accepted_text, 1);
  EXPECT_EQ(result.encoding, 1);
  EXPECT_EQ(result.canonical_forms, 1);

  result = {7, 7, 7};
  EXPECT_TRUE(zarn_compare(a.get(), b.get(), &result));
  EXPECT_EQ(result.accepted_text, 2);
  EXPECT_EQ(result.encoding, 2);
  EXPECT_EQ(result.canonical_forms, 2);
  // The sides are swapped here, so the fields must change from 2 to 3 without a new preset.
  EXPECT_TRUE(zarn_compare_within(b.get(), a.get(), &result, 2));
  EXPECT_EQ(result.accepted_text, 3);
  EXPECT_EQ(result.encoding, 3);
  EXPECT_EQ(result.canonical_forms, 3);

  result = {7, 7, 7};
  // An exhausted budget also stores 0 in each field, so only the return value tells undecided from
  // incomparable.
  EXPECT_FALSE(zarn_compare_within(a.get(), b.get(), &result, 1));
  EXPECT_EQ(result.accepted_text, 0);
  EXPECT_EQ(result.encoding, 0);
  EXPECT_EQ(result.canonical_forms, 0);
  // A budget of 10 is more than this pair needs, so the false comes from the null result pointer.
  EXPECT_FALSE(zarn_compare_within(a.get(), b.get(), nullptr, 10));

  const c_handle c = c_compile("[bc]");
  // Value 1 is a on one side and b on the other. The next pair agrees on 1 and 2, and its extra
  // value 3 does not count.
  EXPECT_EQ(zarn_first_divergent_value(a.get(), c.get()), 1u);
  EXPECT_EQ(zarn_first_divergent_value(a.get(), b.get()), 0u);
  EXPECT_EQ(zarn_first_divergent_value(c.get(), b.get()), 1u);
}

}  // namespace
}  // namespace velto
