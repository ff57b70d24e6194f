/*
 * Drives the C functions the way a C caller would, with raw pointers, explicit lengths and
 * caller-owned buffers. A pattern is parsed into a zarn that the caller must free, and that zarn
 * then turns texts into values and values back into texts. Refusals show as a null pointer, false
 * or the value 0, and a parse can also hand out an error object that has to be freed separately.
 */
#include <velto/zarn.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Memory from the library goes back through zarn_free, not delete. A unique_ptr skips its deleter
// when it holds null, so a refused pattern needs no special case.
struct zarn_deleter {
  void operator()(zarn* z) const { zarn_free(z); }
};
using handle = std::unique_ptr<zarn, zarn_deleter>;

handle compile(const std::string& pattern) {
  return handle(zarn_parse(pattern.data(), pattern.size(), nullptr));
}

TEST(CInterface, ParseReportsOnlyWhenAsked) {
  // The bogus non-null pointer shows that the parser writes the error slot on both outcomes: an
  // object on refusal, null on success.
  zarn_error* error = reinterpret_cast<zarn_error*>(0x1);
  EXPECT_EQ(zarn_parse("a||b", 4, &error), nullptr);
  ASSERT_NE(error, nullptr);
  EXPECT_STREQ(zarn_error_code(error), "ZARN1034");
  EXPECT_STREQ(zarn_error_message(error),
               "An alternative must contain at least one element. To admit the empty string write '()'.");
  EXPECT_EQ(zarn_error_offset(error), 2u);
  EXPECT_EQ(zarn_error_length(error), 1u);
  zarn_error_free(error);

  EXPECT_EQ(zarn_parse("a||b", 4, nullptr), nullptr);

  error = reinterpret_cast<zarn_error*>(0x1);
  handle z(zarn_parse("a|b", 3, &error));
  EXPECT_NE(z, nullptr);
  EXPECT_EQ(error, nullptr);
}

TEST(CInterface, PatternLengthIsHonoured) {
  // Only the first byte is the pattern; the rest would be refused.
  handle z(zarn_parse("a||", 1, nullptr));
  ASSERT_NE(z, nullptr);
  EXPECT_STREQ(zarn_pattern(z.get()), "a");
  zarn_error* error = nullptr;
  // The length counts the embedded NUL, so the parser sees and refuses it instead of stopping
  // after a.
  EXPECT_EQ(zarn_parse("a\0b", 3, &error), nullptr);
  ASSERT_NE(error, nullptr);
  EXPECT_STREQ(zarn_error_code(error), "ZARN1032");
  EXPECT_STREQ(zarn_error_message(error),
               "byte 0x00 cannot appear in a zarn. The only valid characters in a zarn are whitespace and the "
               "printable ASCII characters U+0021 to U+007E.");
  zarn_error_free(error);
}

TEST(CInterface, Operations) {
  handle z = compile("\\9\\9\\9\\9 \\s!! \\A\\A");
  ASSERT_NE(z, nullptr);
  // Four digits and two letters give 10000 * 676 = 6760000 values; the optional space adds none,
  // because both spellings share one canonical text of 4 + 1 + 2 = 7 characters.
  EXPECT_EQ(zarn_max_encoded_value(z.get()), 6760000u);
  EXPECT_EQ(zarn_max_length(z.get()), 7u);
  EXPECT_TRUE(zarn_accepts(z.get(), "1012AB", 6));
  EXPECT_FALSE(zarn_accepts(z.get(), "1012AB", 5));
  EXPECT_TRUE(zarn_accepts_cstr(z.get(), "1012 AB"));
  const std::uint64_t v = zarn_encode_cstr(z.get(), "1012AB");
  EXPECT_EQ(v, zarn_encode(z.get(), "1012 AB", 7));
  // Six bytes cut the text to "1012 A", which is not accepted. Values start at 1, so 0 can only
  // mean refusal.
  EXPECT_EQ(zarn_encode(z.get(), "1012 AB", 6), 0u);
  EXPECT_EQ(zarn_encode(z.get(), nullptr, 0), 0u);
}

TEST(CInterface, BufferCapacities) {
  handle z = compile("\\9\\9\\9\\9 \\s!! \\A\\A");
  const std::uint64_t v = zarn_encode_cstr(z.get(), "1012 AB");
  char buffer[16];
  std::size_t length = 99;

  // The filler reveals stray writes: with a capacity of exactly 7, the eighth byte must still be
  // '#', since this form writes no terminator.
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_TRUE(zarn_decode(z.get(), v, buffer, 7, &length));
  EXPECT_EQ(length, 7u);
  EXPECT_EQ(std::string(buffer, 7), "1012 AB");
  EXPECT_EQ(buffer[7], '#');
  EXPECT_FALSE(zarn_decode(z.get(), v, buffer, 6, &length));
  EXPECT_EQ(length, 0u);
  length = 99;
  EXPECT_FALSE(zarn_decode(z.get(), 0, buffer, sizeof buffer, &length));
  EXPECT_EQ(length, 0u);
  EXPECT_TRUE(zarn_decode(z.get(), v, buffer, 7, nullptr));

  // The _cstr forms reserve a byte for the NUL.
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_FALSE(zarn_decode_cstr(z.get(), v, buffer, 0));
  EXPECT_EQ(buffer[0], '#');
  // Seven characters and the NUL need 8 bytes. One short, the call leaves the buffer untouched
  // rather than writing a truncated text.
  EXPECT_FALSE(zarn_decode_cstr(z.get(), v, buffer, 7));
  EXPECT_EQ(buffer[0], '#');
  EXPECT_TRUE(zarn_decode_cstr(z.get(), v, buffer, 8));
  EXPECT_STREQ(buffer, "1012 AB");

  std::memset(buffer, '#', sizeof buffer);
  EXPECT_TRUE(zarn_canonical_form(z.get(), "1012AB", 6, buffer, 7, &length));
  EXPECT_EQ(std::string(buffer, length), "1012 AB");
  EXPECT_EQ(buffer[7], '#');
  EXPECT_FALSE(zarn_canonical_form(z.get(), "1012AB", 6, buffer, 6, &length));
  EXPECT_EQ(length, 0u);
  EXPECT_FALSE(zarn_canonical_form(z.get(), "1012-AB", 7, buffer, sizeof buffer, &length));
  EXPECT_EQ(length, 0u);
  EXPECT_FALSE(zarn_canonical_form_cstr(z.get(), "1012AB", buffer, 7));
  EXPECT_TRUE(zarn_canonical_form_cstr(z.get(), "1012AB", buffer, 8));
  EXPECT_STREQ(buffer, "1012 AB");
  EXPECT_FALSE(zarn_canonical_form_cstr(z.get(), "1012AB", buffer, 0));
}

TEST(CInterface, StandardPatterns) {
  EXPECT_EQ(zarn_standard_zarn(nullptr, "default"), nullptr);
  handle nl(zarn_standard_zarn("nl-postcode", nullptr));
  ASSERT_NE(nl, nullptr);
  EXPECT_STREQ(zarn_pattern(nl.get()), "\\9\\9\\9\\9 \\s!! \\A\\A");
  handle strict(zarn_standard_zarn("Flight-Designator", "STRICT"));
  ASSERT_NE(strict, nullptr);
  EXPECT_FALSE(zarn_accepts_cstr(strict.get(), "AC861"));
  // An unknown variant yields null; it does not fall back to the pattern that a null variant
  // selects.
  EXPECT_EQ(zarn_standard_zarn("nl-postcode", "x"), nullptr);
}

TEST(CInterface, ConstantsAndNullReleases) {
  EXPECT_STREQ(zarn_version(), "0.15.0");
  EXPECT_EQ(zarn_default_budget(), 200000);
  zarn_free(nullptr);
  zarn_error_free(nullptr);
  zarn_string_free(nullptr);
}

}  // namespace
