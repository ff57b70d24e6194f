// compiler: the one road from a pattern text to a compilation.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "compile/compilation.hpp"
#include "foundation/diagnostics.hpp"

namespace velto::detail {

class compiler {
 public:
  // Runs parse, W1/W2, W3 (when the pattern unifies), the canonical map with
  // its overflow check, then the accept map and the canonicalising machine,
  // stopping at the first diagnostic. `result` is emptied on entry.
  static bool try_compile(std::string_view pattern, std::unique_ptr<compilation>& result,
                          std::optional<zarn_error>& error);
};

}  // namespace velto::detail
