// zarn standard: the library's table of standard patterns.
#pragma once

#include <optional>
#include <string>

namespace velto::detail {

// Without a name, lists the table: aligned columns for reading, or with
// `tsv` a header line and one tab-separated row per entry (the lines of the
// notes joined by a space). With "ID[:VARIANT]", prints that pattern alone;
// usage_error when the table has no such row.
int run_standard(const std::optional<std::string>& name, bool tsv);

}  // namespace velto::detail
