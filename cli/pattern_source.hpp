// The pattern a command works with: a pattern from the command line or, with
// --standard ID[:VARIANT], one from the library's table of standard patterns.
#pragma once

#include <velto/zarn.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace velto::detail {

// Splits "ID[:VARIANT]" at its first colon; a missing variant is empty,
// which the table reads as "default".
std::pair<std::string_view, std::string_view> split_standard_name(std::string_view name);

// The row of the standard pattern named "ID[:VARIANT]". Throws usage_error
// with the library's message when the table has no such row.
const standard_entry& standard_row(std::string_view name);

// The standard pattern named "ID[:VARIANT]", compiled; as standard_row when
// the table has no such row.
velto::zarn standard_pattern(std::string_view name);

// What a command was given to name its pattern. Exactly one of the two must
// be present; usage_error otherwise.
struct pattern_source {
  std::optional<std::string> pattern;   // the PATTERN argument
  std::optional<std::string> standard;  // the --standard value
};

// The compiled pattern, or nullopt for a refused PATTERN with `error` filled.
// Throws usage_error for a missing or doubly given pattern and for an unknown
// standard pattern.
std::optional<velto::zarn> compile_pattern(const pattern_source& source, velto::zarn_error& error);

}  // namespace velto::detail
