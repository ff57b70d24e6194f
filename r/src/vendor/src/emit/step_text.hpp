// step_text: the step functions and predicates that every generator writes
// alike and only spells differently.
//
// All four languages write the same steppers in the same order, with the
// same cases: an acceptor case tests each arc's set, an encoding case adds
// each run's share of the rank, a decoding case peels the value down arc by
// arc, a canonicalising case appends what a transition writes, and a finish
// case what ending the input writes. The functions here do the arithmetic,
// the order and the layout; a step_spelling gives the language's names,
// literals and statements.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emit/emit_context.hpp"

namespace velto::detail {

class code_writer;
class emitter;

// How a language spells what its step cases compute.
struct step_spelling {
  std::string total;          // the running total of encoding
  std::string remaining;      // what decoding has left, counted from 1 within the state
  std::string one;            // 1, as a running value
  std::string just_read;      // the character being read, in an output
  std::string finish_result;  // what a finish case returns
  std::function<std::string(std::uint64_t)> number;  // a running value
  std::function<std::string(char)> difference;       // the character read minus this one, as a running value
  // The quotient of two running values, rounded down.
  std::function<std::string(std::string_view numerator, std::string_view divisor)> quotient;
  // The character at `index` among a run's, `base` characters after the set's first.
  std::function<std::string(char_run run, std::uint64_t base)> run_character;
  std::function<std::string(char)> output_literal;             // a literal byte of an output
  std::function<std::string(std::string_view)> decoded;        // the statement writing a decoded character
  std::function<std::string(std::string_view)> appended;       // the same for an output of a transition
  std::function<std::string(std::string_view)> appended_at_end;  // and for an end output
};

// One family of step functions, as the language names and frames it.
struct step_family {
  std::string comment;  // the line before it
  std::string name;
  std::string parameters;
  std::string arguments;  // the parameters' names, to forward a call
  std::string fallback;
  std::optional<std::string> declaration;  // written where a state needs an index
  std::function<void(int, int)> prologue;  // for the states start to start + count - 1
};

// The whole section of steppers and predicates, in their order.
struct stepper_section {
  step_family accept, encode, decode, canonical, finish;
  std::string predicate_comment;                                 // the line before each predicate
  std::function<std::string(std::string_view)> predicate_head;  // the head of a predicate of this name
  std::string is_accepting, is_canonical_accepting;
  bool blank_before_finish = true;
};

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

  // What a character of the run adds to the total: the base, plus the count
  // times its distance from the run's first character; empty for nothing.
  static std::string added_value(const step_spelling& spelling, std::uint64_t base, std::uint64_t count, char first,
                                 char last);

  // The loop of a public function or driver over its text: `head` opens
  // it, then the `before` lines (an empty one is an empty line), the step,
  // and `failure` where the step fails.
  static void write_step_loop(code_writer& writer, std::string_view head, const std::vector<std::string>& before,
                              std::string_view step, std::string_view failure);

  // The steppers and predicates of a context, in their order.
  static void write_steppers(code_writer& writer, const emitter& generator, const emit_context& context,
                             const stepper_section& section, const step_spelling& spelling);

  // Whether the canonicalising steps keep the last characters read.
  static bool uses_hold_buffer(const emit_context& context);
  // The lines that keep `character` as the newest of the hold buffer, before
  // the step that reads it; none without a hold buffer.
  static std::vector<std::string> keeping_lines(const emit_context& context, std::string_view character);
};

}  // namespace velto::detail
