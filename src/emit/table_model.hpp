// table_model: the machines of one emission as the tables that generated
// code of the `tables` layout walks.
//
// The tables are laid out as the library's own walking tables are: the
// characters fall into classes, runs on which every set of a machine
// agrees (byte_classes), and a machine is a table with a row per state and
// a column per class. A cell holds the offset of the next row, so that a
// walk is one load per character with no multiplication; row 0 is dead and
// leads to itself, so a refused character needs no test, and column 0 of a
// row (the end of the text) is non-zero exactly where the text may end.
// Because classes are runs, a character's rank within any set is its
// class's first character's rank plus its distance from it, so ranking
// adds a constant per cell plus the target's count times that distance.
//
// Decoding needs no columns: a state's arcs are cut into runs of characters
// ("pieces"), each with its width (count times characters), its count, its
// first character and its target. Canonicalising keeps, per cell, the index
// of the transition's output; an output is a list of units, a literal byte
// (0 and up) or a copy of the character `age` places back (-1 - age).
//
// Everything is computed from the emit_context's numbered models, so the
// tables are the same on every platform and in every language.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "emit/emit_context.hpp"

namespace velto::detail {

struct table_columns {
  std::size_t count = 2;                 // classes plus the end and refused columns
  std::array<std::uint8_t, 128> column{};  // per character
  std::array<std::uint8_t, 128> offset{};  // distance from its class's first character
};

// A machine's rows: next[row + column] is the offset of the next row.
struct walk_rows {
  table_columns columns;
  std::vector<std::uint64_t> next;
  std::uint64_t start = 0;  // offset of the start state's row
};

// The canonical map, ranked: the value of a text is the sum over its steps
// of base[cell] + multiplier[cell] * offset of the character, plus 1.
struct rank_rows : walk_rows {
  std::vector<std::uint64_t> base;
  std::vector<std::uint64_t> multiplier;
};

// Decoding: the pieces of state s are first[s] to first[s + 1] - 1.
struct decode_pieces {
  std::vector<std::uint8_t> accepting;  // per state
  std::vector<std::uint64_t> first;     // per state, and one past the last
  std::vector<std::uint64_t> width;     // per piece: count times characters
  std::vector<std::uint64_t> count;     // strings after each character of the piece
  std::vector<std::uint8_t> character;  // the piece's first character
  std::vector<std::uint64_t> target;    // the state after it
};

// The canonicalising machine: a cell writes units[first_unit[cell]] to
// units[end_unit[cell] - 1], and the end column what ending there writes.
// Equal outputs share their units.
struct canonical_rows : walk_rows {
  std::vector<std::uint64_t> first_unit;
  std::vector<std::uint64_t> end_unit;
  std::vector<std::int64_t> units;
  // Some copy may reach before the first character on some path; such a
  // copy reads as character 0, as the hold buffer of the switch layout does.
  bool reaches_before_start = false;
};

// Encoding a text of a unifying pattern in one walk, without writing its
// canonical form: the canonicalising machine and the canonical language
// walked together once, here. A row stands for a state of the machine, the
// state of the canonical language reached by what the machine has written,
// and the canonical classes of the recent characters that later outputs
// still copy. A cell holds the next row, what the step's output adds to the
// rank as a constant, and per age a multiplier of the distance of the
// character that many places back from its canonical class's first
// character (RankOffsets); column 0 holds what ending there adds, the final
// 1 included, and next[row] is 1 where the text may end. Absent (and encode
// canonicalises and ranks instead) when copies reach back `ages` or more
// characters, or before the first one, or the rows would pass row_limit.
struct encode_rows : walk_rows {
  static constexpr std::size_t ages = 4;
  static constexpr std::size_t row_limit = 4096;
  std::vector<std::uint64_t> base;
  std::vector<std::vector<std::uint64_t>> multiplier;  // per age, from the character just read
  std::size_t used_ages = 1;                           // ages with a multiplier, from 0
};

class table_model {
 public:
  explicit table_model(const emit_context& context);

  walk_rows acceptor;      // with a canonicaliser: the accepted language
  rank_rows ranker;        // the canonical language; also its acceptor without a canonicaliser
  decode_pieces decoder;
  canonical_rows canonicaliser;  // empty without a canonicaliser
  std::optional<encode_rows> encoder;  // with a canonicaliser, where it pays
};

}  // namespace velto::detail
