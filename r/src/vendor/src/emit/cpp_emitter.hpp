// cpp_emitter: the generator of C++ source.
//
// Everything it writes is inline or inline constexpr, so the fragment can
// sit in a header included by several translation units; in-out parameters
// are references, and the public functions take std::string_view.
#pragma once

#include "emit/c_family_emitter.hpp"

namespace velto::detail {

class cpp_emitter final : public c_family_emitter {
 public:
  static const cpp_emitter& instance();

  // A raw string literal of the text where one can hold it.
  static std::string pattern_literal(std::string_view text);
  // The tail shared by the functions that write into a caller's buffer.
  static void emit_copy_out(code_writer& writer, bool may_fail);

  void emit_header(fragment& f) const override;
  void emit_publics(fragment& f) const override;
  void emit_canonicalise(fragment& f) const override;

 private:
  cpp_emitter();
};

}  // namespace velto::detail
