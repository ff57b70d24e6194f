// The reference helpers: symbolising copy markers, ageing, depth and the
// reconciliation test.
#include "canonical/tx_reference.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velto::detail {
namespace {

// Outputs are written with '@' for 0xFF to keep the table readable.
std::string bytes(std::string s) {
  // The parameter is a copy, so rewriting it in place leaves the table literals alone. One
  // character replaces one, so offsets in the literal are offsets in the result.
  for (char& c : s)
    if (c == '@') c = '\xFF';
  return s;
}

TEST(tx_reference, SymboliseAndAge) {
  struct row {
    const char* input;
    const char* symbolised;
  };
  const row rows[] = {
      {"", ""},
      {"ab", "ab"},
      {"@", "@!"},
      {"a@b", "a@!b"},
      {"@@", "@!@!"},
  };
  for (const row& r : rows) {
    EXPECT_EQ(tx_reference::symbolise(bytes(r.input)), bytes(r.symbolised)) << r.input;
  }
  struct age_row {
    const char* input;
    const char* aged;
  };
  // Ageing adds one to the byte after a marker: '!' (0x21) becomes '"' (0x22), and '~' (0x7E)
  // becomes 0x7F. Unmarked bytes stay as they are.
  const age_row ages[] = {
      {"", ""},
      {"ab", "ab"},
      {"@!", "@\""},
      {"x@!y@#", "x@\"y@$"},
      {"@~", "@\x7F"},
      {"!@!", "!@\""},  // a literal '!' is not an age byte
  };
  for (const age_row& r : ages) EXPECT_EQ(tx_reference::age(bytes(r.input)), bytes(r.aged)) << r.input;
}

// Depth is the age byte minus 0x20, so '!' is 1 and 0x7F is 95; text without a marker has depth 0.
TEST(tx_reference, DepthAndUnits) {
  EXPECT_EQ(tx_reference::depth_of(""), 0);
  EXPECT_EQ(tx_reference::depth_of("abc!"), 0);
  EXPECT_EQ(tx_reference::depth_of(bytes("@!")), 1);
  EXPECT_EQ(tx_reference::depth_of(tx_reference::age(tx_reference::symbolise(bytes("@")))), 2);
  EXPECT_EQ(tx_reference::depth_of(bytes("@#a@!")), 3);
  EXPECT_EQ(tx_reference::depth_of(bytes("@\x7F")), 95);

  const std::string s = bytes("a@!b");
  EXPECT_EQ(tx_reference::unit_length(s, 0), 1U);
  EXPECT_EQ(tx_reference::unit_length(s, 1), 2U);
  EXPECT_EQ(tx_reference::unit_length(s, 3), 1U);
}

TEST(tx_reference, CouldReconcileLooksAtTheFirstReferenceOfEither) {
  struct row {
    const char* a;
    const char* b;
    bool expected;
  };
  // A pair can reconcile when the first reference of either side has age '!'. In {"@\"", "@!"} the
  // second string supplies it, while a '!' without a marker does not count.
  const row rows[] = {
      {"@!", "x", true},
      {"x", "@!", true},
      {"ab", "ac", false},
      {"@\"", "x", false},
      {"@\"@!", "x", false},  // only the first reference counts
      {"@\"", "@!", true},
      {"!", "!x", false},
  };
  for (const row& r : rows)
    EXPECT_EQ(tx_reference::could_reconcile(bytes(r.a), bytes(r.b)), r.expected) << r.a << " " << r.b;
}

}  // namespace
}  // namespace velto::detail
