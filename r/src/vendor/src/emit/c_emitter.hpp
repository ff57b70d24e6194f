// c_emitter: the generator of C source.
//
// The fragment it writes includes no headers and declares everything
// static or static inline, so it can be pasted into a source file or a
// header of its own; in-out parameters are pointers.
#pragma once

#include "emit/c_family_emitter.hpp"

namespace velto::detail {

class c_emitter final : public c_family_emitter {
 public:
  static const c_emitter& instance();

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

 private:
  c_emitter() = default;
};

}  // namespace velto::detail
