// zarn compare: how two patterns relate, and the first value at which they
// decode differently.
#pragma once

#include "pattern_source.hpp"

namespace velto::detail {

// Exit statuses of compare beyond exit_usage: the right pattern keeps every
// value of the left (encodings equal, or the left's a subset), it does not,
// or the budget ran out before the encodings were compared.
constexpr int exit_values_kept = 0;
constexpr int exit_values_changed = 1;
constexpr int exit_undecided = 3;

// Prints the three relationships, the first divergent value and, when
// there is one, both sides' canonical texts at it. A refused pattern prints
// its diagnostic on standard error (exit_usage). Throws usage_error for a
// missing or doubly given side.
int run_compare(const pattern_source& left, const pattern_source& right, int budget);

}  // namespace velto::detail
