// zarn_emit: the C interface's conventions around code generation.
#include <velto/zarn.h>

#include <gtest/gtest.h>

#include <string>

#include <velto/zarn.hpp>

namespace {

TEST(CInterfaceEmit, NullArgumentsHaveDefaults) {
  zarn* z = zarn_parse("\\9", 2, nullptr);
  ASSERT_NE(z, nullptr);
  // The starting value 99 makes it visible whether the call really wrote the length.
  size_t length = 99;
  char* text = zarn_emit(z, 2, nullptr, 7, nullptr, nullptr, nullptr, &length);
  ASSERT_NE(text, nullptr);
  const std::string expected =
      velto::zarn::parse("\\9").emit(velto::output_language::c, "", velto::zarn_value_type::uint64, "", "\n", "\t");
  EXPECT_EQ(std::string(text, length), expected);
  // The returned length leaves out the terminator, which must still be there for callers that
  // treat the result as a C string.
  EXPECT_EQ(text[length], '\0');
  zarn_string_free(text);

  // 3 + 256 and 1 + 512 differ from 3 and 1 only above the low byte, yet must select C++ and uint8
  // just the same. This call also passes a null length pointer.
  text = zarn_emit(z, 3 + 256, "Digit", 1 + 512, "  ", "\r\n", "    ", nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text), velto::zarn::parse("\\9").emit(velto::output_language::cpp, "Digit",
                                                               velto::zarn_value_type::uint8, "  ", "\r\n", "    "));
  zarn_string_free(text);
  zarn_free(z);
}

TEST(CInterfaceEmit, EitherLayout) {
  zarn* z = zarn_parse("\\9 \\s!! \\A", 10, nullptr);
  ASSERT_NE(z, nullptr);
  const velto::zarn same = velto::zarn::parse("\\9 \\s!! \\A");
  for (int language = 0; language < 4; ++language) {
    for (int layout : {0, 1, 1 + 256}) {
      size_t length = 99;
      char* text = zarn_emit_with_layout(z, language, "P", 3, nullptr, nullptr, nullptr, layout, &length);
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(std::string(text, length),
                same.emit(static_cast<velto::output_language>(language), "P", velto::zarn_value_type::uint16, "",
                          "\n", "\t", static_cast<velto::emit_layout>(layout & 0xFF)));
      zarn_string_free(text);
    }
    char* plain = zarn_emit(z, language, "P", 3, nullptr, nullptr, nullptr, nullptr);
    char* switched = zarn_emit_with_layout(z, language, "P", 3, nullptr, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(std::string(plain), std::string(switched));
    zarn_string_free(plain);
    zarn_string_free(switched);
    // Both -1 and 255 have the low byte 255, which is no layout, so dropping the higher bits must
    // not make them valid. A refusal also resets the length to 0.
    for (int layout : {2, -1, 255}) {
      size_t length = 99;
      EXPECT_EQ(zarn_emit_with_layout(z, language, "P", 3, nullptr, nullptr, nullptr, layout, &length), nullptr);
      EXPECT_EQ(length, 0u);
    }
  }
  zarn_free(z);
}

TEST(CInterfaceEmit, RefusalsGiveNullAndNoLength) {
  zarn* z = zarn_parse("[ab]{8}", 7, nullptr);
  ASSERT_NE(z, nullptr);
  // The pattern has 2^8 = 256 values, one more than a uint8 (type 1) can hold. The other rows have
  // a language outside 0 to 3, a name that is no identifier, or an unusable value type.
  const struct {
    int language;
    const char* name;
    int value_type;
  } refused[] = {{4, "x", 7}, {-1, "x", 7}, {2, "9x", 7}, {2, "x", 8}, {2, "x", 1}, {0, "x", 0}, {1, "a-b", 7}};
  for (const auto& r : refused) {
    size_t length = 99;
    EXPECT_EQ(zarn_emit(z, r.language, r.name, r.value_type, nullptr, nullptr, nullptr, &length), nullptr);
    EXPECT_EQ(length, 0u);
  }
  // Passing null has to be harmless, so callers can free the result of a refused call without
  // checking it.
  zarn_string_free(nullptr);
  zarn_free(z);
}

}  // namespace
