// Splitting the ASCII characters into runs on which all sets agree.
#include "acceptor/byte_classes.hpp"

namespace velto::detail {

byte_classes::byte_classes(array_view<ascii_char_set> sets) {
  ascii_char_set any;
  for (const ascii_char_set& s : sets) any = any.union_with(s);
  column_.fill(refused_column);
  for (int c = 0; c < 128; ++c) {
    const char ch = static_cast<char>(c);
    if (!any.contains(ch)) continue;
    // A run continues while the previous character is in the same sets.
    bool continues = c > 0 && column_[static_cast<std::size_t>(c - 1)] != refused_column;
    for (std::size_t i = 0; continues && i < sets.size(); ++i)
      continues = sets[i].contains(ch) == sets[i].contains(static_cast<char>(c - 1));
    if (!continues) first_[columns_++] = static_cast<std::uint8_t>(c);
    const std::size_t k = columns_ - 1;
    column_[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(k);
    offset_[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - first_[k]);
  }
}

}  // namespace velto::detail
