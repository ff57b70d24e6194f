// Patterns whose canonicalising machines hold output back and write it
// later, copying characters read several steps before: the walking tables'
// windows and pairs must place those copies. Generated patterns rarely do
// this, so the tests of the tables add these, with canonical texts sampled
// evenly from each (the near misses of a canonical text include its other
// spellings: a separator or a leading zero left out).
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "compile/compilation.hpp"

namespace velto::detail::testing {

inline const std::vector<std::string>& delaying_patterns() {
  static const std::vector<std::string> patterns = {
      "\\9\\9 | \\9!9",                           // one digit written at the end as 9
      "[ab]{1,3} \\s!! [ab]{2}",                  // where the separator goes shows late
      "[ab]{0,2} \\s!? [ab]",                     // and one that is dropped
      "#[0!0!0!1-9999]",                          // digits held until their count is known
      "[ab] #[0!0!1-999] [ab]?",                  // the same between letters
      "#[0!0!0!0!0!0!1-9999999]",                 // seven digits: copies up to seven back
      "\\A\\A?\\9\\X? \\s!! \\9\\A\\A | GIR \\s!! 0AA",  // a UK postcode
  };
  return patterns;
}

// Up to about a hundred canonical texts of the compilation, evenly spread.
inline std::set<std::string> sample_canonical_texts(const compilation& c) {
  std::set<std::string> texts;
  char buffer[working_buffer_size];
  const std::uint64_t values = c.max_encoded_value();
  for (std::uint64_t v = 1; v <= values; v += values / 97 + 1) {
    const int n = c.decode(v, buffer);
    texts.insert(std::string(buffer, static_cast<std::size_t>(n)));
  }
  return texts;
}

}  // namespace velto::detail::testing
