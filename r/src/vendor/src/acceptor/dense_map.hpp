// dense_map: a state map laid out as a table, for acceptance and ranking at
// a few cycles per byte.
//
// Walking a state_map scans each state's transitions and tests their sets
// one by one; on a mix of valid and invalid texts those tests branch
// unpredictably, and the pointer hops cost a load each. Here every state is a
// row of a table laid out as walk_layout describes, each cell holding the
// offset of the next row. The end column of a row is non-zero exactly when
// its state accepts.
//
// For acceptance alone, a small map also gets a table of byte pairs, holding
// the row after both bytes. Column (c, end) is the single step on c, for a
// text of odd length, and column (end, end) tells whether the state accepts.
// It is built only within pair_cell_limit cells: on the short texts of the
// standard patterns it saves nothing measurable over the single table, so
// only maps small enough for it to cost little get one.
//
// A ranked table also holds, per cell, the rank contribution of the step:
// everything that the codec adds for the transitions passed and for the
// characters of the chosen set below the class's first character. The
// distance of the byte from that first character times the target's count
// (kept in the end column) completes it, so ranking is one multiply-add per
// byte. When every value is below 2^32 (the standard patterns' are), the
// contribution and the target's count are kept side by side as 32-bit
// numbers instead, so that the step needs no load from the next row and the
// sum is taken modulo 2^32, which is exact there; a pair table within
// ranked_pair_cell_limit cells then also gets the ranks of its pairs, so
// that ranking walks pairs as acceptance does. Answers are those of
// state_map::accepts and codec::encode.
//
// Memory: 4 bytes per cell (8 more when ranked), one row per state plus the
// dead row, one column per class plus two; the pair table adds at most
// 8 KiB, and its ranks at most 6 KiB. A map within the compilation limits (2000 states, at most 130
// columns) stays within about 3 MB ranked, and real maps hold far fewer
// columns than that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "acceptor/state_map.hpp"
#include "acceptor/walk_layout.hpp"

namespace velto::detail {

class dense_map {
 public:
  // The most cells of the pair table: 8 KiB.
  static constexpr std::size_t pair_cell_limit = 2048;
  // The most cells of the pair table that also get ranks: 6 KiB more.
  static constexpr std::size_t ranked_pair_cell_limit = 512;

  // `ranked` also builds the ranks; they are exact only for a map whose
  // counts did not overflow. `narrow` allows 32-bit ranks where they fit.
  dense_map(const state_map& map, bool ranked, bool narrow = true);

  // Inline, as the public acceptance is little more than this walk.
  bool accepts(std::string_view text) const noexcept {
    return pairs_.empty() ? accepts_by_bytes(text) : accepts_by_pairs(text);
  }
  // The value of the text, or 0 when it is not accepted; the map must have
  // been built ranked.
  std::uint64_t encode(std::string_view text) const noexcept;

  // Bytes held by the tables.
  std::size_t memory() const noexcept;
  bool has_narrow_ranks() const noexcept { return !narrow_rank_.empty(); }

 private:
  struct narrow_step {
    std::uint32_t base;        // the contribution
    std::uint32_t multiplier;  // the target's count
  };
  // Two narrow steps as one; column (c, end) holds the step on c alone.
  struct narrow_pair_step {
    std::uint32_t base;
    std::uint32_t first;   // times the first byte's distance
    std::uint32_t second;  // times the second byte's
  };

  void build_pairs();
  void build_pair_ranks();
  std::uint64_t encode_narrow(std::string_view text) const noexcept;
  std::uint64_t encode_narrow_pairs(std::string_view text) const noexcept;
  std::uint64_t encode_wide(std::string_view text) const noexcept;

  bool accepts_by_bytes(std::string_view text) const noexcept {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::uint32_t* next = next_.data();
    std::size_t r = start_;  // full width: no zero extension in the chain of loads
    return walk_layout::walk_blocks<1>(text.size(), r,
                                       [&](std::size_t i) { r = next[r + layout_.column(bytes[i])]; }) &&
           next[r + byte_classes::end_column] != 0;
  }

  bool accepts_by_pairs(std::string_view text) const noexcept {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    const std::uint32_t* pairs = pairs_.data();
    std::size_t r = pair_start_;
    // The address of the pair's column first, so that the chain of loads
    // holds nothing but the loads.
    const auto take_pair = [&](std::size_t i) {
      r = (pairs + layout_.pair_column(layout_.column(bytes[i]), layout_.column(bytes[i + 1])))[r];
    };
    if (!walk_layout::walk_blocks<2>(n - n % 2, r, take_pair)) return false;
    if (n % 2 != 0) r = pairs[r + layout_.pair_column(layout_.column(bytes[n - 1]), byte_classes::end_column)];
    return pairs[r] != 0;
  }

  walk_layout layout_;
  std::uint32_t start_;               // offset of the start state's row
  std::uint32_t pair_start_ = 0;      // offset of the start state's row of pairs
  std::vector<std::uint32_t> next_;   // [row + column]: offset of the next row
  std::vector<std::uint64_t> rank_;   // [row + column]: contribution; [row + end column]: the state's count
  std::vector<narrow_step> narrow_rank_;  // [row + column], instead of rank_ when values fit
  std::vector<narrow_pair_step> pair_rank_;  // beside pairs_, with narrow ranks and few pair cells
  std::vector<std::uint32_t> pairs_;  // [row + first column * columns + second column]: offset of the row after both
};

}  // namespace velto::detail
