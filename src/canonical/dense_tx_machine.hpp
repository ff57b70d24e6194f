// dense_tx_machine: a canonicalising machine laid out as a table, for
// canonical forms at a few cycles per byte.
//
// tx_machine::canonicalise scans each state's transitions for the one whose
// class holds the byte and then decodes the transition's output unit by
// unit, checking every write and every reference as it goes. Here, as in
// dense_map, every state is a row of a table laid out as walk_layout
// describes: a cell holds the next row, as its offset in the table, and the
// index of the step's output. Row 0 is dead and writes nothing.
//
// Outputs are short in practice (a copy of the byte just read, a separator
// before it, a few delayed digits), so each is packed into one 64-bit word:
// its literal bytes in place, and its references taken from a register that
// holds the last eight bytes read. A step then stores one word and advances
// by the output's length, with no loop and no branch; an output that does
// not fit the word is spelt out unit by unit. The word stores may run up to
// eight characters past the end of the output, so they go to a scratch
// buffer with that much room to spare.
//
// The checks are made once, when the table is built: every reference
// reaches only characters read on every path to its state, and no path
// writes more than tx_machine::buffer_size characters. A machine that fails
// them gets no table, and callers use the machine itself.
//
// Answers (lengths, written characters, refusals) are those of
// tx_machine::canonicalise.
//
// As in dense_map, a small table also gets a table of byte pairs, which
// halves the chain of loads from row to row and the stores: a row per state
// and a column per pair of classes, each cell holding the row after both
// bytes and the two outputs as one word. There the copies come from the
// window in at most two groups, each the window cut down to the bytes it
// copies and rotated into place: copies whose distance from their byte to
// their place is the same need one rotation, however many there are, and
// two groups cover every pair of outputs of the standard patterns. Column
// (end, end) holds the end output, and column (c, end) the step on c
// followed by the end output, for the last byte of a text of odd length;
// those may also be outputs of the single table, as they are written once
// per text. The pair table is built only while it stays within
// pair_cell_limit cells before it is shared out (below) and every pair of
// steps fits a word.
//
// Most pairs of classes lead every state to the same place with the same
// output (the dead row, above all), so a pair's column is looked up in a
// small table of the distinct columns, away from the chain of loads, and a
// row holds only those: on the standard patterns 8 to 27 columns rather
// than 25 to 169. Cells are 16-bit. Once the pair table is built the single
// table is dropped, as the walk no longer reads it.
//
// Memory: 8 bytes per cell (two tables of 4), one row per state plus the
// dead row, one column per class plus two, and 40 bytes per distinct output
// of a transition. With a pair table instead: 4 bytes per cell of it, 2 per
// pair of classes, 1 KiB for the bytes' columns and 32 per distinct pair
// of outputs; 2.5 to 6 KiB on the standard patterns, where the pair table
// with a column per pair of classes took 3.5 to 40 KiB.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "acceptor/walk_layout.hpp"
#include "canonical/tx_machine.hpp"
#include "canonical/tx_machine_shape.hpp"

namespace velto::detail {

class dense_tx_machine {
 public:
  // The most cells of the pair table.
  static constexpr std::size_t pair_cell_limit = walk_layout::pair_cell_limit;

  // The table of the machine, or null when the machine fails the checks
  // above (or has no start, a transition without a target, or a cycle).
  // The pair table only within `pair_cells` cells.
  static std::unique_ptr<dense_tx_machine> try_build(const tx_machine& machine,
                                                     std::size_t pair_cells = pair_cell_limit);

  // As tx_machine::canonicalise: the caller's buffer holds
  // tx_machine::buffer_size characters, and on success exactly the returned
  // number of characters is written.
  int canonicalise(std::string_view text, char* buffer) const noexcept;

  // Room for write_canonical: a whole word may be stored at the end.
  static constexpr std::size_t scratch_size = tx_machine::buffer_size + 8;
  // As canonicalise, but into `scratch` (scratch_size characters), where
  // characters after the returned number may be overwritten as well; this
  // spares the copy when the text is only read back.
  int write_canonical(std::string_view text, char* scratch) const noexcept {
    if (pair_next_.empty()) return write_bytes(text, scratch);
    return two_groups_ ? write_pairs<true>(text, scratch) : write_pairs<false>(text, scratch);
  }

  // As canonicalise, into a buffer of `capacity` characters: -1, with
  // nothing written, when the text is refused or its canonical form does
  // not fit. The walk and the copy out of scratch in one call, the walk
  // chosen when the table is built.
  int canonicalise_within(std::string_view text, char* buffer, std::size_t capacity) const noexcept {
    std::size_t length = 0;
    return within_(*this, text, buffer, capacity, length) ? static_cast<int>(length) : -1;
  }
  // The same, as a success and a length (0 on failure).
  bool try_canonical_form(std::string_view text, char* buffer, std::size_t capacity,
                          std::size_t& length) const noexcept {
    return within_(*this, text, buffer, capacity, length);
  }

  // Copies a result of write_canonical to `to`: exactly `n` characters, in
  // words that may overlap. Codes of 4 to 8 characters, the common case,
  // all take the same branch.
  static void copy_out(char* to, const char* scratch, std::size_t n) noexcept {
    if (n > 8) {
      for (std::size_t i = 0; i + 8 < n; i += 8) std::memcpy(to + i, scratch + i, 8);
      std::memcpy(to + n - 8, scratch + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(to, scratch, 4);
      std::memcpy(to + n - 4, scratch + n - 4, 4);
    } else {
      for (std::size_t i = 0; i < n; ++i) to[i] = scratch[i];
    }
  }

  // Bytes held by the tables.
  std::size_t memory() const noexcept;
  bool has_pairs() const noexcept { return !pair_next_.empty(); }

 private:
  struct unit {
    char literal;
    std::uint8_t age;  // for a reference: how many positions before the current one
    bool reference;
  };
  // An output as a word: its literal bytes in place, and up to two runs of
  // input characters taken from the window of the last eight bytes read
  // (shifted right, masked, shifted left into place). An output that does
  // not fit is spelt out in units instead.
  struct packed_output {
    std::uint64_t literals = 0;
    std::uint64_t mask[2] = {0, 0};
    std::uint8_t right[2] = {0, 0};
    std::uint8_t left[2] = {0, 0};
    bool spelt_out = false;
    std::uint32_t length = 0;
    std::uint32_t first_unit = 0;  // into units_, when spelt out
  };

  // Two outputs as one word (see above).
  struct word_output {
    std::uint64_t literals = 0;
    std::uint64_t keep[2] = {0, 0};    // the window's bytes copied by each group
    std::uint8_t rotate[2] = {0, 0};  // the group's left rotation into place, in bits
    std::uint8_t length = 0;

    // The word after a step, with `window` holding the last eight bytes read.
    std::uint64_t of(std::uint64_t window) const noexcept {
      return of_one(window) | rotate_left(window & keep[1], rotate[1]);
    }
    // The same, for a word without a second group.
    std::uint64_t of_one(std::uint64_t window) const noexcept {
      return literals | rotate_left(window & keep[0], rotate[0]);
    }
    // Rotation by 0 to 63 bits, which compilers turn into one instruction.
    static std::uint64_t rotate_left(std::uint64_t x, unsigned bits) noexcept {
      return x << bits | x >> ((64 - bits) & 63);
    }
  };

  static packed_output pack(const std::string& literals, const std::vector<int>& ages, std::vector<unit>& units);
  static bool fit_word(const std::string& literals, const std::vector<int>& ages, word_output& word);
  explicit dense_tx_machine(walk_layout layout);
  void build_pairs(std::size_t pair_cells, const machine_outputs& outputs, const tx_machine& machine);
  // Keeps one column of each kind in the rows of pairs built with one per
  // pair of classes, `width` wide.
  void share_columns(std::vector<std::uint32_t>& next, std::vector<std::uint32_t>& output, std::size_t width);

  // Writes one output whose references count back from position `last`
  // of the text, with `window` holding the last eight bytes read; returns
  // the new number written.
  std::size_t write(const packed_output& o, std::string_view text, std::size_t last, std::uint64_t window,
                    char* scratch, std::size_t written) const noexcept;
  int write_bytes(std::string_view text, char* scratch) const noexcept;
  // The walk of pairs; without `two_groups` no word takes a second group.
  template <bool two_groups>
  int write_pairs(std::string_view text, char* scratch) const noexcept;
  // `spelt_ends`: some end output does not fit a word (outputs_ holds it).
  template <bool two_groups, bool spelt_ends>
  [[gnu::always_inline]] inline int walk_pairs(std::string_view text, char* scratch) const noexcept;
  // canonicalise_within by write_bytes (0) or the walk of pairs with one
  // group (1) or two (2), spelt_ends as for walk_pairs.
  // A plain function rather than a member, whose pointer calls take a
  // test for virtual functions.
  template <int walk, bool spelt_ends>
  static bool within(const dense_tx_machine& table, std::string_view text, char* buffer, std::size_t capacity,
                     std::size_t& length) noexcept;
  using within_walk = bool (*)(const dense_tx_machine&, std::string_view, char*, std::size_t, std::size_t&) noexcept;
  within_walk within_ = &dense_tx_machine::within<0, true>;

  walk_layout layout_;
  std::uint32_t start_ = 0;
  // Two parallel tables rather than one of pairs, so that the chain of
  // loads from row to row reads whole words without unpacking.
  // [row + column]: offset of the next row; end column: non-zero when the
  // text may end.
  std::vector<std::uint32_t> next_;
  // [row + column]: index into outputs_; end column: the end output.
  std::vector<std::uint32_t> output_;
  std::vector<packed_output> outputs_;  // outputs_[0] is empty
  std::vector<unit> units_;

  std::uint32_t pair_start_ = 0;
  // [first column * columns + second column]: the column of the pair in
  // the rows of pairs.
  std::vector<std::uint16_t> pair_columns_;
  // [byte]: the two halves of the index into pair_columns_, its column
  // times the number of columns when it is the first byte of the pair and
  // its column when it is the second, side by side so that both come from
  // one table.
  struct byte_columns {
    std::uint16_t first;
    std::uint16_t second;
  };
  std::vector<byte_columns> pair_bytes_;
  bool two_groups_ = false;  // some word takes a second group
  // [row + column of the pair]: the offset of the next row of pairs and the
  // index of the word in pair_outputs_, in parallel tables, so that the
  // chain of loads uses the index as it is; a word's cell holds its offset
  // in bytes into pair_outputs_. Columns (end, end) and (c, end):
  // next is 0 when the text may not end there, 1 when the output is a word,
  // and 2 when it is outputs_[output], which does not fit one.
  std::vector<std::uint16_t> pair_next_;
  std::vector<std::uint16_t> pair_output_;
  std::vector<word_output> pair_outputs_;  // pair_outputs_[0] is empty
};

}  // namespace velto::detail
