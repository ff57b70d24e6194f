// comparison_checks: a pattern compared with itself and with an edit of it.
#pragma once

#include <velto/zarn.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include <velto/zarn.hpp>

#include "check_support.hpp"

namespace velto::detail::fuzz {

// Compares `z` (compiled from `pattern`, `c` its C handle) with itself,
// then with an edit of `pattern` chosen by `edit`, both ways round: the
// relationships swap, the first divergent value stays, and every one of
// `texts` bears the relationships out. `with_itself` is false for a seed
// pattern already compared with itself: the answer cannot change, and the
// edits are where inputs differ.
void check_comparisons(report& r, const zarn& z, const ::zarn* c, std::string_view pattern, std::uint64_t edit,
                       const std::vector<std::string>& texts, bool with_itself);

}  // namespace velto::detail::fuzz
