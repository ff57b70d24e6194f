// emitter: the base of the code generators.
//
// emit() checks the arguments, builds the numbered models and hands them to
// the concrete generator's emit_fragment. The base also holds what every
// generator shares: identifier checks, digit grouping, character runs and
// set conditions, and the frame of a step function (one switch over the
// states, split into chunks of 250 states behind a dispatcher for large
// machines). Generators give only the head of a function and their
// character literals; the braces follow the writer's block lines.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <velto/zarn.hpp>

#include "emit/code_writer.hpp"
#include "emit/emit_context.hpp"
#include "foundation/ascii_char_set.hpp"

namespace velto::detail {

class compilation;

class emitter {
 public:
  // Most states one step function holds; larger machines are cut into chunks.
  static constexpr int chunk_size = 250;

  virtual ~emitter() = default;
  emitter(const emitter&) = delete;
  emitter& operator=(const emitter&) = delete;

  // The whole generated source in the layout; std::invalid_argument for an
  // unknown layout, a bad name or a value type that is unknown or too small.
  std::string emit(const compilation& source, std::string_view name, zarn_value_type value_type,
                   std::string_view margin, std::string_view newline, std::string_view indent,
                   emit_layout layout = emit_layout::switch_) const;

  virtual void emit_fragment(emit_context& context) const = 0;
  // Put between groups of three digits by grouped(); none means no grouping.
  virtual std::optional<std::string> digit_separator() const;
  // The head of a step function, which returns the next state.
  virtual std::string function_head(std::string_view name, std::string_view parameters) const = 0;
  // The current character as the language compares it.
  virtual std::string character_literal(char c) const = 0;
  virtual std::string equality_operator() const;

  // The statements of a step function's frame, the same in every language
  // up to the head, the braces and the character literals.
  virtual void open_function(code_writer& writer, std::string_view name, std::string_view parameters) const;
  virtual void close_function(code_writer& writer) const;
  virtual void open_dispatch(code_writer& writer) const;
  virtual void close_dispatch(code_writer& writer, std::string_view fallback) const;
  virtual void write_return(code_writer& writer, std::string_view expression) const;
  virtual void write_guarded_return(code_writer& writer, std::string_view condition,
                                    std::string_view expression) const;
  virtual std::string equals_character(char c) const;
  virtual std::string within_run(char first, char last) const;
  virtual std::string or_operator() const;

  // A value type as the generated languages name it.
  struct value_type_row {
    std::uint64_t capacity;  // the largest value of the type
    const char* c_name;      // "uint8_t", without the "std::" of C++
    const char* c_suffix;    // of a C or C++ literal of the maximum
    const char* csharp_name;
    const char* csharp_suffix;
  };
  // The row of a value type, or null for a code above 7.
  static const value_type_row* row_of(zarn_value_type value_type);
  // The largest value of the type; std::invalid_argument for a code above 7.
  static std::uint64_t capacity(zarn_value_type value_type);
  static bool try_validate_identifier(std::string_view name, std::string& message);
  std::string grouped(std::uint64_t value) const;
  static std::vector<char_run> get_runs(const ascii_char_set& set);
  std::string run_condition(char first, char last) const;
  std::string set_condition(const ascii_char_set& set) const;
  // The text with control bytes turned to spaces, fit for a one-line comment.
  static std::string comment_text(std::string_view text);
  // Whether decoding in this state must compute a character's position.
  static bool needs_index(const state_model& state);

  void emit_step_function(code_writer& writer, std::string_view name, std::string_view parameters, int start,
                          int count, const std::function<void(int)>& emit_case,
                          const std::optional<std::string>& declaration,
                          const std::function<bool(int)>& needs_declaration, std::string_view fallback,
                          const std::function<bool(int)>& has_cases,
                          const std::function<void(int, int)>& prologue) const;
  void emit_step_functions(code_writer& writer, std::string_view name, std::string_view parameters,
                           std::string_view arguments, int count, const std::function<void(int)>& emit_case,
                           std::optional<std::string> declaration, const std::function<bool(int)>& needs_declaration,
                           std::string_view fallback, const std::function<bool(int)>& has_cases,
                           const std::function<void(int, int)>& prologue) const;

  const std::optional<std::string> block_open;
  const std::optional<std::string> block_close;

 protected:
  emitter(std::optional<std::string> block_open, std::optional<std::string> block_close);
};

}  // namespace velto::detail
