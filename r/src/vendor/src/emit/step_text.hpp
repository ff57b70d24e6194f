// step_text: the pieces of step-function text that the C# and JavaScript
// generators compute alike and only spell differently.
//
// Both write what a transition emits as one expression per character, the
// character at a decoding index as a chain of tests over the set's runs,
// and each run's addition to the running total from the arc's count and
// offset. The functions here do the arithmetic and the order; the callers
// pass their language's literals.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "emit/emit_context.hpp"

namespace velto::detail {

class code_writer;
class emitter;

class step_text {
 public:
  // The hold buffer of the last characters read.
  static constexpr std::string_view held = "held";

  // One expression per character that `output` writes: a literal byte
  // through `literal`; a reference (0xFF, age byte) as `just_read` for the
  // character being read when `at_end` is false and the age is 0, otherwise
  // as the hold buffer element that many characters back.
  static std::vector<std::string> output_expressions(const std::string& output, bool at_end, int depth,
                                                     std::string_view just_read,
                                                     const std::function<std::string(char)>& literal);

  // The character at position `index` among the set's characters: one run's
  // character, or a chain "index < end ? first run : ..." over the runs,
  // each run written by `run_at` with the count of characters before it.
  static std::string indexed_character(const ascii_char_set& chars,
                                       const std::function<std::string(std::uint64_t)>& number,
                                       const std::function<std::string(char_run, std::uint64_t)>& run_at);

  // A run of an arc with what lies before its first character within the
  // state: the arc's offset plus its count times the characters of the
  // arc's earlier runs.
  struct run_base {
    char_run run;
    std::uint64_t base;
  };
  static std::vector<run_base> run_bases(const arc_model& arc);

  // The case of an acceptor stepper: one test of the set per arc.
  static void write_accept_case(code_writer& writer, const emitter& generator, int number, const state_model& state);

  // The case of an encoding stepper: one test per run, adding `added`
  // (base, count, first, last; empty for nothing) to `total`.
  static void write_encode_case(
      code_writer& writer, const emitter& generator, int number, const state_model& state, std::string_view total,
      const std::function<std::string(std::uint64_t, std::uint64_t, char, char)>& added);

  // Whether the canonicalising steps keep the last characters read.
  static bool uses_hold_buffer(const emit_context& context);
};

}  // namespace velto::detail
