// Finding a text's core characters.
#include "infer/text_shape.hpp"

namespace velto::detail {

namespace {
constexpr std::size_t longest_text = 1999;
}

bool holdable_text(std::string_view text) noexcept {
  if (text.size() > longest_text) return false;
  // Bytes from 0x80 fail too: negative if char is signed, above 0x7E if not.
  for (char c : text)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

// Earlier entries stay; "A9 9AA" appends 0, 1, 3, 4, 5 and returns 5.
std::size_t append_core_offsets(std::string_view text, std::vector<std::uint16_t>& offsets) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (is_ascii_digit(text[i]) || is_ascii_letter(text[i])) {
      // The cast loses nothing for texts that holdable_text accepts.
      offsets.push_back(static_cast<std::uint16_t>(i));
      ++n;
    }
  return n;
}

}  // namespace velto::detail
