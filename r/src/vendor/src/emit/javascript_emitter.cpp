// JavaScript generation: the function templates, their order, and the
// number and BigInt spellings of values.
#include "emit/javascript_emitter.hpp"

#include <vector>

#include "compile/compilation.hpp"
#include "emit/code_writer.hpp"
#include "emit/emit_context.hpp"
#include "emit/step_text.hpp"
#include "foundation/value_helpers.hpp"

namespace velto::detail {

namespace {

constexpr std::string_view bytes = "bytes";

}  // namespace

class javascript_emitter::fragment {
 public:
  fragment(const javascript_emitter& generator, emit_context& context);

  void emit();

 private:
  const javascript_emitter& generator_;
  emit_context& context_;
  code_writer& w_;
  std::string pattern_, max_encoded_value_, max_length_, accepts_, encode_, decode_, decode_to_bytes_, try_decode_,
      get_canonical_form_, canonicalise_, rank_, decode_core_, accept_step_, is_accepting_, encode_step_,
      is_canonical_accepting_, decode_step_, canonical_step_, finish_canonical_;
  bool big_ = false;
  std::string zero_, one_, type_;
  // The hold buffer and canonical array passed to the canonicalising steps.
  std::string arguments_;
  bool hold_ = false;

  void function_end() {
    --w_.level;
    w_.line("}");
    w_.line();
  }
  void read_loop(const std::string& step, const std::string& failure, const std::string& extra);
  void range_check();

  void emit_constants();
  void emit_publics();
  void emit_support();
  void emit_predicate(const std::string& name, const std::vector<state_model>& states);

  void accept_case(int s);
  void encode_case(int s);
  void decode_case(int s);
  void decode_arc(const arc_model& arc);
  void canonical_case(int s);
  void finish_case(int s);

  std::string value_literal(std::uint64_t v) const;
  std::string added_value(std::uint64_t base, std::uint64_t multiplier, char first, char last) const;
  std::string run_code(char_run run, std::uint64_t offset) const;
  std::string set_code(const ascii_char_set& chars) const;
  std::vector<std::string> output_expressions(const std::string& output, bool at_end) const {
    return step_text::output_expressions(output, at_end, context_.depth, "c", code_literal);
  }
};

javascript_emitter::fragment::fragment(const javascript_emitter& generator, emit_context& context)
    : generator_(generator), context_(context), w_(context.writer) {
  const std::string& n = context.name;
  pattern_ = camel(n, "Pattern");
  max_encoded_value_ = camel(n, "MaxEncodedValue");
  max_length_ = camel(n, "MaxLength");
  accepts_ = camel(n, "Accepts");
  encode_ = camel(n, "Encode");
  decode_ = camel(n, "Decode");
  decode_to_bytes_ = camel(n, "DecodeToBytes");
  try_decode_ = camel(n, "TryDecode");
  get_canonical_form_ = camel(n, "GetCanonicalForm");
  canonicalise_ = camel(n, "Canonicalise");
  rank_ = camel(n, "Rank");
  decode_core_ = camel(n, "DecodeCore");
  accept_step_ = camel(n, "AcceptStep");
  is_accepting_ = camel(n, "IsAccepting");
  encode_step_ = camel(n, "EncodeStep");
  is_canonical_accepting_ = camel(n, "IsCanonicalAccepting");
  decode_step_ = camel(n, "DecodeStep");
  canonical_step_ = camel(n, "CanonicalStep");
  finish_canonical_ = camel(n, "FinishCanonical");
  big_ = context.source.max_encoded_value() > largest_number;
  zero_ = big_ ? "0n" : "0";
  one_ = big_ ? "1n" : "1";
  type_ = big_ ? "bigint" : "number";
  hold_ = step_text::uses_hold_buffer(context);
  arguments_ = hold_ ? std::string(step_text::held) + ", canonical" : "canonical";
}

std::string javascript_emitter::fragment::value_literal(std::uint64_t v) const {
  return generator_.grouped(v) + (big_ ? "n" : "");
}

void javascript_emitter::fragment::emit() {
  emit_constants();
  emit_publics();
  emit_support();
}

void javascript_emitter::fragment::emit_constants() {
  w_.line("/** The zarn this code was generated from. */");
  w_.line("const " + pattern_ + " = " + pattern_literal(context_.source.pattern) + ";");
  w_.line();
  w_.line("/** The largest encoded value this zarn produces, which is also how many it has. */");
  w_.line("const " + max_encoded_value_ + " = " + value_literal(context_.source.max_encoded_value()) + ";");
  w_.line();
  w_.line("/** The length of the longest string this zarn can decode a value to. */");
  w_.line("const " + max_length_ + " = " + std::to_string(context_.max_length) + ";");
  w_.line();
}

void javascript_emitter::fragment::read_loop(const std::string& step, const std::string& failure,
                                             const std::string& extra) {
  w_.line("for (let i = 0; i < text.length; i++) {");
  ++w_.level;
  w_.line("const c = " + std::string(bytes) + " ? text[i] : text.charCodeAt(i);");
  w_.line();
  if (!extra.empty()) w_.line(extra);
  w_.line(step);
  w_.line();
  w_.line("if (state < 0) { " + failure + " }");
  --w_.level;
  w_.line("}");
}

void javascript_emitter::fragment::range_check() {
  w_.line("if (value < " + one_ + " || value > " + max_encoded_value_ + ") {");
  ++w_.level;
  w_.line("throw new RangeError('This zarn encodes the values 1 to " + decimal(context_.source.max_encoded_value()) +
          ".');");
  --w_.level;
  w_.line("}");
  w_.line();
}

void javascript_emitter::fragment::emit_publics() {
  const std::string is_bytes = "const " + std::string(bytes) + " = typeof text !== 'string';";

  w_.line("/** Whether this zarn accepts a string, or the ASCII text in a Uint8Array. A byte outside ASCII is never "
          "accepted.");
  w_.line(" * @param {string | Uint8Array} text");
  w_.line(" * @returns {boolean}");
  w_.line(" */");
  w_.line("function " + accepts_ + "(text) {");
  ++w_.level;
  w_.line(is_bytes);
  w_.line("let state = 0;");
  w_.line();
  read_loop("state = " + accept_step_ + "(state, c);", "return false;", "");
  w_.line();
  w_.line("return " + is_accepting_ + "(state);");
  function_end();

  w_.line("/** The encoded value of a string, or of the ASCII text in a Uint8Array, from 1 to the largest encoded "
          "value, or zero where it is invalid.");
  w_.line(" * @param {string | Uint8Array} text");
  w_.line(" * @returns {" + type_ + "}");
  w_.line(" */");
  w_.line("function " + encode_ + "(text) {");
  ++w_.level;
  if (context_.has_canonicaliser) {
    w_.line("const canonical = " + canonicalise_ + "(text);");
    w_.line();
    w_.line("return canonical === null ? " + zero_ + " : " + rank_ + "(canonical);");
  } else {
    w_.line(is_bytes);
    w_.line("const acc = { total: " + zero_ + " };");
    w_.line("let state = 0;");
    w_.line();
    read_loop("state = " + encode_step_ + "(state, c, acc);", "return " + zero_ + ";", "");
    w_.line();
    w_.line("return " + is_accepting_ + "(state) ? acc.total + " + one_ + " : " + zero_ + ";");
  }
  function_end();

  const std::string param_line = " * @param {" + type_ + "} value";
  const std::string throws_line = " * @throws {RangeError} The value is not one this zarn produces.";
  w_.line("/** The string a value stands for, which is in canonical form.");
  w_.line(param_line);
  w_.line(" * @returns {string}");
  w_.line(throws_line);
  w_.line(" */");
  w_.line("function " + decode_ + "(value) {");
  ++w_.level;
  range_check();
  w_.line("return String.fromCharCode.apply(null, " + decode_core_ + "(value));");
  function_end();

  w_.line("/** The string a value stands for, as ASCII bytes.");
  w_.line(param_line);
  w_.line(" * @returns {Uint8Array}");
  w_.line(throws_line);
  w_.line(" */");
  w_.line("function " + decode_to_bytes_ + "(value) {");
  ++w_.level;
  range_check();
  w_.line("return Uint8Array.from(" + decode_core_ + "(value));");
  function_end();

  w_.line("/** The string a value stands for, which is in canonical form, or null where the value is not one this "
          "zarn produces.");
  w_.line(param_line);
  w_.line(" * @returns {string | null}");
  w_.line(" */");
  w_.line("function " + try_decode_ + "(value) {");
  ++w_.level;
  w_.line("if (value < " + one_ + " || value > " + max_encoded_value_ + ") { return null; }");
  w_.line();
  w_.line("return String.fromCharCode.apply(null, " + decode_core_ + "(value));");
  function_end();

  w_.line("/** The canonical form of a string, or of the ASCII text in a Uint8Array, or null where it is invalid.");
  w_.line(" * @param {string | Uint8Array} text");
  w_.line(" * @returns {string | null}");
  w_.line(" */");
  w_.line("function " + get_canonical_form_ + "(text) {");
  ++w_.level;
  if (context_.has_canonicaliser) {
    w_.line("const canonical = " + canonicalise_ + "(text);");
    w_.line();
    w_.line("return canonical === null ? null : String.fromCharCode.apply(null, canonical);");
  } else {
    w_.line("if (!" + accepts_ + "(text)) { return null; }");
    w_.line();
    w_.line("return typeof text === 'string' ? text : String.fromCharCode.apply(null, text);");
  }
  function_end();
}

void javascript_emitter::fragment::emit_predicate(const std::string& name, const std::vector<state_model>& states) {
  w_.line("/** Whether the input may end in this state. */");
  w_.line("function " + name + "(state) {");
  ++w_.level;
  w_.line("switch (state) {");
  ++w_.level;
  for (std::size_t s = 0; s < states.size(); ++s)
    if (states[s].accepting) w_.line("case " + std::to_string(s) + ":");
  ++w_.level;
  w_.line("return true;");
  --w_.level;
  w_.line("default:");
  ++w_.level;
  w_.line("return false;");
  w_.level -= 2;
  w_.line("}");
  --w_.level;
  w_.line("}");
}

void javascript_emitter::fragment::emit_support() {
  const auto count = [](const auto& v) { return static_cast<int>(v.size()); };
  if (context_.has_canonicaliser) {
    w_.line("/** The code points of the canonical form of a string, or of the ASCII text in a Uint8Array, or null "
            "where it is invalid. */");
    w_.line("function " + canonicalise_ + "(text) {");
    ++w_.level;
    w_.line("const " + std::string(bytes) + " = typeof text !== 'string';");
    w_.line("const canonical = [];");
    w_.line("let state = 0;");
    w_.line();
    std::string extra;
    if (hold_) {
      w_.line("const " + std::string(step_text::held) + " = new Array(" + std::to_string(context_.depth) + ").fill(0);");
      w_.line();
      extra = std::string(step_text::held) + ".shift(); " + std::string(step_text::held) + ".push(c);";
    }
    read_loop("state = " + canonical_step_ + "(state, c, " + arguments_ + ");", "return null;", extra);
    w_.line();
    w_.line("return " + finish_canonical_ + "(state, " + arguments_ + ") ? canonical : null;");
    function_end();

    w_.line("/** The rank of a canonical string, as code points, within the canonical language, or zero where it is "
            "not in it. */");
    w_.line("function " + rank_ + "(codes) {");
    ++w_.level;
    w_.line("const acc = { total: " + zero_ + " };");
    w_.line("let state = 0;");
    w_.line();
    w_.line("for (let i = 0; i < codes.length; i++) {");
    ++w_.level;
    w_.line("state = " + encode_step_ + "(state, codes[i], acc);");
    w_.line();
    w_.line("if (state < 0) { return " + zero_ + "; }");
    --w_.level;
    w_.line("}");
    w_.line();
    w_.line("return " + is_canonical_accepting_ + "(state) ? acc.total + " + one_ + " : " + zero_ + ";");
    function_end();
  }

  w_.line("/** The code points of an encoded value already checked against the largest one. */");
  w_.line("function " + decode_core_ + "(value) {");
  ++w_.level;
  w_.line("const codes = [];");
  w_.line("const box = { remaining: value };");
  w_.line("let state = 0;");
  w_.line();
  w_.line("while (state >= 0) {");
  ++w_.level;
  w_.line("state = " + decode_step_ + "(state, box, codes);");
  --w_.level;
  w_.line("}");
  w_.line();
  w_.line("return codes;");
  function_end();

  w_.line("/** The acceptor's transition: the next state, or -1 where the code point fits nothing. */");
  generator_.emit_step_functions(
      w_, accept_step_, "state, c", "state, c", count(context_.states), [this](int s) { accept_case(s); },
      std::nullopt, nullptr, "-1", nullptr, nullptr);
  w_.line();
  emit_predicate(is_accepting_, context_.states);
  w_.line();

  w_.line("/** The canonical machine's transition, accumulating the values skipped: the next state, or -1. */");
  generator_.emit_step_functions(
      w_, encode_step_, "state, c, acc", "state, c, acc", count(context_.canonical_states),
      [this](int s) { encode_case(s); }, std::nullopt, nullptr, "-1", nullptr, nullptr);
  w_.line();
  if (context_.has_canonicaliser) {
    emit_predicate(is_canonical_accepting_, context_.canonical_states);
    w_.line();
  }

  w_.line("/** One step of decoding: appends at most one code point and returns the next state, or -1 when the "
          "string is complete. */");
  generator_.emit_step_functions(
      w_, decode_step_, "state, box, codes", "state, box, codes", count(context_.canonical_states),
      [this](int s) { decode_case(s); }, std::string("let index;"),
      [this](int s) { return needs_index(context_.canonical_states[static_cast<std::size_t>(s)]); }, "-1", nullptr,
      nullptr);

  if (!context_.has_canonicaliser) return;
  w_.line();
  w_.line("/** The canonicalising transition, appending what reading the code point emits: the next state, or -1. */");
  generator_.emit_step_functions(
      w_, canonical_step_, "state, c, " + arguments_, "state, c, " + arguments_, count(context_.tx_states),
      [this](int s) { canonical_case(s); }, std::nullopt, nullptr, "-1", nullptr, nullptr);
  w_.line();
  w_.line("/** Appends what ending the input emits, and returns whether the input may end here. */");
  generator_.emit_step_functions(
      w_, finish_canonical_, "state, " + arguments_, "state, " + arguments_, count(context_.tx_states),
      [this](int s) { finish_case(s); }, std::nullopt, nullptr, "false",
      [this](int s) { return context_.tx_states[static_cast<std::size_t>(s)].end_output.has_value(); }, nullptr);
}

void javascript_emitter::fragment::accept_case(int s) {
  step_text::write_accept_case(w_, generator_, s, context_.states[static_cast<std::size_t>(s)]);
}

std::string javascript_emitter::fragment::added_value(std::uint64_t base, std::uint64_t multiplier, char first,
                                                      char last) const {
  if (first == last) return base == 0 ? std::string() : value_literal(base);
  std::string term = (big_ ? "BigInt(c - " : "(c - ") + code_literal(first) + ")";
  if (multiplier != 1) term = value_literal(multiplier) + " * " + term;
  if (base != 0) term = value_literal(base) + " + " + term;
  return term;
}

void javascript_emitter::fragment::encode_case(int s) {
  step_text::write_encode_case(w_, generator_, s, context_.canonical_states[static_cast<std::size_t>(s)], "acc.total",
                               [this](std::uint64_t base, std::uint64_t count, char first, char last) {
                                 return added_value(base, count, first, last);
                               });
}

std::string javascript_emitter::fragment::run_code(char_run run, std::uint64_t offset) const {
  if (run.first == run.last) return code_literal(run.first);
  std::string index;
  if (big_)
    index = offset == 0 ? "Number(index)" : "Number(index - " + value_literal(offset) + ")";
  else
    index = offset == 0 ? "index" : "(index - " + value_literal(offset) + ")";
  return code_literal(run.first) + " + " + index;
}

std::string javascript_emitter::fragment::set_code(const ascii_char_set& chars) const {
  return step_text::indexed_character(
      chars, [this](std::uint64_t v) { return value_literal(v); },
      [this](char_run run, std::uint64_t offset) { return run_code(run, offset); });
}

void javascript_emitter::fragment::decode_arc(const arc_model& arc) {
  if (arc.chars.size() == 1) {
    w_.line("codes.push(" + code_literal(arc.chars.lowest()) + ");");
  } else {
    if (arc.count == 1)
      w_.line("index = box.remaining - " + one_ + ";");
    else if (big_)
      w_.line("index = (box.remaining - 1n) / " + value_literal(arc.count) + ";");
    else
      w_.line("index = Math.floor((box.remaining - 1) / " + value_literal(arc.count) + ");");
    w_.line("codes.push(" + set_code(arc.chars) + ");");
    if (arc.count == 1)
      w_.line("box.remaining = " + one_ + ";");
    else
      w_.line("box.remaining = ((box.remaining - " + one_ + ") % " + value_literal(arc.count) + ") + " + one_ + ";");
  }
  w_.line("return " + std::to_string(arc.target) + ";");
}

void javascript_emitter::fragment::decode_case(int s) {
  const state_model& state = context_.canonical_states[static_cast<std::size_t>(s)];
  w_.line("case " + std::to_string(s) + ": {");
  ++w_.level;
  if (state.arcs.empty()) {
    w_.line("return -1;");
  } else {
    if (state.accepting) {
      w_.line("if (box.remaining === " + one_ + ") { return -1; }");
      w_.line();
      w_.line("box.remaining -= " + one_ + ";");
    }
    for (std::size_t i = 0; i < state.arcs.size(); ++i) {
      const arc_model& arc = state.arcs[i];
      if (i > 0 || state.accepting) w_.line();
      if (i + 1 == state.arcs.size()) {
        decode_arc(arc);
        break;
      }
      const std::string width = value_literal(arc.count * static_cast<std::uint64_t>(arc.chars.size()));
      w_.line("if (box.remaining <= " + width + ") {");
      ++w_.level;
      decode_arc(arc);
      --w_.level;
      w_.line("}");
      w_.line();
      w_.line("box.remaining -= " + width + ";");
    }
  }
  --w_.level;
  w_.line("}");
}

void javascript_emitter::fragment::canonical_case(int s) {
  const tx_state_model& state = context_.tx_states[static_cast<std::size_t>(s)];
  w_.line("case " + std::to_string(s) + ":");
  ++w_.level;
  for (const auto& arc : state.arcs) {
    const std::string condition = generator_.set_condition(arc.chars);
    const std::string target = std::to_string(arc.target);
    const std::vector<std::string> outputs = output_expressions(arc.output, false);
    if (outputs.empty()) {
      w_.line("if (" + condition + ") { return " + target + "; }");
    } else if (outputs.size() == 1) {
      w_.line("if (" + condition + ") { canonical.push(" + outputs[0] + "); return " + target + "; }");
    } else {
      w_.line("if (" + condition + ") {");
      ++w_.level;
      for (const auto& e : outputs) w_.line("canonical.push(" + e + ");");
      w_.line("return " + target + ";");
      --w_.level;
      w_.line("}");
    }
  }
  w_.line("break;");
  --w_.level;
}

void javascript_emitter::fragment::finish_case(int s) {
  const tx_state_model& state = context_.tx_states[static_cast<std::size_t>(s)];
  if (!state.end_output) return;
  w_.line("case " + std::to_string(s) + ":");
  ++w_.level;
  for (const auto& e : output_expressions(*state.end_output, true)) w_.line("canonical.push(" + e + ");");
  w_.line("return true;");
  --w_.level;
}

javascript_emitter::javascript_emitter() : emitter(std::nullopt, std::nullopt) {}

const javascript_emitter& javascript_emitter::instance() {
  static const javascript_emitter generator;
  return generator;
}

void javascript_emitter::emit_fragment(emit_context& context) const { fragment(*this, context).emit(); }

void javascript_emitter::open_function(code_writer& writer, std::string_view name,
                                       std::string_view parameters) const {
  writer.line("function " + std::string(name) + "(" + std::string(parameters) + ") {");
  ++writer.level;
}

void javascript_emitter::close_function(code_writer& writer) const {
  --writer.level;
  writer.line("}");
}

void javascript_emitter::open_dispatch(code_writer& writer) const {
  writer.line("switch (state) {");
  ++writer.level;
}

void javascript_emitter::close_dispatch(code_writer& writer, std::string_view fallback) const {
  --writer.level;
  writer.line("}");
  writer.line();
  write_return(writer, fallback);
}

void javascript_emitter::write_return(code_writer& writer, std::string_view expression) const {
  writer.line("return " + std::string(expression) + ";");
}

void javascript_emitter::write_guarded_return(code_writer& writer, std::string_view condition,
                                              std::string_view expression) const {
  writer.line("if (" + std::string(condition) + ") { return " + std::string(expression) + "; }");
}

std::string javascript_emitter::equals_character(char c) const { return "c === " + code_literal(c); }

std::string javascript_emitter::within_run(char first, char last) const {
  return "c >= " + code_literal(first) + " && c <= " + code_literal(last);
}

std::string javascript_emitter::camel(std::string_view name, std::string_view word) {
  std::string out = std::string(name) + std::string(word);
  if (out[0] >= 'A' && out[0] <= 'Z') out[0] = static_cast<char>(out[0] - 'A' + 'a');
  return out;
}

std::string javascript_emitter::code_literal(char c) {
  return "0x" + hex_upper(static_cast<unsigned char>(c), 2);
}

std::string javascript_emitter::pattern_literal(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\'' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (b < 0x20 || b > 0x7E) {
      out += "\\x" + hex_upper(b, 2);
    } else {
      out += c;
    }
  }
  return out + "'";
}

}  // namespace velto::detail
