// Resolves the PATTERN argument or the --standard option into one compiled
// pattern, turning a lookup the table cannot answer into a usage error.
#include "pattern_source.hpp"

#include "command_status.hpp"
#include "compile/standard_table.hpp"

namespace velto::detail {

std::pair<std::string_view, std::string_view> split_standard_name(std::string_view name) {
  const std::size_t colon = name.find(':');
  if (colon == std::string_view::npos) return {name, std::string_view()};
  return {name.substr(0, colon), name.substr(colon + 1)};
}

const standard_entry& standard_row(std::string_view name) {
  const auto [id, variant] = split_standard_name(name);
  const standard_entry* row = find_standard_entry(id, variant);
  if (row == nullptr) throw usage_error(missing_standard_message(id, variant));
  return *row;
}

velto::zarn standard_pattern(std::string_view name) { return velto::zarn::parse(standard_row(name).pattern); }

std::optional<velto::zarn> compile_pattern(const pattern_source& source, velto::zarn_error& error) {
  if (source.pattern && source.standard) throw usage_error("Give either a PATTERN or --standard, not both.");
  if (source.standard) return standard_pattern(*source.standard);
  if (!source.pattern) throw usage_error("A PATTERN or --standard ID[:VARIANT] is required.");
  return velto::zarn::try_parse(*source.pattern, &error);
}

}  // namespace velto::detail
