// JavaScript generation: the function templates, their order, and the
// number and BigInt spellings of values.
#include "emit/javascript_emitter.hpp"

#include <functional>
#include <optional>
#include <vector>

#include "compile/compilation.hpp"
#include "emit/code_writer.hpp"
#include "emit/emit_context.hpp"
#include "emit/literal_text.hpp"
#include "emit/table_model.hpp"
#include "emit/table_text.hpp"
#include "emit/step_text.hpp"
#include "foundation/value_helpers.hpp"

namespace velto::detail {

namespace {

// The generated local that tells byte input from a string. read_loop reads it, so each function
// using that loop must declare it first.
constexpr std::string_view bytes = "bytes";

}  // namespace

// Writes the JavaScript for one emit_context and lives only as long as that call, since it holds
// references to the generator, the context and the writer. The constructor settles the names and
// the kind of number; emit() then writes constants, tables where the layout asks for them, public
// functions and finally support functions. The public functions are mostly shared by both layouts
// and call support functions by name, so whatever emit_publics refers to must be written by the
// support method of the same layout.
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
  // Whether values are BigInts. JavaScript throws when arithmetic mixes BigInt and Number, so
  // totals, remainders, literals and running tables must all follow this one flag.
  bool big_ = false;
  std::string zero_, one_, type_;
  // What tells that an argument is not an integer of the value form at all.
  std::string not_a_value_;
  // The hold buffer and canonical array passed to the canonicalising steps.
  std::string arguments_;
  // Whether the canonicalising steps need the recent characters in a buffer; it decides both the
  // declaration of the buffer and its place in the argument lists.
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
  step_spelling step_spelling_of() const;
  stepper_section stepper_section_of() const;

  std::string value_literal(std::uint64_t v) const;

  // The tables layout.
  bool tables() const { return context_.layout == emit_layout::tables; }
  // Tables are named like the functions, so the word given here must match the word of a listing
  // written by emit_tables.
  std::string table(const char* word) const { return camel(context_.name, word); }
  void emit_tables();
  // `body(code)` for each character of the text, `code` reading the one at
  // `i`: a loop for strings and one for Uint8Arrays, which each stay simple.
  void text_loops(const std::function<void(const std::string&)>& body);
  // The column of character c in a machine's table, 1 for c from 128.
  std::string column(const char* machine) const;
  void emit_rank_step(const std::string& code);
  void emit_output_copy(const std::string& output, const std::string& position, const std::string& code);
  void emit_accepts_by_tables();
  void emit_encode_by_tables();
  void emit_support_by_tables();
  const table_model& model() const { return context_.tables(); }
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
  // The largest value alone decides the form, so a small value of a large zarn is still a BigInt
  // and callers see one type.
  big_ = context.source.max_encoded_value() > largest_number;
  zero_ = big_ ? "0n" : "0";
  one_ = big_ ? "1n" : "1";
  type_ = big_ ? "bigint" : "number";
  // This test comes before the comparisons in the generated condition, because JavaScript would
  // convert a string such as '5' and compare it successfully. Number.isInteger also turns away NaN
  // and fractions.
  not_a_value_ = big_ ? "typeof value !== 'bigint'" : "!Number.isInteger(value)";
  hold_ = step_text::uses_hold_buffer(context);
  // The same text serves as parameter list and as argument list, which keeps the order of the
  // buffer and the array equal on both sides.
  arguments_ = hold_ ? std::string(step_text::held) + ", canonical" : "canonical";
}

// Gives 7 as 7, or as 7n where values are BigInts. Lengths and table rows stay Numbers and are
// written without it.
std::string javascript_emitter::fragment::value_literal(std::uint64_t v) const {
  return generator_.grouped(v) + (big_ ? "n" : "");
}

// Function declarations are hoisted, so public functions may come before the support functions
// they call. Constants and tables are not usable until their own line has run, which is why they
// come first.
void javascript_emitter::fragment::emit() {
  emit_constants();
  if (tables()) emit_tables();
  emit_publics();
  if (tables())
    emit_support_by_tables();
  else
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

// Builds the loop over text for the switch layout. The extra statement goes after the character is
// read and before the step, because the step must find the character c already in the hold buffer.
void javascript_emitter::fragment::read_loop(const std::string& step, const std::string& failure,
                                             const std::string& extra) {
  std::vector<std::string> before = {"const c = " + std::string(bytes) + " ? text[i] : text.charCodeAt(i);", ""};
  if (!extra.empty()) before.push_back(extra);
  step_text::write_step_loop(w_, "for (let i = 0; i < text.length; i++)", before, step, failure);
}

// Writes the check of the throwing decoders. The lower limit is 1 because zero is what encoding
// returns for invalid text. The code after it may rely on a value of the right type within the
// range, as the decode core requires.
void javascript_emitter::fragment::range_check() {
  w_.line("if (" + not_a_value_ + " || value < " + one_ + " || value > " + max_encoded_value_ + ") {");
  ++w_.level;
  w_.line("throw new RangeError('This zarn encodes the values 1 to " + decimal(context_.source.max_encoded_value()) +
          ".');");
  --w_.level;
  w_.line("}");
  w_.line();
}

void javascript_emitter::fragment::emit_publics() {
  // Whatever is not a string is read by index, as bytes.
  const std::string is_bytes = "const " + std::string(bytes) + " = typeof text !== 'string';";

  w_.line("/** Whether this zarn accepts a string, or the ASCII text in a Uint8Array. A byte outside ASCII is never "
          "accepted.");
  w_.line(" * @param {string | Uint8Array} text");
  w_.line(" * @returns {boolean}");
  w_.line(" */");
  w_.line("function " + accepts_ + "(text) {");
  ++w_.level;
  if (tables()) {
    emit_accepts_by_tables();
  } else {
    w_.line(is_bytes);
    w_.line("let state = 0;");
    w_.line();
    read_loop("state = " + accept_step_ + "(state, c);", "return false;", "");
    w_.line();
    // Empty text never enters the loop, so the answer is then whether state 0 accepts.
    w_.line("return " + is_accepting_ + "(state);");
  }
  function_end();

  w_.line("/** The encoded value of a string, or of the ASCII text in a Uint8Array, from 1 to the largest encoded "
          "value, or zero where it is invalid.");
  w_.line(" * @param {string | Uint8Array} text");
  w_.line(" * @returns {" + type_ + "}");
  w_.line(" */");
  w_.line("function " + encode_ + "(text) {");
  ++w_.level;
  // Tables can encode directly unless there is a canonicaliser without an encoder model. That
  // remaining case uses the two functions below in either layout, and emit_support_by_tables
  // writes the rank function under the matching condition.
  if (tables() && (!context_.has_canonicaliser || model().encoder)) {
    emit_encode_by_tables();
  } else if (context_.has_canonicaliser) {
    w_.line("const canonical = " + canonicalise_ + "(text);");
    w_.line();
    w_.line("return canonical === null ? " + zero_ + " : " + rank_ + "(canonical);");
  } else {
    w_.line(is_bytes);
    // The total sits in an object because the step function has to change it and JavaScript passes
    // numbers by value.
    w_.line("const acc = { total: " + zero_ + " };");
    w_.line("let state = 0;");
    w_.line();
    read_loop("state = " + encode_step_ + "(state, c, acc);", "return " + zero_ + ";", "");
    w_.line();
    // The total counts the values before this string, so one is added: a total of 0 gives value 1,
    // leaving 0 free for invalid text. The acceptance predicate fits the encode step's states here
    // because without a canonicaliser both machines share one numbering.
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
  // The same condition as in range_check, answered with null instead of an exception; a change to
  // one belongs in the other.
  w_.line("if (" + not_a_value_ + " || value < " + one_ + " || value > " + max_encoded_value_ + ") { return null; }");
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
    // An empty canonical form is an empty array and gives the empty string, which stays distinct
    // from null.
    w_.line("return canonical === null ? null : String.fromCharCode.apply(null, canonical);");
  } else {
    // Without a canonicaliser accepted text is already canonical, so a string is returned as it is
    // and only bytes need converting.
    w_.line("if (!" + accepts_ + "(text)) { return null; }");
    w_.line();
    w_.line("return typeof text === 'string' ? text : String.fromCharCode.apply(null, text);");
  }
  function_end();
}

void javascript_emitter::fragment::emit_support() {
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
      // Starts with as many zeros as the depth, and every character shifts one out and pushes one
      // in, so the length never changes. With depth 3, reading 'a' and 'b' gives [0, 0, 97] and
      // then [0, 97, 98].
      w_.line("const " + std::string(step_text::held) + " = new Array(" + std::to_string(context_.depth) + ").fill(0);");
      w_.line();
      extra = std::string(step_text::held) + ".shift(); " + std::string(step_text::held) + ".push(c);";
    }
    read_loop("state = " + canonical_step_ + "(state, c, " + arguments_ + ");", "return null;", extra);
    w_.line();
    // The finishing step runs first and may still append to the array; the array is returned only
    // if that step reports that the input may end.
    w_.line("return " + finish_canonical_ + "(state, " + arguments_ + ") ? canonical : null;");
    function_end();

    w_.line("/** The rank of a canonical string, as code points, within the canonical language, or zero where it is "
            "not in it. */");
    w_.line("function " + rank_ + "(codes) {");
    ++w_.level;
    w_.line("const acc = { total: " + zero_ + " };");
    w_.line("let state = 0;");
    w_.line();
    // Loops over an array of codes, so it needs neither the bytes flag nor charCodeAt and does not
    // go through read_loop.
    step_text::write_step_loop(w_, "for (let i = 0; i < codes.length; i++)", {},
                               "state = " + encode_step_ + "(state, codes[i], acc);", "return " + zero_ + ";");
    w_.line();
    // The encode step moves through the canonical machine, whose numbers can differ from the
    // acceptor's here, so the canonical predicate has to be asked.
    w_.line("return " + is_canonical_accepting_ + "(state) ? acc.total + " + one_ + " : " + zero_ + ";");
    function_end();
  }

  w_.line("/** The code points of an encoded value already checked against the largest one. */");
  w_.line("function " + decode_core_ + "(value) {");
  ++w_.level;
  w_.line("const codes = [];");
  // An object, so that each decode step can reduce the remainder and the next step sees it. The
  // loop below ends when a step returns -1.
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

  step_text::write_steppers(w_, generator_, context_, stepper_section_of(), step_spelling_of());
}

// Gives the shared step writer the JavaScript form of each expression. The variable names used
// here must be the parameter names listed in stepper_section_of. Some of the functions capture
// this fragment, so the result must not outlive it.
step_spelling javascript_emitter::fragment::step_spelling_of() const {
  step_spelling sp;
  sp.total = "acc.total";
  sp.remaining = "box.remaining";
  sp.one = one_;
  sp.just_read = "c";
  sp.finish_result = "true";
  sp.number = [this](std::uint64_t v) { return value_literal(v); };
  const bool big = big_;
  // The subtraction is done on Numbers and only its result converted, because c is a Number in
  // both forms.
  sp.difference = [big](char first) { return (big ? "BigInt(c - " : "(c - ") + code_literal(first) + ")"; };
  // BigInt division drops the fraction by itself, while Number division keeps it: 7 / 2 is 3.5 and
  // needs Math.floor to become 3.
  sp.quotient = [big](std::string_view numerator, std::string_view divisor) {
    const std::string q = std::string(numerator) + " / " + std::string(divisor);
    return big ? q : "Math.floor(" + q + ")";
  };
  // Turns an index into a code of the run by taking off the run's offset first. With a run from
  // 0x30 and offset 3, index 5 gives 0x30 + (5 - 3) = 0x32. A BigInt index becomes a Number before
  // the addition, since codes are Numbers, and a run of one character needs no index.
  sp.run_character = [this](char_run run, std::uint64_t offset) {
    if (run.first == run.last) return code_literal(run.first);
    std::string index;
    if (big_)
      index = offset == 0 ? "Number(index)" : "Number(index - " + value_literal(offset) + ")";
    else
      index = offset == 0 ? "index" : "(index - " + value_literal(offset) + ")";
    return code_literal(run.first) + " + " + index;
  };
  sp.output_literal = code_literal;
  sp.decoded = [](std::string_view e) { return "codes.push(" + std::string(e) + ");"; };
  sp.appended = [](std::string_view e) { return "canonical.push(" + std::string(e) + ");"; };
  sp.appended_at_end = sp.appended;
  return sp;
}

// Pairs each step function with its comment, name, parameters, call arguments and fallback result.
// The parameters must supply the names that step_spelling_of writes, such as acc, box, codes and
// canonical.
stepper_section javascript_emitter::fragment::stepper_section_of() const {
  stepper_section section;
  section.accept = {"/** The acceptor's transition: the next state, or -1 where the code point fits nothing. */",
                    accept_step_, "state, c", "state, c", "-1", std::nullopt, nullptr};
  section.encode = {"/** The canonical machine's transition, accumulating the values skipped: the next state, or -1. */",
                    encode_step_, "state, c, acc", "state, c, acc", "-1", std::nullopt, nullptr};
  // Declares index ahead of the cases because the run characters are computed from it.
  section.decode = {"/** One step of decoding: appends at most one code point and returns the next state, or -1 when "
                    "the string is complete. */",
                    decode_step_, "state, box, codes", "state, box, codes", "-1", std::string("let index;"), nullptr};
  section.canonical = {"/** The canonicalising transition, appending what reading the code point emits: the next "
                       "state, or -1. */",
                       canonical_step_, "state, c, " + arguments_, "state, c, " + arguments_, "-1", std::nullopt,
                       nullptr};
  // Falls back to false and not -1, because this function returns whether the input may end and
  // not a next state.
  section.finish = {"/** Appends what ending the input emits, and returns whether the input may end here. */",
                    finish_canonical_, "state, " + arguments_, "state, " + arguments_, "false", std::nullopt, nullptr};
  section.predicate_comment = "/** Whether the input may end in this state. */";
  section.predicate_head = [](std::string_view name) { return "function " + std::string(name) + "(state)"; };
  section.is_accepting = is_accepting_;
  section.is_canonical_accepting = is_canonical_accepting_;
  return section;
}

// Picks a typed array for each table, and with it the kind of number that generated arithmetic
// will read from it.
void javascript_emitter::fragment::emit_tables() {
  for (const table_listing& t : table_text::tables_of(model(), context_.has_canonicaliser, 128)) {
    std::string array;
    std::vector<std::string> numbers;
    if (t.is_signed()) {
      array = "Int8Array";
      numbers = t.numbers();
    } else if (t.running && big_) {
      // A BigUint64Array accepts and returns only BigInts, so its entries need the n suffix.
      // Running tables take this form whatever their width, since they are combined with a BigInt
      // total or remainder.
      array = "BigUint64Array";
      numbers = t.numbers("n", 0);
    } else {
      // There is no unsigned 64-bit array of Numbers, so wide tables use doubles, which hold
      // integers exactly up to 2^53. Narrower ones use the array of their width, such as
      // Uint16Array for 16 bits.
      array = t.bits == 64 ? "Float64Array" : "Uint" + std::to_string(t.bits) + "Array";
      numbers = t.numbers();
    }
    w_.line("/** " + t.comment + " */");
    w_.line("const " + table(t.word.c_str()) + " = new " + array + "([");
    ++w_.level;
    table_text::write_numbers(w_, numbers, t.per_line);
    --w_.level;
    w_.line("]);");
    w_.line();
  }
}

// Calls the body twice, once for each loop, so the body should only write lines and keep no state
// between calls. It receives "text.charCodeAt" for strings and an empty string for bytes, which
// means indexing text directly.
void javascript_emitter::fragment::text_loops(const std::function<void(const std::string&)>& body) {
  w_.open("if (typeof text === 'string')");
  w_.open("for (let i = 0; i < text.length; i++)");
  body("text.charCodeAt");
  w_.close();
  // Only the level is lowered here, because the closing brace is part of the else line.
  --w_.level;
  w_.open("} else");
  w_.open("for (let i = 0; i < text.length; i++)");
  body("");
  w_.close();
  w_.close();
}

// The test keeps the lookup inside the column table: reading a typed array past its end gives
// undefined, and adding that to a row gives NaN.
std::string javascript_emitter::fragment::column(const char* machine) const {
  return "(c < 128 ? " + table((std::string(machine) + "Columns").c_str()) + "[c] : 1)";
}

// Accepts with the acceptor's table where there is a canonicaliser, else with the ranking table,
// which then describes the same language. The loops contain no early return: a text is always read
// to its end, and the row reached decides.
void javascript_emitter::fragment::emit_accepts_by_tables() {
  const char* machine = context_.has_canonicaliser ? "Accept" : "Rank";
  const std::string next = table((std::string(machine) + "Next").c_str());
  const std::uint64_t start = context_.has_canonicaliser ? model().acceptor.start : model().ranker.start;
  w_.line("let row = " + std::to_string(start) + ";");
  w_.line();
  text_loops([&](const std::string& code) {
    w_.line("const c = " + (code.empty() ? std::string("text[i]") : code + "(i)") + ";");
    w_.line("row = " + next + "[row + " + column(machine) + "];");
  });
  w_.line();
  // The cell at the row itself, before any column is added, is non-zero where the text may end.
  // The other table functions use the same test.
  w_.line("return " + next + "[row] !== 0;");
}

// Writes the reading of one character during ranking. A base of 10, a multiplier of 4 and an
// offset of 2 add 10 + 4 * 2 = 18 to the total.
void javascript_emitter::fragment::emit_rank_step(const std::string& read) {
  w_.line("const c = " + read + ";");
  // The cell is kept in its own constant because row is replaced before the base and the
  // multiplier are read, and both belong to the old row.
  w_.line("const cell = row + " + column("Rank") + ";");
  w_.line();
  w_.line("row = " + table("RankNext") + "[cell];");
  // The mask keeps the index below 128 for any character; code 200, for example, looks up entry
  // 72.
  const std::string offset = table("RankOffsets") + "[c & 127]";
  w_.line("total += " + table("RankBase") + "[cell] + " + table("RankMultiplier") + "[cell] * " +
          (big_ ? "BigInt(" + offset + ")" : offset) + ";");
}

void javascript_emitter::fragment::emit_encode_by_tables() {
  // Here the text itself is ranked. emit_publics comes this way only without a canonicaliser, when
  // no other spelling has to be mapped first.
  if (!model().encoder) {
    w_.line("let row = " + std::to_string(model().ranker.start) + ";");
    w_.line("let total = " + zero_ + ";");
    w_.line();
    text_loops([&](const std::string& code) { emit_rank_step(code.empty() ? "text[i]" : code + "(i)"); });
    w_.line();
    w_.line("return " + table("RankNext") + "[row] !== 0 ? total + " + one_ + " : " + zero_ + ";");
    return;
  }
  // The distances of the last characters read from their canonical classes'
  // first characters, the newest first.
  const encode_rows& e = *model().encoder;
  // Builds two sums of a base and one product for each age. The first is read at the cell of a
  // character, the second at the final row. For two ages the first is base[cell] +
  // multiplier0[cell] * distance0 + multiplier1[cell] * distance1.
  std::string step = table("EncodeBase") + "[cell]", end = table("EncodeBase") + "[row]";
  for (std::size_t a = 0; a < e.used_ages; ++a) {
    const std::string m = table(("EncodeMultiplier" + std::to_string(a)).c_str());
    step += " + " + m + "[cell] * distance" + std::to_string(a);
    end += " + " + m + "[row] * distance" + std::to_string(a);
  }
  w_.line("let row = " + std::to_string(e.start) + ";");
  w_.line("let total = " + zero_ + ";");
  // Starting at zero makes the products of characters not yet read vanish.
  for (std::size_t a = 0; a < e.used_ages; ++a) w_.line("let distance" + std::to_string(a) + " = " + zero_ + ";");
  w_.line();
  const std::string offset = table("RankOffsets") + "[c & 127]";
  text_loops([&](const std::string& code) {
    w_.line("const c = " + (code.empty() ? std::string("text[i]") : code + "(i)") + ";");
    w_.line("const cell = row + " + column("Encode") + ";");
    w_.line();
    // Moves the oldest distance first, so that none is overwritten before it is copied. For three
    // ages the lines are distance2 = distance1, then distance1 = distance0, and the new character
    // goes into distance0 afterwards.
    for (std::size_t a = e.used_ages; a-- > 1;)
      w_.line("distance" + std::to_string(a) + " = distance" + std::to_string(a - 1) + ";");
    w_.line("distance0 = " + (big_ ? "BigInt(" + offset + ")" : offset) + ";");
    w_.line("row = " + table("EncodeNext") + "[cell];");
    // Must follow the update of the distances, because distance0 in the sum means the character
    // just read.
    w_.line("total += " + step + ";");
  });
  w_.line();
  // No separate one is added here, unlike in the ranking branch; what ending the text contributes
  // is read entirely from the cells of the final row.
  w_.line("return " + table("EncodeNext") + "[row] !== 0 ? total + " + end + " : " + zero_ + ";");
}

// Writes the loop that appends the output of one cell. The position is one past the last character
// read: at i = 5 it is 6, so unit -3, which is age 2, reads index 6 - 3 = 3. Units from zero up
// are code points and are pushed as they are.
void javascript_emitter::fragment::emit_output_copy(const std::string& cell, const std::string& position,
                                                    const std::string& code) {
  // A unit -1 - age copies the character age places before the last one read.
  const std::string at = position + " + unit";
  std::string copy = code.empty() ? "text[" + at + "]" : code + "(" + at + ")";
  // Where a reference can reach before the text, a zero is pushed for it, since reading a negative
  // index would give NaN or undefined.
  if (model().canonicaliser.reaches_before_start) copy = "(" + at + " >= 0 ? " + copy + " : 0)";
  // The units of a cell run from the first index up to, but not including, the end, so equal
  // indexes mean no output.
  w_.open("for (let k = " + table("CanonicalFirstUnit") + "[" + cell + "], end = " + table("CanonicalEndUnit") + "[" +
          cell + "]; k < end; k++)");
  w_.line("const unit = " + table("OutputUnits") + "[k];");
  w_.line();
  w_.line("canonical.push(unit >= 0 ? unit : " + copy + ");");
  w_.close();
}

// Writes the private functions of the tables layout. Only the decode core is needed in every case;
// the other two depend on the canonicaliser and on whether encoding can be done directly.
void javascript_emitter::fragment::emit_support_by_tables() {
  const std::uint64_t rank_start = model().ranker.start;
  if (context_.has_canonicaliser) {
    const std::string next = table("CanonicalNext");
    w_.line("/** The code points of the canonical form of a string, or of the ASCII text in a Uint8Array, or null "
            "where it is invalid. */");
    w_.open("function " + canonicalise_ + "(text)");
    w_.line("const canonical = [];");
    w_.line("let row = " + std::to_string(model().canonicaliser.start) + ";");
    w_.line();
    text_loops([&](const std::string& code) {
      w_.line("const c = " + (code.empty() ? std::string("text[i]") : code + "(i)") + ";");
      w_.line("const cell = row + " + column("Canonical") + ";");
      w_.line();
      w_.line("row = " + next + "[cell];");
      emit_output_copy("cell", "i + 1", code);
    });
    w_.line();
    // Acceptance is tested before the end output is copied, so invalid text never reaches that
    // copy.
    w_.line("if (" + next + "[row] === 0) { return null; }");
    w_.line();
    // The end output is copied once, after both loops, so it needs one way of reading that fits
    // strings and bytes alike.
    w_.line("const code = typeof text === 'string' ? (at) => text.charCodeAt(at) : (at) => text[at];");
    emit_output_copy("row", "text.length", "code");
    w_.line();
    w_.line("return canonical;");
    function_end();

  }
  // With an encoder model the encode function ranks the original text directly and nothing would
  // call this one.
  if (context_.has_canonicaliser && !model().encoder) {
    w_.line("/** The rank of a canonical string, as code points, within the canonical language, or zero where it is "
            "not in it. */");
    w_.open("function " + rank_ + "(codes)");
    w_.line("let row = " + std::to_string(rank_start) + ";");
    w_.line("let total = " + zero_ + ";");
    w_.line();
    w_.open("for (let i = 0; i < codes.length; i++)");
    emit_rank_step("codes[i]");
    w_.close();
    w_.line();
    w_.line("return " + table("RankNext") + "[row] !== 0 ? total + " + one_ + " : " + zero_ + ";");
    function_end();
  }

  const std::string first = table("DecodeFirst");
  const std::string width = table("PieceWidth");
  const std::string count = table("PieceCount");
  // The remainder counts from 1, so one is taken off before dividing. The result is made a Number
  // because it is added to a character code.
  const std::string index = big_ ? "Number((remaining - 1n) / " + count + "[piece])"
                                 : "Math.floor((remaining - 1) / " + count + "[piece])";
  w_.line("/** The code points of an encoded value already checked against the largest one. */");
  w_.open("function " + decode_core_ + "(value)");
  w_.line("const codes = [];");
  w_.line("let remaining = value;");
  w_.line("let state = 0;");
  w_.line();
  w_.open("for (;;)");
  w_.line("let piece = " + first + "[state];");
  // The pieces of a state end where those of the next begin, so the table needs one entry more
  // than there are states.
  w_.line("const end = " + first + "[state + 1];");
  w_.line();
  // In an accepting state the string ending here holds the first value. A remainder of 1 therefore
  // means stop; otherwise that value is taken off before the pieces are searched.
  w_.open("if (" + table("DecodeAccepting") + "[state] !== 0)");
  w_.line("if (remaining === " + one_ + ") { return codes; }");
  w_.line();
  w_.line("remaining -= " + one_ + ";");
  w_.close();
  w_.line();
  w_.line("if (piece === end) { return codes; }");
  w_.line();
  // Skips whole pieces while the remainder lies beyond them. The last piece is taken without a
  // test, which is right only for a value within the range, hence the check in the callers.
  w_.line("while (piece + 1 < end && remaining > " + width + "[piece]) { remaining -= " + width + "[piece++]; }");
  w_.line();
  // With a remainder of 8 and 3 strings after each character, the index is floor(7 / 3) = 2, the
  // third character of the piece. This must be written before the next line changes the remainder.
  w_.line("codes.push(" + table("PieceCharacter") + "[piece] + " + index + ");");
  // Leaves the position among the strings of the chosen character, again from 1: the remainder 8
  // with count 3 becomes 7 % 3 + 1 = 2.
  w_.line("remaining = ((remaining - " + one_ + ") % " + count + "[piece]) + " + one_ + ";");
  w_.line("state = " + table("PieceTarget") + "[piece];");
  w_.close();
  w_.close();
}

javascript_emitter::javascript_emitter() : emitter(std::nullopt, std::nullopt) {}

const javascript_emitter& javascript_emitter::instance() {
  static const javascript_emitter generator;
  return generator;
}

// The fragment is a temporary that ends with this call, so the shared generator keeps nothing
// between calls.
void javascript_emitter::emit_fragment(emit_context& context) const { fragment(*this, context).emit(); }

std::string javascript_emitter::function_head(std::string_view name, std::string_view parameters) const {
  return "function " + std::string(name) + "(" + std::string(parameters) + ")";
}

// Generated code compares character codes, not one-character strings, so the literal is a number.
std::string javascript_emitter::character_literal(char c) const { return code_literal(c); }

std::string javascript_emitter::equality_operator() const { return "==="; }

// Lowers only the first letter, and only from A to Z: "Postcode" and "Accepts" give
// postcodeAccepts, while an empty name gives accepts.
std::string javascript_emitter::camel(std::string_view name, std::string_view word) {
  std::string out = std::string(name) + std::string(word);
  if (out[0] >= 'A' && out[0] <= 'Z') out[0] = static_cast<char>(out[0] - 'A' + 'a');
  return out;
}

std::string javascript_emitter::code_literal(char c) {
  // The cast keeps bytes from 0x80 up from turning negative where char is signed. 'A' gives 0x41.
  return "0x" + hex_upper(static_cast<unsigned char>(c), 2);
}

std::string javascript_emitter::pattern_literal(std::string_view text) {
  return literal_text::quoted(text, {'\'', true, literal_rules::numeric::hex2, false});
}

}  // namespace velto::detail
