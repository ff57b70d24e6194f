/*
 * Exercises the public zarn handle from parsing to decoding, mostly on patterns small enough to
 * count by hand. Parsing yields either a handle or an error record with code, message, offset and
 * length. A handle numbers its canonical texts from 1 to max_encoded_value(), and encode answers 0
 * for a text it refuses. Where an output must stay untouched, a marker is put in it beforehand.
 * Two tests go beneath the handle to detail::compiler to look at the compilation itself. The tests
 * share no state, so their order does not matter.
 */
#include <velto/zarn.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "compile/compilation.hpp"
#include "compile/compiler.hpp"

namespace velto {
namespace {

TEST(PublicClass, RelationshipNamesAreTheToolsWords) {
  const struct {
    set_relationship relationship;
    const char* name;
  } cases[] = {{set_relationship::incomparable, "incomparable"},
               {set_relationship::equal, "equal"},
               {set_relationship::subset_of, "subset_of"},
               {set_relationship::superset_of, "superset_of"}};
  for (const auto& c : cases) EXPECT_STREQ(relationship_name(c.relationship), c.name);
}

// The pattern has one text, the empty one, so its largest value is 1 while its longest text is 0
// bytes. The values 0 and 2 lie just outside that range on either side, and a refused try_decode
// must not touch the string it was given.
TEST(PublicClass, EmptyElementPattern) {
  const zarn z = zarn::parse("()");
  EXPECT_EQ(z.max_encoded_value(), 1u);
  EXPECT_EQ(z.max_length(), 0u);
  EXPECT_TRUE(z.accepts(""));
  EXPECT_EQ(z.encode(""), 1u);
  EXPECT_EQ(z.decode(1), "");
  std::string out = "kept";
  EXPECT_FALSE(z.try_decode(0, out));
  EXPECT_FALSE(z.try_decode(2, out));
  EXPECT_EQ(out, "kept");
}

TEST(PublicClass, DecodeOutOfRangeNamesTheMaximum) {
  // Three texts, ax, cx and by, make 1 to 3 the whole range, so 0 and 4 are its nearest
  // neighbours.
  const zarn z = zarn::parse("[ac]x|by");
  for (std::uint64_t bad : {std::uint64_t{0}, std::uint64_t{4}}) {
    try {
      z.decode(bad);
      FAIL() << bad;
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ(e.what(), "This zarn encodes the values 1 to 3.");
    }
  }
}

TEST(PublicClass, SuccessLeavesTheErrorRecordAlone) {
  zarn_error e{"ZARN1001", "earlier", 7, 9};
  ASSERT_TRUE(zarn::try_parse("a", &e));
  EXPECT_EQ(e.code, "ZARN1001");
  EXPECT_EQ(e.message, "earlier");
  EXPECT_EQ(e.offset, 7u);
  EXPECT_EQ(e.length, 9u);
}

// One refused pattern and what both parse forms must report for it. The what text joins code, span
// and message, with the span written as offset..offset+length: offset 4 and length 1 read 4..5.
struct refusal {
  std::string pattern;
  std::string code;
  std::size_t offset;
  std::size_t length;
  std::string what;
};

TEST(PublicClass, RefusalsAndWidening) {
  const std::string long_literal(2000, 'a');
  const refusal cases[] = {
      {"", "ZARN1033", 0, 0, "ZARN1033 at 0..0: An element is expected here, but the zarn ends."},
      {"ab[z-a]", "ZARN1027", 4, 1, "ZARN1027 at 4..5: A range in a character set must be written lowest first. Write 'a-z'."},
      // Diagnostics without a place cover the whole pattern.
      {"[ab]!!", "ZARN1040", 0, 6,
       "ZARN1040 at 0..6: The subject of a '!!' must generate exactly one string, because it is also the rendering."},
      {long_literal, "ZARN1048", 0, 2000, "ZARN1048 at 0..2000: This zarn exceeds the maximum permitted 2000 states."},
      {"[ab]!a | [ab]", "ZARN1045", 0, 13,
       "ZARN1045 at 0..13: Text unification must be single valued, but 'b' results in multiple canonical forms."},
  };
  for (const auto& c : cases) {
    // A fresh record for each case, so that values left by the case before cannot pass for this
    // one's.
    zarn_error e;
    EXPECT_FALSE(zarn::try_parse(c.pattern, &e)) << c.pattern;
    EXPECT_EQ(e.code, c.code) << c.pattern;
    EXPECT_EQ(e.offset, c.offset) << c.pattern;
    EXPECT_EQ(e.length, c.length) << c.pattern;
    try {
      zarn::parse(c.pattern);
      // ADD_FAILURE lets the loop go on to the next pattern, where FAIL would leave the test.
      ADD_FAILURE() << c.pattern;
    } catch (const zarn_format_error& x) {
      EXPECT_EQ(std::string(x.what()), c.what);
      EXPECT_EQ(x.error().code, c.code);
      EXPECT_EQ(x.error().length, c.length);
    }
  }
}

TEST(PublicClass, TooManyValues) {
  // 2^64 - 1 canonical texts compile; one more does not.
  const std::string exact = "[abc][abcde][a-q]#[000-256]#[000-640]#[00000-65536]#[0000000-6700416]";
  const zarn z = zarn::parse(exact);
  EXPECT_EQ(z.max_encoded_value(), 18446744073709551615ULL);
  const std::string last = z.decode(18446744073709551615ULL);
  EXPECT_EQ(last, "ceq256640655366700416");
  EXPECT_EQ(z.encode(last), 18446744073709551615ULL);
  zarn_error e;
  EXPECT_FALSE(zarn::try_parse("(" + exact + ")|x", &e));
  EXPECT_EQ(e.code, "ZARN1046");
  EXPECT_EQ(e.offset, 0u);
  // The wrapping adds four characters, one before and three after, and the error spans the whole
  // pattern.
  EXPECT_EQ(e.length, exact.size() + 4);
}

TEST(PublicClass, BufferFormsFitExactly) {
  const zarn z = zarn::parse("\\9\\9\\9\\9 \\s!! \\A\\A");
  const std::string text = "1012 AB";
  // The spelling without the space shares the value of the canonical text, so decoding it gives
  // seven bytes, not six.
  const std::uint64_t v = z.encode("1012AB");
  ASSERT_NE(v, 0u);
  char buffer[16];
  std::size_t length = 99;
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_TRUE(z.try_decode(v, buffer, text.size(), length));
  EXPECT_EQ(std::string(buffer, length), text);
  EXPECT_EQ(buffer[text.size()], '#');  // no terminator written

  std::memset(buffer, '#', sizeof buffer);
  length = 99;
  // One byte too few fails as a whole: length drops to 0 and even the first byte keeps its marker.
  EXPECT_FALSE(z.try_decode(v, buffer, text.size() - 1, length));
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(buffer[0], '#');

  length = 99;
  EXPECT_TRUE(z.try_canonical_form("1012AB", buffer, text.size(), length));
  EXPECT_EQ(std::string(buffer, length), text);
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_FALSE(z.try_canonical_form("1012AB", buffer, text.size() - 1, length));
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(buffer[0], '#');
  EXPECT_FALSE(z.try_canonical_form("1012-AB", buffer, sizeof buffer, length));
  EXPECT_EQ(length, 0u);
}

TEST(PublicClass, UnificationSharesValues) {
  const zarn z = zarn::parse("\\9\\9\\9\\9 \\s!! \\A\\A");
  EXPECT_TRUE(z.accepts("1012AB"));
  EXPECT_EQ(z.canonical_form("1012AB"), std::optional<std::string>("1012 AB"));
  EXPECT_EQ(z.encode("1012AB"), z.encode("1012 AB"));
  EXPECT_EQ(z.decode(z.encode("1012AB")), "1012 AB");
  EXPECT_EQ(z.canonical_form("1012  AB"), std::nullopt);
  EXPECT_EQ(z.encode("1012\xC3\xA9"), 0u);
  EXPECT_FALSE(z.accepts("1012 A\x80"));
}

TEST(PublicClass, NoUnificationCopiesAcceptedText) {
  const zarn z = zarn::parse("[ab]c?");
  EXPECT_EQ(z.canonical_form("ac"), std::optional<std::string>("ac"));
  EXPECT_EQ(z.canonical_form("ca"), std::nullopt);
  // The handle's results alone do not show whether accept_map and canonicaliser were left out, so
  // the test asks the compiler directly.
  std::unique_ptr<detail::compilation> compiled;
  std::optional<detail::zarn_error> error;
  ASSERT_TRUE(detail::compiler::try_compile("[ab]c?", compiled, error));
  EXPECT_FALSE(compiled->accept_map);
  EXPECT_FALSE(compiled->canonicaliser);
  EXPECT_FALSE(error);
}

TEST(PublicClass, DeletionMakesAcceptedTextLongerThanMaxLength) {
  // The maximum length counts canonical text only: 1012AB has 6 bytes, the accepted 1012 AB has 7.
  // A limit on input must not be taken from it.
  const zarn z = zarn::parse("\\9\\9\\9\\9 \\s!? \\A\\A");
  EXPECT_EQ(z.max_length(), 6u);
  EXPECT_TRUE(z.accepts("1012 AB"));
  EXPECT_EQ(z.canonical_form("1012 AB"), std::optional<std::string>("1012AB"));
}

TEST(PublicClass, FailedCompileEmptiesTheResult) {
  std::unique_ptr<detail::compilation> compiled;
  std::optional<detail::zarn_error> error;
  // Compile something first, so that there is a result for the failure to empty.
  ASSERT_TRUE(detail::compiler::try_compile("a", compiled, error));
  ASSERT_TRUE(compiled);
  EXPECT_FALSE(detail::compiler::try_compile("a|", compiled, error));
  EXPECT_FALSE(compiled);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->offset, 2u);
}

TEST(PublicClass, RoundTripsOverWholePatterns) {
  for (const char* pattern : {"[ac]x|by", "a[bc]?", "\\9 \\s!! [AB]", "[AB] #[0!1-99]",
                              "\\c [A-C] x \\s!!", "#[00?1-999]", "\\C ab | \\c cd"}) {
    zarn_error e;
    const auto z = zarn::try_parse(pattern, &e);
    ASSERT_TRUE(z) << pattern << ": " << e.message;
    // The patterns must stay small, since every value is visited; with a maximum of 2^64 - 1, v
    // would wrap to 0 and the loop would never end.
    for (std::uint64_t v = 1; v <= z->max_encoded_value(); ++v) {
      const std::string text = z->decode(v);
      EXPECT_LE(text.size(), z->max_length());
      EXPECT_EQ(z->encode(text), v) << pattern << " " << text;
      EXPECT_EQ(z->canonical_form(text), std::optional<std::string>(text)) << pattern;
    }
  }
}

TEST(PublicClass, HandlesShareOneCompilation) {
  std::optional<zarn> copy;
  {
    const zarn z = zarn::parse("a|b");
    copy = z;
  }
  // z is destroyed by now, so the copy must keep the compilation alive by itself.
  EXPECT_EQ(copy->pattern(), "a|b");
  EXPECT_EQ(copy->decode(2), "b");
}

}  // namespace
}  // namespace velto
