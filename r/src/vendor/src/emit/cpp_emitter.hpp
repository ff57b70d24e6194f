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

  std::optional<std::string> digit_separator() const override;
  void emit_header(fragment& f) const override;
  void emit_publics(fragment& f) const override;
  void emit_canonicalise(fragment& f) const override;
  std::string text_parameters() const override;
  std::string step_linkage() const override;
  std::string type_prefix() const override;
  std::string pointer(std::string_view type, std::string_view name) const override;
  std::string by_reference(std::string_view type, std::string_view name) const override;
  std::string dereference(std::string_view expression) const override;
  std::string increment(std::string_view expression) const override;
  std::string address_of(std::string_view expression) const override;
  std::string cast(std::string_view type, std::string_view expression) const override;
  void comment(code_writer& writer, std::string_view text) const override;

  // A raw string literal of the text where one can hold it.
  static std::string pattern_literal(std::string_view text);
  // The tail shared by the functions that write into a caller's buffer.
  static void emit_copy_out(code_writer& writer, bool may_fail);

 private:
  cpp_emitter() = default;
};

}  // namespace velto::detail
