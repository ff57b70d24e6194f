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
// A ranked table also holds, per cell, the rank contribution of the step:
// everything that the codec adds for the transitions passed and for the
// characters of the chosen set below the class's first character. The
// distance of the byte from that first character times the target's count
// (kept in the end column) completes it, so ranking is one multiply-add per
// byte. Answers are those of state_map::accepts and codec::encode.
//
// Memory: 4 bytes per cell (8 more when ranked), one row per state plus the
// dead row, one column per class plus two. A map within the compilation
// limits (2000 states, at most 130 columns) stays within about 3 MB ranked,
// and real maps hold far fewer columns than that.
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

  // `ranked` also builds the ranks; they are exact only for a map whose
  // counts did not overflow.
  dense_map(const state_map& map, bool ranked);

  // Inline, as the public acceptance is little more than this walk.
  bool accepts(std::string_view text) const noexcept {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    const std::uint32_t* next = next_.data();
    std::size_t r = start_;  // full width: no zero extension in the chain of loads
    std::size_t i = 0;
    for (; n - i > block; ) {
      for (std::size_t j = 0; j < block; ++j) r = next[r + classes_.column(bytes[i + j])];
      i += block;
      if (r == 0) return false;
    }
    for (; i < n; ++i) r = next[r + classes_.column(bytes[i])];
    return next[r + byte_classes::end_column] != 0;
  }
  // The value of the text, or 0 when it is not accepted; the map must have
  // been built ranked.
  std::uint64_t encode(std::string_view text) const noexcept;

  // Bytes held by the tables.
  std::size_t memory() const noexcept;

 private:
  byte_classes classes_;
  std::uint32_t start_;             // offset of the start state's row
  std::vector<std::uint32_t> next_;  // [row + column]: offset of the next row
  std::vector<std::uint64_t> rank_;  // [row + column]: contribution; [row + end column]: the state's count
};

}  // namespace velto::detail
