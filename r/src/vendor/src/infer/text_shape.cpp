// Splitting a text into its core and its gaps.
#include "infer/text_shape.hpp"

namespace velto::detail {

namespace {
constexpr std::size_t longest_text = 1999;
}

bool holdable_text(std::string_view text) noexcept {
  if (text.size() > longest_text) return false;
  for (char c : text)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

text_shape shape_of(std::string_view text) {
  text_shape shape;
  shape.gaps.emplace_back();
  for (char c : text) {
    if (is_digit(c) || is_letter(c)) {
      shape.core += c;
      shape.gaps.emplace_back();
    } else {
      shape.gaps.back() += c;
    }
  }
  return shape;
}

}  // namespace velto::detail
