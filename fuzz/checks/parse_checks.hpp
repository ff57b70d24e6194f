// parse_checks: what every pattern the fuzzers compile must show, through
// the class and the C interface alike. check_parse (declared in
// fuzz_checks.hpp) runs it on every compiled input; the operations check
// runs it on the pattern it works with.
#pragma once

#include <velto/zarn.h>

#include <string_view>
#include <velto/zarn.hpp>

#include "check_support.hpp"

namespace velto::detail::fuzz {

// A compiled pattern, seen through both interfaces: the same pattern text,
// the same maximum value and length, and at least one value.
void check_compiled(report& r, const zarn& z, const ::zarn* c, std::string_view pattern);

}  // namespace velto::detail::fuzz
