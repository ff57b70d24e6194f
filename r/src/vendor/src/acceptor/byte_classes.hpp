// byte_classes: the columns of a walking table (dense_map,
// dense_tx_machine).
//
// A table with one column per byte would be mostly copies: characters that
// no transition set tells apart behave alike everywhere. A class is a run of
// consecutive characters on which every given set agrees, so a table needs
// one column per run. Classes are runs, not arbitrary groups, so that the
// rank of a character inside any set is the rank of its run's first
// character plus its distance from it, which is what ranking needs.
//
// Column 0 is reserved for the end of the text. Column 1 holds every byte
// that no set contains, including all bytes from 0x80, so a table leaves it
// dead. Classes of characters in some set follow from column 2 in ascending
// order. There are at most 2 + 128 columns.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "foundation/array_view.hpp"
#include "foundation/ascii_char_set.hpp"

namespace velto::detail {

class byte_classes {
 public:
  static constexpr std::uint8_t end_column = 0;
  static constexpr std::uint8_t refused_column = 1;

  explicit byte_classes(array_view<ascii_char_set> sets);

  std::uint8_t column(unsigned char byte) const noexcept { return column_[byte]; }
  // How far the byte lies above the first character of its class.
  std::uint8_t offset(unsigned char byte) const noexcept { return offset_[byte]; }
  std::size_t columns() const noexcept { return columns_; }
  // The first character of the class in `column` (from column 2): every
  // set holds the whole class exactly when it holds this character.
  char first(std::size_t column) const noexcept { return static_cast<char>(first_[column]); }

 private:
  std::array<std::uint8_t, 256> column_{};
  std::array<std::uint8_t, 256> offset_{};
  std::array<std::uint8_t, 130> first_{};
  std::size_t columns_ = 2;
};

}  // namespace velto::detail
