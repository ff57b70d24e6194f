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
#include "emit/step_text.hpp"
#include "emit/table_model.hpp"

namespace velto::detail {

class c_family_emitter : public emitter {
 public:
  class fragment;

  // How C and C++ spell what both write; each language's emitter gives its own.
  struct spelling {
    std::optional<std::string> digit_separator;
    std::string text_parameters;  // the parameter list that passes a text
    std::string text_length;      // the length of that text
    std::string linkage;          // in front of every stepper, prototype and predicate
    std::string type_prefix;      // of the standard integer type names
    std::string pointer_mark;     // between a pointer parameter's type and its name
    std::string in_out_mark;      // the same for an in-out parameter
    std::string dereference;      // in front of an in-out parameter that is read or written
    std::string address_of;       // in front of a local passed to an in-out parameter
    std::string comment_open;     // around a one-line comment
    std::string comment_close;
    std::string (*cast)(std::string_view type, std::string_view expression);
  };

  void emit_fragment(emit_context& context) const override;
  std::optional<std::string> digit_separator() const override;
  std::string function_head(std::string_view name, std::string_view parameters) const override;
  std::string character_literal(char c) const override;

  virtual void emit_header(fragment& f) const = 0;
  virtual void emit_publics(fragment& f) const = 0;
  virtual void emit_canonicalise(fragment& f) const = 0;

  const std::string& text_parameters() const { return spelling_.text_parameters; }
  const std::string& text_length() const { return spelling_.text_length; }
  const std::string& step_linkage() const { return spelling_.linkage; }
  const std::string& type_prefix() const { return spelling_.type_prefix; }
  std::string pointer(std::string_view type, std::string_view name) const;
  std::string by_reference(std::string_view type, std::string_view name) const;
  std::string dereference(std::string_view expression) const;
  std::string increment(std::string_view expression) const;
  std::string address_of(std::string_view expression) const;
  std::string cast(std::string_view type, std::string_view expression) const;
  std::string comment_line(std::string_view text) const;
  void comment(code_writer& writer, std::string_view text) const;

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
  explicit c_family_emitter(spelling language);

 private:
  const spelling spelling_;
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

  // The tables layout: the tables, the bodies of the public accepts and (for
  // a pattern that does not unify) encode, the canonicalising driver's body
  // with a canonicaliser, and the rank and decoding functions.
  bool tables() const { return context.layout == emit_layout::tables; }
  void emit_tables();
  void emit_accepts_by_tables();
  // Whether encode walks tables itself rather than canonicalising and ranking.
  bool encodes_by_tables();
  void emit_encode_by_tables();
  void emit_canonicalise_by_tables();
  void emit_table_functions();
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
  void mark_unused(const std::vector<std::pair<std::string, bool>>& parameters) const;
  step_spelling step_spelling_of() const;
  stepper_section stepper_section_of() const;
  std::string table(std::string_view word) const;
  const table_model& model() const { return context.tables(); }
  // The loop that ranks the characters of `text`, `length` long, leaving the
  // row in `row` and the sum in `total`.
  void emit_rank_loop(std::string_view text, std::string_view length);
  // Copies the units of the output of `cell` after `count` characters of the text.
  void emit_output_copy(std::string_view cell, std::string_view count);
};

}  // namespace velto::detail
