// Texts near given ones.
#include "support/near_misses.hpp"

#include <string_view>

namespace velto::detail {

// Builds a set of texts around each seed by single edits and repetition, the set dropping
// duplicates.
void insert_single_edits(std::set<std::string>& out, const std::string& text, std::string_view alphabet) {
  // Runs one past the last byte, which adds the whole text and insertions at its end.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    out.insert(text.substr(0, i));
    // At the end there is no byte to drop, and substr would throw.
    if (i < text.size()) out.insert(text.substr(0, i) + text.substr(i + 1));
    for (const char c : alphabet) {
      out.insert(text.substr(0, i) + c + text.substr(i));
      if (i < text.size()) out.insert(text.substr(0, i) + c + text.substr(i + 1));
    }
  }
}

std::set<std::string> near_misses(const std::set<std::string>& seeds, std::size_t limit) {
  // The explicit length keeps the final zero byte.
  static constexpr std::string_view alphabet("abAB019 -z\x80\xFF\0", 13);
  std::set<std::string> texts = {"", std::string(40, 'a'), std::string(33, '\x80'), std::string(17, '0')};
  std::size_t used = 0;
  for (const std::string& t : seeds) {
    // Seeds are taken in sorted order; a limit of 0 leaves just the fixed texts.
    if (used++ == limit) break;
    texts.insert(t + t + t + t + t + t + t + t + t);
    texts.insert(t + t + t);
    insert_single_edits(texts, t, alphabet);
  }
  return texts;
}

}  // namespace velto::detail
