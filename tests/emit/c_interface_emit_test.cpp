// zarn_emit: the C interface's conventions around code generation.
#include <velto/zarn.h>

#include <gtest/gtest.h>

#include <string>

#include <velto/zarn.hpp>

namespace {

TEST(CInterfaceEmit, NullArgumentsHaveDefaults) {
  zarn* z = zarn_parse("\\9", 2, nullptr);
  ASSERT_NE(z, nullptr);
  size_t length = 99;
  char* text = zarn_emit(z, 2, nullptr, 7, nullptr, nullptr, nullptr, &length);
  ASSERT_NE(text, nullptr);
  const std::string expected =
      velto::zarn::parse("\\9").emit(velto::output_language::c, "", velto::zarn_value_type::uint64, "", "\n", "\t");
  EXPECT_EQ(std::string(text, length), expected);
  EXPECT_EQ(text[length], '\0');
  zarn_string_free(text);

  text = zarn_emit(z, 3 + 256, "Digit", 1 + 512, "  ", "\r\n", "    ", nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text), velto::zarn::parse("\\9").emit(velto::output_language::cpp, "Digit",
                                                               velto::zarn_value_type::uint8, "  ", "\r\n", "    "));
  zarn_string_free(text);
  zarn_free(z);
}

TEST(CInterfaceEmit, RefusalsGiveNullAndNoLength) {
  zarn* z = zarn_parse("[ab]{8}", 7, nullptr);
  ASSERT_NE(z, nullptr);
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
  zarn_string_free(nullptr);
  zarn_free(z);
}

}  // namespace
