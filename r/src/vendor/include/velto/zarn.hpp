// velto::zarn: one compiled zarn pattern.
//
// A zarn pattern describes a finite set of whole texts over printable ASCII.
// A compiled pattern accepts texts, ranks every accepted text to its encoded
// value (1 to max_encoded_value(), the rank of its canonical form), decodes
// values back to canonical texts, and rewrites accepted text into its
// canonical form where the pattern unifies spellings (x!y, x!!, x!?, case
// folds, marked leading zeros).
//
// A handle is a shared pointer to an immutable compilation: copies are cheap,
// and every member may be called from any number of threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velto {

namespace detail {
class compilation;
}

// Why a pattern was refused: one diagnostic of the catalogue ZARN1001 to
// ZARN1063 with the bytes of the pattern it concerns.
struct zarn_error {
  std::string code;         // "ZARN1001" ... "ZARN1063"
  std::string message;      // the finished message
  std::size_t offset = 0;   // first offending byte, from 0
  std::size_t length = 0;   // offending bytes; 0 marks a point
};

// Thrown by zarn::parse. what() reads "CODE at OFFSET..END: MESSAGE".
class zarn_format_error : public std::invalid_argument {
 public:
  explicit zarn_format_error(zarn_error error);
  const zarn_error& error() const noexcept { return error_; }

 private:
  zarn_error error_;
};

// One row of the table of standard patterns.
struct standard_entry {
  std::string_view id;       // lookup key, lower case with hyphens
  std::string_view name;     // human-readable title
  std::string_view variant;  // every id has "default"
  std::string_view pattern;
  std::string_view notes;    // short Markdown description
};

// How two sets relate, the left set (A) against the right one (B).
enum class set_relationship : std::uint8_t {
  incomparable = 0,  // each has a member the other lacks
  equal = 1,         // A = B
  subset_of = 2,     // A is a proper subset of B
  superset_of = 3,   // A is a proper superset of B
};

// The relationship's name as the zarn tool prints it: "incomparable",
// "equal", "subset_of" or "superset_of". A static, NUL-terminated text.
const char* relationship_name(set_relationship relationship) noexcept;

// Two compiled patterns compared in three respects.
struct zarn_comparison {
  set_relationship accepted_text = set_relationship::incomparable;    // the accepted texts
  set_relationship encoding = set_relationship::incomparable;         // the pairs (accepted text, value)
  set_relationship canonical_forms = set_relationship::incomparable;  // the canonical texts
};

// The budget of comparisons that take none: how many pairs of states the
// comparison of encodings may explore.
inline constexpr int zarn_default_comparison_budget = 200000;

// The minimal acceptor of a pattern's accepted texts, as a graph to draw or
// inspect. States are numbered from 0 breadth first from the start state,
// following each state's arcs in order, so the numbering is the same on
// every machine and the start is always state 0. A state without arcs is
// accepting; the texts accepted from it end there.
struct character_run {
  char first;  // first to last inclusive, ascending ASCII
  char last;
};

struct acceptor_arc {
  std::size_t from;
  std::size_t to;
  std::vector<character_run> runs;  // the characters that take the arc, as maximal runs, ascending
};

struct acceptor_state {
  bool accepting = false;  // some accepted text ends here
};

struct acceptor_graph {
  std::size_t start = 0;
  std::vector<acceptor_state> states;  // by number
  // By source state, then by lowest character. No two arcs share both their
  // ends, and no character leaves a state by two arcs.
  std::vector<acceptor_arc> arcs;
};

// The languages code generation writes.
enum class output_language : std::uint8_t { csharp = 0, javascript = 1, c = 2, cpp = 3 };

// How generated code walks its machines: `switch_` (the default) writes one
// switch over the states per machine; `tables` walks tables of constant
// data instead, which is faster, with the same public names and behaviour.
enum class emit_layout : std::uint8_t { switch_ = 0, tables = 1 };

// The integer type generated code uses for encoded values. Emission is
// refused when the pattern's maximum encoded value exceeds its capacity.
enum class zarn_value_type : std::uint8_t {
  int8 = 0,
  uint8 = 1,
  int16 = 2,
  uint16 = 3,
  int32 = 4,
  uint32 = 5,
  int64 = 6,
  uint64 = 7
};

class zarn {
 public:
  explicit zarn(std::shared_ptr<const detail::compilation> compiled);

  // Compiles a pattern. On failure gives nullopt and, when `error` is not
  // null, fills it; on success `*error` is left untouched.
  static std::optional<zarn> try_parse(std::string_view pattern, zarn_error* error = nullptr);
  // Compiles a pattern or throws zarn_format_error.
  static zarn parse(std::string_view pattern);

  bool accepts(std::string_view text) const noexcept;
  // The value of the text's canonical form, or 0 when it is not accepted.
  std::uint64_t encode(std::string_view text) const noexcept;
  // The canonical text with that value; std::out_of_range outside 1..max.
  std::string decode(std::uint64_t value) const;
  bool try_decode(std::uint64_t value, std::string& out) const;
  // Copies the text without a NUL; false with length 0 and the buffer
  // untouched when the value is out of range or the text exceeds capacity.
  bool try_decode(std::uint64_t value, char* buffer, std::size_t capacity, std::size_t& length) const noexcept;
  std::optional<std::string> canonical_form(std::string_view text) const;
  bool try_canonical_form(std::string_view text, std::string& out) const;
  bool try_canonical_form(std::string_view text, char* buffer, std::size_t capacity,
                          std::size_t& length) const noexcept;

  std::string_view pattern() const noexcept;
  // The number of canonical texts.
  std::uint64_t max_encoded_value() const noexcept;
  // The length of the longest canonical text.
  std::size_t max_length() const noexcept;
  // Whether the pattern unifies text, so that an accepted text may differ
  // from its canonical form: it holds x!y, x!!, x!?, a case fold or a
  // marked leading zero.
  bool unifies_text() const noexcept;

  // How many leading bytes of `text` some accepted text begins with: all of
  // them for an accepted text or a beginning of one, otherwise the offset of
  // the first byte where the text stops being acceptable.
  std::size_t viable_prefix_length(std::string_view text) const noexcept;
  // The minimal acceptor of the accepted texts (see acceptor_graph).
  acceptor_graph acceptor() const;

  // The table of standard patterns, in table order.
  static const std::vector<standard_entry>& all_standard_zarns();
  // Looks a row up by id and variant (an empty variant means "default"),
  // folding only the letters A to Z, and compiles its pattern.
  static std::optional<zarn> try_standard_zarn(std::string_view id, std::string_view variant);
  // As try_standard_zarn, but throws std::invalid_argument naming what the
  // table holds when no row matches.
  static zarn standard_zarn(std::string_view id, std::string_view variant);

  // Comparisons, the left pattern first. Accepted text and canonical forms
  // are always decided; the encodings may need more than `budget` pairs of
  // states, and then try_compare gives false with every field incomparable
  // and compare throws std::runtime_error.
  static bool try_compare(const zarn& left, const zarn& right, zarn_comparison& result, int budget);
  static bool try_compare(const zarn& left, const zarn& right, zarn_comparison& result);
  static zarn_comparison compare(const zarn& left, const zarn& right, int budget);
  static zarn_comparison compare(const zarn& left, const zarn& right);
  // The three parts of a comparison one by one, so that the accepted texts
  // and canonical forms can be told even when the encodings cannot: the
  // encodings' relationship, or nullopt when `budget` did not suffice.
  static set_relationship compare_accepted_text(const zarn& left, const zarn& right);
  static set_relationship compare_canonical_forms(const zarn& left, const zarn& right);
  static std::optional<set_relationship> try_compare_encoding(const zarn& left, const zarn& right, int budget);
  // The smallest value that the two decode to different canonical texts, or
  // 0 when they agree on every value both have.
  static std::uint64_t first_divergent_value(const zarn& left, const zarn& right);

  // Self-contained source code in `language` that accepts, encodes, decodes
  // and canonicalises exactly as this zarn does. Every generated identifier
  // starts with `name` (empty for bare names); encoded values have the type
  // `value_type`; every non-empty line starts with `margin`, ends with
  // `newline` and is indented by repeating `indent`. Throws
  // std::invalid_argument for an unknown language or value type, a name that
  // is not an ASCII identifier, or a value type too small for the values.
  std::string emit(output_language language, std::string_view name, zarn_value_type value_type,
                   std::string_view margin, std::string_view newline, std::string_view indent) const;
  // The same in the given layout; std::invalid_argument also for a layout
  // that is not one of emit_layout's, checked right after the language.
  std::string emit(output_language language, std::string_view name, zarn_value_type value_type,
                   std::string_view margin, std::string_view newline, std::string_view indent,
                   emit_layout layout) const;

 private:
  std::shared_ptr<const detail::compilation> compiled_;
};

// A refused pattern shown for a terminal, as the zarn tool prints it: the
// code and message, the line of the pattern that holds the diagnostic's
// offset, and a caret line under the bytes it covers (one caret at the
// offset when it covers none), each line ending in a line feed. The pattern
// line is indented by two spaces and shows one column per character: a
// well-formed UTF-8 sequence as itself, a tab as a tab (also in the caret
// line, so the carets stay aligned), a carriage return as a space, and any
// other control or non-ASCII byte as '?'.
std::string diagnostic_report(std::string_view pattern, const zarn_error& error);

// Canonical texts of a pattern drawn uniformly at random, as test data, the
// same on every machine for a seed. Each value from 1 to the maximum comes
// from std::mt19937_64 seeded with `seed`, without modulo bias: draw r until
// r is at least 2^64 mod max, then take r mod max + 1. The accepted draws
// number a whole multiple of max, so every value is equally likely.
class zarn_sampler {
 public:
  zarn_sampler(zarn pattern, std::uint64_t seed);

  std::uint64_t next_value();
  // The canonical text of next_value().
  std::string next_text();

 private:
  zarn pattern_;
  std::mt19937_64 generator_;
};

// Inference: the pattern of a column, from its examples.
//
// From texts (repeats allowed, in any order) a pattern that accepts the
// column's valid values, generalises positions to classes, sets, counts and
// decimal ranges, unifies spellings that differ only by a separator or by
// case (canonical forms are the majority's spelling) and leaves out rare
// junk as outliers. The result always compiles, and it depends only on the
// texts and their counts, never on their order. Texts that no pattern can
// hold (bytes outside printable ASCII, over 1999 bytes) are always outliers;
// of the others at most max_outliers are left out, unless no pattern within
// the limits holds them all (as with thousands of unrelated long texts):
// then the pattern holds the most frequent texts that fit.
struct infer_options {
  double max_outliers = 0.01;  // the largest share of the texts (repeats counted) left out, 0 to 1
  bool unify = true;           // false: accept only the spellings seen, without unification
};

struct inferred_outlier {
  std::string text;
  std::uint64_t count = 0;  // how often the column holds it
};

struct inference {
  std::string pattern;          // compiles; accepts every text read that is not an outlier
  std::uint64_t texts = 0;      // texts read, repeats counted
  std::uint64_t distinct = 0;   // distinct texts read
  std::uint64_t accepted = 0;   // texts read (repeats counted) that the pattern accepts
  std::vector<inferred_outlier> outliers;  // the texts left out: most frequent first, ties in byte order
};

// Gathers a column's texts, keeping one count per distinct text (so memory
// grows with the distinct texts, not the column), and infers its pattern.
class zarn_inferrer {
 public:
  void add(std::string_view text, std::uint64_t count = 1);
  std::uint64_t texts() const noexcept { return texts_; }
  std::uint64_t distinct() const noexcept { return entries_.size(); }
  // Empty when there is nothing to infer from: no texts, or only texts that
  // no pattern can hold (bytes outside printable ASCII, over 1999 bytes).
  // Throws std::invalid_argument when max_outliers is not within 0 to 1.
  std::optional<inference> infer(const infer_options& options = {}) const;

 private:
  // Each distinct text once: its bytes in blocks of the store, which
  // adding never moves, found through an open-addressing table, so a
  // distinct text costs its bytes and a few dozen more.
  struct counted_text {
    std::uint32_t block = 0;
    std::uint32_t offset = 0;
    std::uint64_t length = 0;
    std::uint64_t count = 0;
  };
  std::string_view text_of(const counted_text& entry) const noexcept {
    return std::string_view(blocks_[entry.block]).substr(entry.offset, entry.length);
  }
  std::vector<std::string> blocks_;
  std::vector<counted_text> entries_;
  std::vector<std::uint32_t> table_;  // 0: free, else one more than an index into entries_
  std::uint64_t texts_ = 0;
};

// One call for a whole column: zarn_inferrer::add for each text, then infer.
std::optional<inference> infer(const std::vector<std::string_view>& texts, const infer_options& options = {});
std::optional<inference> infer(const std::vector<std::string>& texts, const infer_options& options = {});

}  // namespace velto
