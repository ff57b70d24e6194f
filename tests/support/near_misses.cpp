// Texts near given ones.
#include "support/near_misses.hpp"

#include <string_view>

namespace velto::detail {

std::set<std::string> near_misses(const std::set<std::string>& seeds, std::size_t limit) {
  static constexpr std::string_view alphabet("abAB019 -z\x80\xFF\0", 13);
  std::set<std::string> texts = {"", std::string(40, 'a'), std::string(33, '\x80'), std::string(17, '0')};
  std::size_t used = 0;
  for (const std::string& t : seeds) {
    if (used++ == limit) break;
    texts.insert(t + t + t + t + t + t + t + t + t);
    texts.insert(t + t + t);
    for (std::size_t i = 0; i <= t.size(); ++i) {
      texts.insert(t.substr(0, i));
      if (i < t.size()) texts.insert(t.substr(0, i) + t.substr(i + 1));
      for (const char c : alphabet) {
        texts.insert(t.substr(0, i) + c + t.substr(i));
        if (i < t.size()) texts.insert(t.substr(0, i) + c + t.substr(i + 1));
      }
    }
  }
  return texts;
}

}  // namespace velto::detail
