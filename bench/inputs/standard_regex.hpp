// standard_regex: the regular expression of each standard pattern.
//
// Each expression matches, as a whole-text match, exactly the texts that its
// standard pattern accepts. It is written in the syntax that RE2, PCRE2 and
// ECMAScript share (classes, non-capturing groups, counted repeats), so the
// same expression serves every engine the benchmarks compare.
#pragma once

#include <string_view>

namespace velto::detail {

// The expression for the standard pattern with this id and variant, spelt
// exactly as in the table; empty when there is none.
std::string_view standard_regex(std::string_view id, std::string_view variant) noexcept;

}  // namespace velto::detail
