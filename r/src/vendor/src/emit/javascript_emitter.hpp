// javascript_emitter: the generator of JavaScript source.
//
// The result is a list of top-level const and function declarations with
// JSDoc comments, to be placed in a script or module of the caller's
// choosing. Text is a string (read by UTF-16 code units) or a Uint8Array of
// ASCII bytes, and characters travel as numeric code points. Values are
// ordinary numbers while the largest fits a double exactly (2^53 - 1) and
// BigInt above that. Names are the caller's prefix followed by a fixed word,
// with the first letter lowered (postcodeAccepts, or accepts without one).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "emit/emitter.hpp"

namespace velto::detail {

class javascript_emitter final : public emitter {
 public:
  // The largest value a double holds exactly; above it values are BigInt.
  static constexpr std::uint64_t largest_number = 9007199254740991ULL;

  static const javascript_emitter& instance();

  void emit_fragment(emit_context& context) const override;
  std::string function_head(std::string_view name, std::string_view parameters) const override;
  std::string character_literal(char c) const override;
  std::string equality_operator() const override;

  // name + word, with the first character lowered when it is A to Z.
  static std::string camel(std::string_view name, std::string_view word);
  // A code point: "0x" and two upper-case hexadecimal digits.
  static std::string code_literal(char c);
  // A string between apostrophes, with escapes.
  static std::string pattern_literal(std::string_view text);

  class fragment;

 private:
  javascript_emitter();
};

}  // namespace velto::detail
