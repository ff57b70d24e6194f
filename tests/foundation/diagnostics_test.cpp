/*
 * Fixes the exact text of the diagnostics and of two number formatters. An enumerator selects both
 * a code, by its position, and a message template, into which format_message puts one argument.
 * Some templates ignore the argument, and an empty one leaves the placeholder standing except in
 * the witness message. Texts are compared whole, so a change of wording has to be made here too.
 */
#include "foundation/diagnostics.hpp"

#include <gtest/gtest.h>

#include <string>

#include "foundation/value_helpers.hpp"

namespace velto::detail {
namespace {

TEST(Diagnostics, CodesRunInOrder) {
  // Codes follow enumerator order from 1001, so an enumerator inserted in the middle renumbers
  // those after it. The two fixed codes below catch that: fixed_count_zero must keep the value 61
  // to give 1062.
  for (int i = 0; i < zarn_message_count; ++i)
    EXPECT_EQ(message_code(static_cast<zarn_message>(i)), "ZARN" + decimal(1001 + i));
  EXPECT_EQ(message_code(zarn_message::fixed_count_zero), "ZARN1062");
  EXPECT_EQ(message_code(zarn_message::nesting_too_deep), "ZARN1063");
}

TEST(Diagnostics, LimitRowsStateTheirLimitAndIgnoreTheArgument) {
  EXPECT_EQ(format_message(zarn_message::too_many_states, "ignored"),
            "This zarn exceeds the maximum permitted 2000 states.");
  EXPECT_EQ(format_message(zarn_message::string_too_long, ""),
            "This element generates a string longer than the maximum permitted 1999 characters.");
  EXPECT_EQ(format_message(zarn_message::too_many_canonicaliser_states, ""),
            "This zarn needs more than the maximum permitted 2000 states to canonicalise.");
  EXPECT_EQ(format_message(zarn_message::too_many_pair_states, "x"),
            "Deciding whether unification is single valued for this zarn needs more than the maximum permitted "
            "2000 pair states.");
  EXPECT_EQ(format_message(zarn_message::intermediate_too_long, ""),
            "Deciding whether unification is single valued for this zarn needs an intermediate string longer than "
            "the maximum permitted 1999 characters.");
  EXPECT_EQ(format_message(zarn_message::nesting_too_deep, ""),
            "This zarn nests more deeply than the maximum permitted 1000 levels.");
}

TEST(Diagnostics, ArgumentFillsEveryPlaceholder) {
  EXPECT_EQ(format_message(zarn_message::reserved_character, "|"),
            "'|' is reserved and cannot appear here. To match that character write '\\|'.");
  // One argument fills two places here, the quoted character at the start and the escaped form at
  // the end.
  EXPECT_EQ(format_message(zarn_message::unbounded_repetition, "*"),
            "'*' is reserved. zarn has no unbounded repetition, so write an interval such as '{1,9}'. To match the "
            "character write '\\*'.");
  EXPECT_EQ(format_message(zarn_message::set_range_reversed, "a-z"),
            "A range in a character set must be written lowest first. Write 'a-z'.");
  // The argument is not rescanned for placeholders.
  EXPECT_EQ(format_message(zarn_message::unexpected_character, "'{0}'"), "'{0}' cannot appear here.");
}

TEST(Diagnostics, EmptyArgumentLeavesThePlaceholder) {
  EXPECT_EQ(format_message(zarn_message::escape_unknown, ""),
            "'\\{0}' is not an escape. A backslash may be followed by one of the letters 's', '9', 'A', 'a', 'X', "
            "'x', 'C' and 'c', or by a reserved character.");
}

TEST(Diagnostics, EmptyWitnessReadsAsEmptyQuotation) {
  // An empty witness is a real value, the empty string, so the placeholder must give way to an
  // empty pair of quotes.
  EXPECT_EQ(format_message(zarn_message::canonical_form_not_single_witness, ""),
            "Text unification must be single valued, but '' results in multiple canonical forms.");
  EXPECT_EQ(format_message(zarn_message::canonical_form_not_single_witness, "b"),
            "Text unification must be single valued, but 'b' results in multiple canonical forms.");
}

TEST(Diagnostics, ValueCountMessageIsByteExact) {
  const std::string text = format_message(zarn_message::too_many_values, "");
  // Six U+202F separators of three bytes each make 18 bytes; with 20 digits and 62 bytes of
  // wording that is 100.
  EXPECT_EQ(text.size(), 100u);
  // The literal is split after each separator because a hex escape takes in the hex digits that
  // follow it: \xAF446 would be read as one escape.
  EXPECT_EQ(text,
            "This zarn has more than the maximum permitted 18\xE2\x80\xAF" "446\xE2\x80\xAF" "744\xE2\x80\xAF"
            "073\xE2\x80\xAF" "709\xE2\x80\xAF" "551\xE2\x80\xAF" "615 encoded values.");
}

TEST(ValueHelpers, Decimal) {
  EXPECT_EQ(decimal(std::uint64_t{0}), "0");
  EXPECT_EQ(decimal(std::uint64_t{18446744073709551615ULL}), "18446744073709551615");
  // 2147483648 does not fit a 32-bit int, so the smallest value is written as a subtraction.
  EXPECT_EQ(decimal(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(decimal(42), "42");
}

TEST(ValueHelpers, HexUpper) {
  EXPECT_EQ(hex_upper(0xE9, 4), "00E9");
  EXPECT_EQ(hex_upper(0, 0), "");
  EXPECT_EQ(hex_upper(0, 2), "00");
  // The width is a minimum: short values are padded with zeros, but 1F600 keeps its five digits.
  EXPECT_EQ(hex_upper(0x1F600, 4), "1F600");
  EXPECT_EQ(hex_upper(0xAB, -1), "AB");
}

}  // namespace
}  // namespace velto::detail
