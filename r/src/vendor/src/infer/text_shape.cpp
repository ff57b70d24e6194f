// Splitting a text into its core and its gaps.
#include "infer/text_shape.hpp"

namespace velto::detail {

namespace {
constexpr std::size_t longest_text = 1999;
}

bool holdable_text(std::string_view text) noexcept {
  if (text.size() > longest_text) return false;
  // Bytes above 0x7F fail whether char is signed (negative, below 0x20) or unsigned.
  for (char c : text)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

text_shape shape_of(std::string_view text) {
  text_shape shape;
  std::size_t gap_start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!is_digit(c) && !is_letter(c)) continue;
    shape.core += c;
    // Adjacent core characters get an empty gap, so gaps end up one longer than the core: A-12
    // gives four, only the second nonempty.
    shape.gaps.push_back(text.substr(gap_start, i - gap_start));
    gap_start = i + 1;
  }
  shape.gaps.push_back(text.substr(gap_start));
  return shape;
}

}  // namespace velto::detail
