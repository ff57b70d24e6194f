// zarn check: whether a pattern compiles, and what it describes.
#pragma once

#include "pattern_source.hpp"

namespace velto::detail {

// For a valid pattern prints "valid", its maximum encoded value, its
// maximum length and whether it unifies text, and returns exit_ok; for a
// refused one prints the diagnostic report and returns exit_refused.
int run_check(const pattern_source& source);

}  // namespace velto::detail
