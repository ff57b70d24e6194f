// dense_encoder: the value of a text of a unifying pattern in one walk over
// the text, for encode.
//
// The value is the rank of the text's canonical form in the canonical map.
// Canonicalising into a buffer and then ranking the buffer walks twice and
// stores and reloads every character. Here the canonicalising machine and
// the canonical map are walked together once, when the table is built: a row
// stands for a state of the machine, the state of the canonical map reached
// by what the machine has written so far, and the canonical classes of the
// recent input characters that later outputs still copy (byte_classes of the
// canonical map). A copied character then takes a known transition of the
// canonical map, and only its distance from the first character of its class
// is left to the walk. Each cell holds the next row and what the step's
// output adds to the rank: a constant, plus that distance times a multiplier
// for the character just read, plus, for outputs that copy older characters,
// a short list of terms over a window of the last eight distances.
//
// The columns are the classes of the machine's and the map's sets together,
// so that a column decides both the machine's transition and the canonical
// class of a copy. Row 0 is dead, as in dense_map; the end column of a row is
// non-zero when the text may end there, with a rank that already counts the
// final 1. A copy that the canonical map refuses leads to the dead row: the
// codec would refuse the canonical form as well.
//
// The table is not built (and encode canonicalises and ranks instead) when
// the machine fails the checks of tx_machine_shape, refers further back than
// the window or before the start of the text, when the canonical map has
// texts longer than tx_machine::buffer_size, or when the rows would exceed
// row_limit. Answers are those of tx_machine::canonicalise followed by
// codec::encode on the canonical map.
//
// The narrow layout is what encode walks whenever it can: when every value
// is below 2^32 (so sums taken modulo 2^32 are exact) and no output copies a
// character older than the one before the character just read (at the end:
// before the last). A cell is four 32-bit numbers, the next row's offset in
// bytes, the constant, and the multipliers of the character just read and
// of the one before. Each character's two multipliers are summed before the
// multiplication: the one of the step that reads it waits, and the next
// step adds its own, so a step costs one multiplication and no window. A
// table within narrow_pair_cell_limit pair cells gets pairs instead (the
// pair's steps combined the same way, (c, end) and (end, end) for the end
// of the text), which halves the chain of loads; larger ones walk bytes,
// as the pair table would cost more memory than it saves time. Outputs
// that copy up to three characters back (digits held until their count is
// known) take the deep narrow walk: a cell holds the multipliers of four
// ages, and the walk keeps what the last three characters have gathered;
// it walks bytes only.
//
// Otherwise the wide layout: 64-bit steps with the window of distances
// described above and, as in dense_map, a table of byte pairs for a small
// table, which halves the chain of loads from row to row: a row per row
// state and a column per pair of classes, each cell holding the row after
// both bytes and a step whose multipliers are those of the two single
// steps, counted from the second byte. Column (end, end) is the end of the
// text, and column (c, end) the step on c followed by the end, for the last
// byte of a text of odd length. It is built only while it stays within
// pair_cell_limit cells and no output of a single step copies a character
// seven back (the window would not reach it from the second byte).
//
// Memory: narrow, 16 bytes per cell (24 for the deep walk), or 20 per pair
// cell (4 per cell and 16 per distinct step in a larger pair table), and
// 1.8 KiB of byte tables; the standard patterns take 4 to 27 KiB, eircode's
// pairs and the UK postcodes' the most. Wide, 20 bytes per
// cell, 32 when outputs copy older characters; one row per row state plus
// the dead row, one column per class plus two; 16 bytes per older term and
// 64 per row whose end output copies. The wide pair table adds 8 bytes per
// cell (at most 128 KiB) and 40 per cell that a text can take.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "acceptor/state_map.hpp"
#include "acceptor/walk_layout.hpp"
#include "canonical/tx_machine.hpp"

namespace velto::detail {

class dense_encoder {
 public:
  // Most rows of a table: the machines of the standard patterns need a few
  // dozen, a machine within the compilation limits rarely more than its own
  // states; this bounds the table to some megabytes.
  static constexpr std::size_t row_limit = 4096;
  // The most cells of the pair table.
  static constexpr std::size_t pair_cell_limit = walk_layout::pair_cell_limit;

  // The most cells of the narrow layout's pair table with the steps in its
  // cells: 40 KiB. Measured on eircode (1690 cells), pairs take a quarter
  // off the time of bytes.
  static constexpr std::size_t narrow_pair_cell_limit = 2048;
  // The most cells of the narrow layout's pair table with cells that hold
  // the index of their step instead: 24 KiB, and 16 bytes per distinct step.
  // The step costs one more load, so that a table within the limit above
  // keeps its steps in place. Measured on the UK postcodes (3211 and 4563
  // cells, about 400 steps), pairs take a quarter off the time of bytes.
  static constexpr std::size_t narrow_indexed_cell_limit = 6144;

  // The table of the machine with the canonical map, or null (see above);
  // a pair table only within `pair_cells` cells, the narrow layout only
  // when `narrow` allows it, and its pair table with indexed steps only
  // within `indexed_cells` cells.
  static std::unique_ptr<dense_encoder> try_build(const tx_machine& machine, const state_map& canonical,
                                                  std::size_t pair_cells = pair_cell_limit, bool narrow = true,
                                                  std::size_t indexed_cells = narrow_indexed_cell_limit);

  // The value of the text, or 0 when the machine refuses it or the canonical
  // map refuses its canonical form.
  // By the walk of the layout, chosen once the table is built.
  std::uint64_t encode(std::string_view text) const noexcept { return walk_(*this, text); }

  bool has_pairs() const noexcept {
    return !pair_cells_.empty() || !narrow_pairs_.empty() || !narrow_indexed_.empty();
  }
  bool is_narrow() const noexcept {
    return !narrow_cells_.empty() || !narrow_pairs_.empty() || !narrow_indexed_.empty() || !deep_cells_.empty();
  }
  // Bytes held by the tables.
  std::size_t memory() const noexcept;

 private:
  struct step {
    std::uint64_t base;        // everything but the distances
    std::uint64_t multiplier;  // times the distance of the character just read
  };
  // Distance of an older character (the window's byte at `shift`) times
  // `multiplier`; a cell's terms end with the one marked `last`.
  struct older_term {
    std::uint64_t multiplier;
    std::uint32_t shift;
    bool last;
  };
  // The multipliers of an end output, by age: evaluated whole, once per
  // text, rather than as a list whose length the walk cannot predict.
  using end_terms = std::array<std::uint64_t, 8>;
  struct pair_cell {
    std::uint32_t next;  // offset of the next row of pairs
    std::uint32_t step;  // into pair_steps_
  };
  // Two steps as one, by age from the second byte.
  struct pair_step {
    std::uint64_t base;
    std::uint64_t second;  // age 0
    std::uint64_t first;   // age 1
    std::uint64_t before;  // age 2
    std::uint32_t older;   // at the end: into ends_
  };

  // A cell of the narrow layout. `current` multiplies the distance of the
  // character just read and `previous` that of the one before; in the end
  // column, `previous` multiplies the last character and `current` the one
  // before it. Offsets are in bytes, so that the chain of loads needs no
  // scaling.
  struct narrow_cell {
    std::uint32_t next;  // offset of the next row; in the end column non-zero when the text may end
    std::uint32_t base;
    std::uint32_t current;
    std::uint32_t previous;
  };
  // Two single steps as one, or (c, end) and (end, end). The second byte's
  // own multiplier waits, as a single step's `current` does, for what the
  // step after it adds to the same character.
  struct narrow_pair {
    std::uint32_t next;
    std::uint32_t base;
    std::uint32_t before;  // with what waits, times the character before the pair
    std::uint32_t first;   // times the first byte (at the end: the last byte, or the one before it)
    std::uint32_t second;  // waits for the second byte
  };
  // A narrow pair as the walk reads it: the next row, as an offset in bytes
  // (in the end columns non-zero when the text may end), and the index of
  // its step, which few cells do not share with others.
  struct narrow_pair_cell {
    std::uint16_t next;
    std::uint16_t step;
  };
  struct narrow_pair_step {
    std::uint32_t base;
    std::uint32_t before;
    std::uint32_t first;
    std::uint32_t second;
  };

  // Copies up to three back, for the narrow walk that keeps the last three
  // characters; by byte only.
  static constexpr std::size_t deep_ages = 4;
  struct deep_cell {
    std::uint32_t next;
    std::uint32_t base;
    // Multipliers of the character just read and the three before it; in
    // the end column, of the last character and the three before it.
    std::array<std::uint32_t, deep_ages> by_age;
  };

  explicit dense_encoder(walk_layout layout) : layout_(layout) {}
  void build_pairs(std::size_t pair_cells);
  bool build_narrow(std::uint64_t largest_value, std::size_t pair_cells, std::size_t indexed_cells);
  bool build_deep();
  void release_wide();

  // Out of line, so that the walk taken does not pay for the registers of
  // the others inlined beside it.
  std::uint64_t walk_narrow_bytes(std::string_view text) const noexcept;
  // Over narrow_pairs_ or narrow_indexed_.
  template <typename Cell>
  std::uint64_t walk_narrow_pairs(const Cell* cells, std::string_view text) const noexcept;
  const narrow_pair& step_of(const narrow_pair& cell) const noexcept { return cell; }
  const narrow_pair_step& step_of(const narrow_pair_cell& cell) const noexcept { return narrow_steps_[cell.step]; }
  std::uint64_t walk_deep_bytes(std::string_view text) const noexcept;

  template <bool windowed>
  std::uint64_t walk_bytes(std::string_view text) const noexcept;
  template <bool windowed>
  std::uint64_t walk_pairs(std::string_view text) const noexcept;
  // The walks as plain functions, one per layout, for walk_; its pointer
  // spares encode a test per layout.
  using walk_function = std::uint64_t (*)(const dense_encoder&, std::string_view) noexcept;
  template <int layout>
  static std::uint64_t walk_of(const dense_encoder& table, std::string_view text) noexcept;
  walk_function chosen_walk() const noexcept;
  walk_function walk_ = nullptr;

  static std::uint64_t older(const older_term* term, std::uint64_t window) noexcept {
    std::uint64_t sum = 0;
    for (;; ++term) {
      sum += term->multiplier * ((window >> term->shift) & 0xFF);
      if (term->last) return sum;
    }
  }
  std::uint64_t end(std::uint32_t index, std::uint64_t window) const noexcept {
    std::uint64_t sum = 0;
    const end_terms& terms = ends_[index];
    for (std::size_t age = 0; age < terms.size(); ++age) sum += terms[age] * ((window >> (8 * age)) & 0xFF);
    return sum;
  }

  walk_layout layout_;
  std::array<std::uint8_t, 256> distance_{};  // from the first character of its canonical class
  std::uint32_t start_ = 0;
  bool windowed_ = false;  // some output copies an older character
  // [row + column]: offset of the next row; end column non-zero when the
  // text may end.
  std::vector<std::uint32_t> next_;
  std::vector<step> steps_;  // [row + column]
  // Only when windowed. The character before the one just read is copied
  // by most outputs that copy older ones, so its multiplier is inline.
  std::vector<std::uint64_t> previous_;  // [row + column]
  // [row + column]: first term + 1 of the characters from two back, or 0;
  // [row + end column]: index into ends_.
  std::vector<std::uint32_t> older_;
  std::vector<older_term> terms_;
  std::vector<end_terms> ends_;  // ends_[0] is all zeros

  std::uint32_t pair_start_ = 0;
  std::vector<pair_cell> pair_cells_;  // [row + first column * columns + second column]
  std::vector<pair_step> pair_steps_;  // pair_steps_[0] is all zeros
  // The terms from age 3 of every pair step, pair_older_count_ of them each.
  std::vector<older_term> pair_older_;
  std::size_t pair_older_count_ = 0;

  // The narrow layout, which replaces everything above but layout_ and
  // distance_ when it is built: single cells, or pairs when they fit.
  std::vector<narrow_cell> narrow_cells_;  // [row + column offset]
  std::vector<narrow_pair> narrow_pairs_;  // [row + first offset + second offset]
  // Instead of narrow_pairs_ for a larger table.
  std::vector<narrow_pair_cell> narrow_indexed_;  // [row + first offset + second offset]
  std::vector<narrow_pair_step> narrow_steps_;    // narrow_steps_[0] is all zeros
  std::vector<deep_cell> deep_cells_;      // [row + column offset]
  std::uint32_t narrow_start_ = 0;
  // By byte: the offset of its column in a row (of pairs: as the second
  // byte), and in a row of pairs as the first byte.
  std::array<std::uint16_t, 256> second_offset_{};
  std::array<std::uint16_t, 256> first_offset_{};
};

// The wide walks, inline so that encode costs a single call.

template <bool windowed>
std::uint64_t dense_encoder::walk_bytes(std::string_view text) const noexcept {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const std::uint32_t* next = next_.data();
  const step* steps = steps_.data();
  std::size_t r = start_;  // full width: no zero extension in the chain of loads
  std::uint64_t sum = 0;
  std::uint64_t window = 0;  // distances of the last eight characters, the newest lowest
  const auto walk_byte = [&](std::size_t i) {
    const unsigned char byte = bytes[i];
    const std::size_t cell = r + layout_.column(byte);
    r = next[cell];
    const std::uint64_t d = distance_[byte];
    // In the dead row every term is 0; the sum is dropped anyway.
    sum += steps[cell].base + steps[cell].multiplier * d;
    if constexpr (windowed) {
      window = window << 8 | d;
      sum += previous_[cell] * ((window >> 8) & 0xFF);
      if (older_[cell] != 0) sum += older(terms_.data() + older_[cell] - 1, window);
    }
  };
  if (!walk_layout::walk_blocks<1>(n, r, walk_byte)) return 0;
  // A row that may not end has an end cell of zeros, so the sum needs no
  // branch: only the answer does.
  const std::size_t end_cell = r + byte_classes::end_column;
  sum += steps[end_cell].base;
  if constexpr (windowed) sum += end(older_[end_cell], window);
  return sum & (std::uint64_t{0} - (next[end_cell] != 0));
}

template <bool windowed>
std::uint64_t dense_encoder::walk_pairs(std::string_view text) const noexcept {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const pair_cell* cells = pair_cells_.data();
  std::size_t r = pair_start_;
  std::uint64_t sum = 0;
  std::uint64_t window = 0;  // distances of the last eight characters, the newest lowest
  const auto take = [&](std::size_t column, std::uint64_t first, std::uint64_t second) {
    // The column's address first, so that the chain of loads from row to
    // row holds nothing but the loads.
    const pair_cell& cell = (cells + column)[r];
    r = cell.next;
    const pair_step& s = pair_steps_[cell.step];
    sum += s.base + s.second * second + s.first * first;
    if constexpr (windowed) {
      window = window << 16 | first << 8 | second;
      sum += s.before * ((window >> 16) & 0xFF);
      const older_term* terms = pair_older_.data() + cell.step * pair_older_count_;
      for (std::size_t k = 0; k < pair_older_count_; ++k)
        sum += terms[k].multiplier * ((window >> terms[k].shift) & 0xFF);
    }
  };
  const auto take_pair = [&](std::size_t i) {
    take(layout_.pair_column(layout_.column(bytes[i]), layout_.column(bytes[i + 1])), distance_[bytes[i]],
         distance_[bytes[i + 1]]);
  };
  // Pairs up to the last byte of an odd text.
  const std::size_t odd = n % 2;
  if (!walk_layout::walk_blocks<2>(n - odd, r, take_pair)) return 0;
  // The end: column (last, end) of an odd text, (end, end) of an even one,
  // chosen by arithmetic rather than a choice, which compilers turn into a
  // branch on the length's parity, anyone's guess. A row that may not end
  // there holds a step of zeros, so only the answer depends on it, and
  // without a branch.
  const std::size_t last = n != 0 ? bytes[n - 1] : 0;
  const pair_cell& cell = cells[r + (layout_.pair_column(layout_.column(static_cast<unsigned char>(last)),
                                                        byte_classes::end_column) &
                                     (0 - odd))];
  const std::uint64_t d = distance_[last] & (0 - odd);
  const pair_step& s = pair_steps_[cell.step];
  sum += s.base + s.second * d;
  if constexpr (windowed) sum += end(s.older, window << (8 * odd) | d);
  return sum & (std::uint64_t{0} - (cell.next != 0));
}

}  // namespace velto::detail
