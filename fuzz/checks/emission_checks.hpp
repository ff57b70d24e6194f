// emission_checks: code generation with arguments taken from fuzz input.
#pragma once

#include <velto/zarn.h>

#include <string_view>
#include <velto/zarn.hpp>

#include "check_support.hpp"

namespace velto::detail::fuzz {

// Generates code for `z` with the language, value type, name, margin and
// newline read from the first bytes of `arguments` (mostly valid, so that
// most inputs reach the generators). It succeeds, or it refuses with the
// documented message for the first bad argument; zarn_emit on `c` gives the
// same text, or NULL for the same refusal.
void check_emission(report& r, const zarn& z, const ::zarn* c, std::string_view arguments);

}  // namespace velto::detail::fuzz
