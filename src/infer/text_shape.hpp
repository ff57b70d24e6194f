// text_shape: a text as inference sees it, its letters and digits (the core)
// and the runs of other characters between them (the gaps). Gaps are the
// separators that may vary or be missing between spellings of one value;
// the core carries the value itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velto::detail {

struct text_shape {
  std::string core;                    // the letters and digits, in order
  std::vector<std::string_view> gaps;  // core.size() + 1 runs of the text: gaps[i] comes before core[i]
};

// Whether a pattern can hold the text: printable ASCII, at most 1999 bytes.
bool holdable_text(std::string_view text) noexcept;

// The shape's gaps view `text`, which must outlive it.
text_shape shape_of(std::string_view text);

inline bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }
inline bool is_upper(char c) noexcept { return c >= 'A' && c <= 'Z'; }
inline bool is_lower(char c) noexcept { return c >= 'a' && c <= 'z'; }
inline bool is_letter(char c) noexcept { return is_upper(c) || is_lower(c); }
inline char to_case(char c, bool upper) noexcept {
  if (upper && is_lower(c)) return static_cast<char>(c - 'a' + 'A');
  if (!upper && is_upper(c)) return static_cast<char>(c - 'A' + 'a');
  return c;
}

}  // namespace velto::detail
