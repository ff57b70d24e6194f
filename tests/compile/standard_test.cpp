/*
 * Checks the library's built-in patterns through its public interface, looking each one up by id
 * and variant. A table of example texts drives the first test, which compares acceptance,
 * canonical form and number. The others walk the library's own table to round-trip numbers through
 * text, and pin how names are matched and how unknown ones are reported. The tests share only
 * constant data, so they can run in any order.
 */
#include <velto/zarn.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velto {
namespace {

struct example {
  const char* id;
  const char* variant;
  std::vector<std::string> accepted;  // each prints as `printed`
  // One printed form per entry, so a variant with two of them needs two entries: uk-postcode
  // default appears once for `B1 1AA` and once for `GIR 0AA`.
  std::string printed;
  std::vector<std::string> refused;
};

// The examples that each row's notes promise.
const example examples[] = {
    {"uk-postcode", "default", {"B1 1AA", "B11AA"}, "B1 1AA", {"B1  1AA", "B1-1AA"}},
    {"uk-postcode", "padding-tolerant", {"B1   1AA", "B1 1AA", "B11AA"}, "B1 1AA", {"B1    1AA"}},
    {"uk-postcode", "padding-canonical", {"B1   1AA", "B1 1AA", "B11AA"}, "B1   1AA", {"B1    1AA"}},
    {"uk-postcode", "default", {"GIR 0AA", "GIR0AA"}, "GIR 0AA", {"GIR 0AB"}},
    {"eircode", "default", {"A65 F4E2", "A65F4E2"}, "A65 F4E2", {"B65 F4E2"}},
    {"eircode", "no-separator", {"A65 F4E2", "A65F4E2"}, "A65F4E2", {"A65  F4E2"}},
    {"nl-postcode", "default", {"1012 AB", "1012AB"}, "1012 AB", {"1012-AB"}},
    {"nl-postcode", "no-separator", {"1012 AB", "1012AB"}, "1012AB", {"1012-AB"}},
    {"nl-postcode", "hyphen-tolerant", {"1012 AB", "1012-AB", "1012AB"}, "1012 AB", {"1012 -AB"}},
    {"flight-designator", "default", {"AC0861", "AC861"}, "AC0861", {"AC00861"}},
    {"flight-designator", "strict", {"AC0861"}, "AC0861", {"AC861"}},
};

TEST(StandardPatterns, NotesExamples) {
  for (const auto& ex : examples) {
    const zarn z = zarn::standard_zarn(ex.id, ex.variant);
    for (const auto& text : ex.accepted) {
      EXPECT_TRUE(z.accepts(text)) << ex.id << "/" << ex.variant << ": " << text;
      EXPECT_EQ(z.canonical_form(text), std::optional<std::string>(ex.printed)) << ex.id << "/" << ex.variant;
      // Spellings of one text share one number: under nl-postcode no-separator, `1012 AB` must
      // encode to the same value as its printed form `1012AB`.
      EXPECT_EQ(z.encode(text), z.encode(ex.printed));
    }
    for (const auto& text : ex.refused) EXPECT_FALSE(z.accepts(text)) << ex.id << "/" << ex.variant << ": " << text;
  }
}

TEST(StandardPatterns, EveryRowCompilesAndRoundTripsItsEnds) {
  const auto& rows = zarn::all_standard_zarns();
  // Fatal on mismatch, because the notes below are read by position, up to index 9.
  ASSERT_EQ(rows.size(), 10u);
  // Comparing addresses shows that repeated calls return the same table, not an equal copy.
  EXPECT_EQ(&rows, &zarn::all_standard_zarns());
  for (const auto& row : rows) {
    const zarn z = zarn::standard_zarn(row.id, row.variant);
    EXPECT_EQ(z.pattern(), row.pattern);
    // Numbers start at 1, since 0 is what encode gives for a refused text. Halving rounds down, so
    // the middle value is a real one only when a row has at least two.
    for (std::uint64_t v : {std::uint64_t{1}, z.max_encoded_value() / 2, z.max_encoded_value()}) {
      const std::string text = z.decode(v);
      EXPECT_EQ(z.encode(text), v) << row.id << "/" << row.variant;
    }
  }
  EXPECT_EQ(rows[5].notes,
            "*Accepts* a postcode with or without a separator space, e.g. `1012 AB` or `1012AB`.\n"
            "*Prints* **with** a space, e.g. `1012 AB`.");
  EXPECT_EQ(rows[9].notes, "Four digits are always required, so `AC861` is treated as invalid.");
}

// Case is ignored in both id and variant, but nothing is trimmed, substituted or completed: a
// trailing space, an underscore for the hyphen and a shortened variant each find nothing.
TEST(StandardPatterns, LookupFoldsOnlyAsciiLetters) {
  EXPECT_EQ(zarn::standard_zarn("NL-Postcode", "").pattern(), "\\9\\9\\9\\9 \\s!! \\A\\A");
  EXPECT_EQ(zarn::standard_zarn("nl-postcode", "No-Separator").pattern(), "\\9\\9\\9\\9 \\s!? \\A\\A");
  EXPECT_FALSE(zarn::try_standard_zarn("nl-postcode ", ""));
  EXPECT_FALSE(zarn::try_standard_zarn("nl_postcode", ""));
  EXPECT_FALSE(zarn::try_standard_zarn("nl-postcode", "defaul"));
}

TEST(StandardPatterns, RefusalMessages) {
  // An unknown id is quoted as given, trailing space included, while a known one is quoted in the
  // table's spelling: `EIRCODE` is reported as 'eircode'.
  const struct {
    const char* id;
    const char* variant;
    const char* message;
  } cases[] = {
      {"x", "", "There is no standard zarn 'x'. The standard zarns are uk-postcode, eircode, nl-postcode and "
                "flight-designator."},
      {"nl-postcode ", "default", "There is no standard zarn 'nl-postcode '. The standard zarns are uk-postcode, "
                                  "eircode, nl-postcode and flight-designator."},
      {"nl-postcode", "x", "The standard zarn 'nl-postcode' has no variant 'x'. Its variants are default, "
                           "no-separator and hyphen-tolerant."},
      {"EIRCODE", "hyphen-tolerant", "The standard zarn 'eircode' has no variant 'hyphen-tolerant'. Its variants are "
                                     "default and no-separator."},
  };
  for (const auto& c : cases) {
    try {
      zarn::standard_zarn(c.id, c.variant);
      // Reached only when the lookup did not throw; without it, a wrongly accepted name would pass
      // unnoticed.
      ADD_FAILURE() << c.id;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace velto
