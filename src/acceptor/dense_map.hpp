// dense_map: a state map laid out as a table, for acceptance and ranking at
// a few cycles per byte.
//
// Walking a state_map scans each state's transitions and tests their sets
// one by one; on a mix of valid and invalid texts those tests branch
// unpredictably, and the pointer hops cost a load each. Here every state is a
// row of a table with one column per byte class (byte_classes), and each
// cell holds the next row, stored as its offset in the table so that the
// walk's chain of loads carries no multiplication. Row 0 is a dead row that
// leads to itself: a refused byte moves there and stays, so the walk needs
// no test per byte; it looks for the dead row only after each block of
// bytes, so that a long refused text still stops early. The end column of a
// row is non-zero exactly when its state accepts.
//
// For acceptance alone, a small map also gets a table of byte pairs: a row
// per state and a column per pair of classes, holding the row after both
// bytes, which halves the chain of loads. Column (c, end) is the single step
// on c, for a text of odd length, and column (end, end) tells whether the
// state accepts. It is built only while it stays within 64 KiB, so that it
// lives in the first-level cache.
//
// A ranked table also holds, per cell, the rank contribution of the step:
// everything that the codec adds for the transitions passed and for the
// characters of the chosen set below the class's first character. The
// distance of the byte from that first character times the target's count
// (kept in the end column) completes it, so ranking is one multiply-add per
// byte. Answers are those of state_map::accepts and codec::encode.
//
// Memory: 4 bytes per cell (8 more when ranked), one row per state plus the
// dead row, one column per class plus two; the pair table adds at most
// 64 KiB. A map within the compilation limits (2000 states, at most 130
// columns) stays within about 3 MB ranked, and real maps hold far fewer
// columns than that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "acceptor/byte_classes.hpp"
#include "acceptor/state_map.hpp"

namespace velto::detail {

class dense_map {
 public:
  // Bytes walked between two looks for the dead row.
  static constexpr std::size_t block = 16;
  // The most cells of the pair table: 64 KiB.
  static constexpr std::size_t pair_cell_limit = 16384;

  // `ranked` also builds the ranks; they are exact only for a map whose
  // counts did not overflow.
  dense_map(const state_map& map, bool ranked);

  // Inline, as the public acceptance is little more than this walk.
  bool accepts(std::string_view text) const noexcept {
    return pairs_.empty() ? accepts_by_bytes(text) : accepts_by_pairs(text);
  }
  // The value of the text, or 0 when it is not accepted; the map must have
  // been built ranked.
  std::uint64_t encode(std::string_view text) const noexcept;

  // Bytes held by the tables.
  std::size_t memory() const noexcept;

 private:
  void build_pairs();

  bool accepts_by_bytes(std::string_view text) const noexcept {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    const std::uint32_t* next = next_.data();
    std::size_t r = start_;  // full width: no zero extension in the chain of loads
    std::size_t i = 0;
    for (; n - i > block; i += block) {
      for (std::size_t j = 0; j < block; ++j) r = next[r + classes_.column(bytes[i + j])];
      if (r == 0) return false;
    }
    for (; i < n; ++i) r = next[r + classes_.column(bytes[i])];
    return next[r + byte_classes::end_column] != 0;
  }

  bool accepts_by_pairs(std::string_view text) const noexcept {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    const std::uint32_t* pairs = pairs_.data();
    const std::size_t columns = classes_.columns();
    const auto pair = [&](std::size_t i) {
      return classes_.column(bytes[i]) * columns + classes_.column(bytes[i + 1]);
    };
    std::size_t r = pair_start_;
    std::size_t i = 0;
    // The address of the pair's column first, so that the chain of loads
    // holds nothing but the loads.
    for (; n - i > block; i += block) {
      for (std::size_t j = 0; j < block; j += 2) r = (pairs + pair(i + j))[r];
      if (r == 0) return false;
    }
    for (; n - i >= 2; i += 2) r = (pairs + pair(i))[r];
    if (i < n) r = pairs[r + classes_.column(bytes[i]) * columns + byte_classes::end_column];
    return pairs[r] != 0;
  }

  byte_classes classes_;
  std::uint32_t start_;               // offset of the start state's row
  std::uint32_t pair_start_ = 0;      // offset of the start state's row of pairs
  std::vector<std::uint32_t> next_;   // [row + column]: offset of the next row
  std::vector<std::uint64_t> rank_;   // [row + column]: contribution; [row + end column]: the state's count
  std::vector<std::uint32_t> pairs_;  // [row + first column * columns + second column]: offset of the row after both
};

}  // namespace velto::detail
