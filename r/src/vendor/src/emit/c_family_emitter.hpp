// c_family_emitter: what the C and C++ generators share.
//
// The generated source has five sections: a header, prototypes, the public
// functions, the canonicalising driver and the steppers. The steppers are
// one switch over the state per machine, each case testing runs of
// characters; the public functions loop over the text and call them. This
// class writes the prototypes and steppers and leaves the header, the public
// functions, the driver's body and the small differences of spelling
// (linkage, pointers and references, casts, comments) to c_emitter and
// cpp_emitter. One fragment object holds the identifiers and literals of
// one emission and writes every section.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emit/emitter.hpp"

namespace velto::detail {

class c_family_emitter : public emitter {
 public:
  class fragment;

  void emit_fragment(emit_context& context) const override;
  void open_function(code_writer& writer, std::string_view name, std::string_view parameters) const override;
  void close_function(code_writer& writer) const override;
  void open_dispatch(code_writer& writer) const override;
  void close_dispatch(code_writer& writer, std::string_view fallback) const override;
  void write_return(code_writer& writer, std::string_view expression) const override;
  void write_guarded_return(code_writer& writer, std::string_view condition,
                            std::string_view expression) const override;
  std::string equals_character(char c) const override;
  std::string within_run(char first, char last) const override;

  virtual void emit_header(fragment& f) const = 0;
  virtual void emit_publics(fragment& f) const = 0;
  virtual void emit_canonicalise(fragment& f) const = 0;
  virtual std::string text_parameters() const = 0;
  virtual std::string step_linkage() const = 0;
  virtual std::string type_prefix() const = 0;
  virtual std::string pointer(std::string_view type, std::string_view name) const = 0;
  virtual std::string by_reference(std::string_view type, std::string_view name) const = 0;
  virtual std::string dereference(std::string_view expression) const = 0;
  virtual std::string increment(std::string_view expression) const = 0;
  virtual std::string address_of(std::string_view expression) const = 0;
  virtual std::string cast(std::string_view type, std::string_view expression) const = 0;
  virtual void comment(code_writer& writer, std::string_view text) const = 0;

  // name + suffix in lower snake case: "UkPostcode" + "Accepts" gives
  // "uk_postcode_accepts".
  static std::string snake(std::string_view name, std::string_view suffix);
  static std::string char_literal(char c);
  // A string literal that no trigraph can form in.
  static std::string string_literal(std::string_view text);
  static bool is_identifier(std::string_view text);
  // The unsigned 64-bit type of running values.
  std::string uint64() const;
  // A grouped unsigned 64-bit literal.
  std::string literal(std::uint64_t value) const;

 protected:
  c_family_emitter();
};

class c_family_emitter::fragment {
 public:
  static constexpr const char* held_name = "held";

  fragment(const c_family_emitter& generator, emit_context& context);

  // The identifiers of the emission.
  const std::string pattern, max_encoded_value, max_length, accepts, encode, decode, canonical_form, canonicalise,
      rank, decode_core, accept_step, is_accepting, encode_step, is_canonical_accepting, decode_step, canonical_step,
      finish_canonical;
  const std::string value_type_name;  // e.g. "uint8_t"
  const std::string max_literal;      // the maximum encoded value with its suffix
  const std::string zero_literal;
  const std::string one_literal;
  const bool is_64_bit;
  const std::string value_expression;  // the value widened to 64 bits
  const c_family_emitter& generator;
  emit_context& context;

  code_writer& writer() const;
  // Whether the driver keeps the last characters read for outputs that copy them.
  bool uses_hold_buffer() const;

  void emit_prototypes();
  void emit_steppers();
  void open_canonicalise();
  void declare_register(std::string_view initialiser);
  void keep_character(std::string_view expression);
  // The driver's body with a canonicaliser, spelled with the loop head, the
  // current character as kept and as passed to the stepper, and the length
  // as passed to it.
  void emit_canonicalising_loop(std::string_view initialiser, std::string_view loop, std::string_view character,
                                std::string_view argument, std::string_view length);

  std::string accept_step_parameters() const;
  std::string encode_step_parameters() const;
  std::string rank_parameters() const;
  std::string decode_core_parameters() const;
  std::string decode_step_parameters() const;
  std::string held_parameter() const;
  std::string canonical_step_parameters() const;
  std::string finish_canonical_parameters() const;
  std::string canonicalise_parameters() const;

 private:
  void emit_step_prototypes(std::string_view name, std::string_view parameters, int count);
  void emit_accepting_predicate(std::string_view name, const std::vector<state_model>& models);
  void mark_unused(const std::vector<std::pair<std::string, bool>>& parameters);
  void emit_accept_case(int s);
  void emit_encode_case(int s);
  void emit_decode_case(int s);
  void emit_decode_arc(const arc_model& arc);
  void emit_canonical_case(int s);
  void emit_finish_case(int s);
  std::string added_expression(std::uint64_t base, std::uint64_t count, char first, char last) const;
  std::string character_expression(const std::vector<char_run>& runs) const;
  std::string run_character(const char_run& run, std::uint64_t base) const;
  std::vector<std::string> output_expressions(std::string_view output, bool at_end) const;
};

}  // namespace velto::detail
