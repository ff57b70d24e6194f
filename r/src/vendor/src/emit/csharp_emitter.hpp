// csharp_emitter: the generator of C# source.
//
// The result is a list of static members (constants, public members for
// strings, character spans and ASCII byte spans, and the private steppers)
// to be pasted into a class of the caller's choosing; it opens no class and
// no namespace and needs nothing but the base library. Member names are the
// caller's prefix followed directly by a fixed word (PostcodeAccepts, or
// Accepts without a prefix). The steppers share the numbering and the
// arithmetic of every other generated language.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "emit/emitter.hpp"

namespace velto::detail {

class csharp_emitter final : public emitter {
 public:
  static const csharp_emitter& instance();

  void emit_fragment(emit_context& context) const override;
  std::string function_head(std::string_view name, std::string_view parameters) const override;
  std::string character_literal(char c) const override;

  // A char literal: '\'' and '\\' escaped, bytes outside 0x20..0x7E as '\uXXXX'.
  static std::string char_literal(char c);
  // A verbatim string for printable ASCII, else a regular escaped string.
  static std::string pattern_literal(std::string_view text);
  // An internal ulong value: grouped digits and "UL".
  std::string number_literal(std::uint64_t value) const;

  class fragment;

 private:
  csharp_emitter();
};

}  // namespace velto::detail
