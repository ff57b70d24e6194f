// text_shape: a text as inference sees it, its letters and digits (the core)
// and the runs of other characters between them (the gaps). Gaps are the
// separators that may vary or be missing between spellings of one value;
// the core carries the value itself.
//
// A shape is the text with the offsets of its core characters, kept for
// the whole column in one store: a few bytes per character rather than a
// copy of the core and a view per gap.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/ascii_classes.hpp"

namespace velto::detail {

struct text_shape {
  std::string_view text;
  const std::uint16_t* at = nullptr;  // the core characters' offsets in text, in a store that outlives the shape
  std::size_t core_size = 0;

  char core(std::size_t i) const noexcept { return text[at[i]]; }
  // The run of text before core character i (i == core_size: after the last).
  std::string_view gap(std::size_t i) const noexcept {
    const std::size_t start = i == 0 ? 0 : at[i - 1] + std::size_t{1};
    const std::size_t end = i == core_size ? text.size() : at[i];
    return text.substr(start, end - start);
  }
  // `length` core characters from `first`, which no gap separates.
  std::string_view core_run(std::size_t first, std::size_t length) const noexcept {
    return text.substr(at[first], length);
  }
};

// Whether a pattern can hold the text: printable ASCII, at most 1999 bytes.
bool holdable_text(std::string_view text) noexcept;

// Appends the offsets of a holdable text's core characters; returns how many.
std::size_t append_core_offsets(std::string_view text, std::vector<std::uint16_t>& offsets);

inline char to_case(char c, bool upper) noexcept {
  if (upper && is_ascii_lower(c)) return static_cast<char>(c - 'a' + 'A');
  if (!upper && is_ascii_upper(c)) return static_cast<char>(c - 'A' + 'a');
  return c;
}

}  // namespace velto::detail
