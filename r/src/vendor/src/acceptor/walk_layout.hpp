// walk_layout: the shape that every walking table shares (dense_map,
// dense_tx_machine, dense_encoder), so that a change to it is made once.
//
// A table has a row per state and a column per byte class (byte_classes); a
// cell lies at its row's offset plus its column, so that a walk's chain of
// loads from row to row carries no multiplication. Row 0 is dead and leads
// to itself: a refused byte moves there and stays, so a walk makes no test
// per byte and looks for the dead row only after each block of bytes, so
// that a long refused text still stops early.
//
// A small table may also get a table of byte pairs, which halves the chain
// of loads: a row per state and a column per pair of classes, the first
// class's column times the number of columns plus the second's; a row of
// pairs lies at the single row's offset times the number of columns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "acceptor/byte_classes.hpp"
#include "acceptor/state_map.hpp"
#include "foundation/array_view.hpp"
#include "foundation/ascii_char_set.hpp"

namespace velto::detail {

class walk_layout {
 public:
  // Bytes walked between two looks for the dead row.
  static constexpr std::size_t block = 16;
  // The most cells of a pair table, unless a table measures otherwise.
  static constexpr std::size_t pair_cell_limit = 16384;

  explicit walk_layout(array_view<ascii_char_set> sets) : classes_(sets) {}

  // The sets of a state map's transitions, but the end transitions'.
  static std::vector<ascii_char_set> sets_of(const state_map& map) {
    std::vector<ascii_char_set> sets;
    for (const auto& s : map.states)
      for (const transition& t : s->transitions)
        if (!t.chars.empty()) sets.push_back(t.chars);
    return sets;
  }

  const byte_classes& classes() const noexcept { return classes_; }
  std::size_t columns() const noexcept { return classes_.columns(); }
  std::size_t column(unsigned char byte) const noexcept { return classes_.column(byte); }
  // The offset of the row of the state numbered `index`, after the dead row.
  std::uint32_t row(std::size_t index) const noexcept { return static_cast<std::uint32_t>((index + 1) * columns()); }
  // The cells of a table of `rows` rows and of its pair table.
  std::size_t cells(std::size_t rows) const noexcept { return rows * columns(); }
  std::size_t pair_cells(std::size_t rows) const noexcept { return rows * columns() * columns(); }
  // The offset of the row of pairs of a single row, and the column of a
  // pair of bytes; (c, end) and (end, end) take byte_classes::end_column.
  std::size_t pair_row(std::size_t single_row) const noexcept { return single_row * columns(); }
  std::size_t pair_column(std::size_t first, std::size_t second) const noexcept {
    return first * columns() + second;
  }

  // Runs step(i) for i = 0, stride, 2 * stride, ... below n, looking at
  // `row` for the dead row after each whole block but the last, so that a
  // short text takes no branch on it; false when the walk died. A walk of
  // pairs passes an even n.
  template <std::size_t stride, typename Step>
  [[gnu::always_inline]] static bool walk_blocks(std::size_t n, const std::size_t& row, Step step) noexcept {
    std::size_t i = 0;
    for (; n - i > block; i += block) {
      for (std::size_t j = 0; j < block; j += stride) step(i + j);
      if (row == 0) return false;
    }
    for (; i < n; i += stride) step(i);
    return true;
  }

 private:
  byte_classes classes_;
};

}  // namespace velto::detail
