// The report of a refused pattern for a terminal.
#pragma once

#include <string>
#include <string_view>

#include "foundation/diagnostics.hpp"

namespace velto::detail {

// The code and finished message, then the line of the pattern that holds the
// diagnostic's offset and a caret line under the bytes it covers. A
// diagnostic with offset 0 and length 0 covers the whole pattern.
std::string diagnostic_report(std::string_view pattern, const zarn_error& error);

}  // namespace velto::detail
