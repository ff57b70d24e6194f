// The report of a refused pattern for a terminal.
#pragma once

#include <velto/zarn.hpp>

#include <string>
#include <string_view>

namespace velto::detail {

// The code and message, then the line of the pattern that holds the
// diagnostic's offset and a caret line under the bytes it covers (one caret
// at the offset when it covers none).
std::string diagnostic_report(std::string_view pattern, const velto::zarn_error& error);

}  // namespace velto::detail
