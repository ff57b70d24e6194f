// Prints the table of standard patterns or one pattern from it.
//
// The readable layout puts id, variant and pattern in columns sized to the
// table and the notes under the pattern, one line each, with a blank line
// between entries; patterns are too long to share a line with their notes.
#include "standard_command.hpp"

#include <velto/zarn.hpp>

#include <algorithm>
#include <iostream>
#include <string_view>

#include "command_status.hpp"
#include "pattern_source.hpp"

namespace velto::detail {

namespace {

void list_tsv(const std::vector<velto::standard_entry>& table) {
  std::cout << "id\tvariant\tpattern\tnotes\n";
  for (const auto& entry : table) {
    std::string notes(entry.notes);
    std::replace(notes.begin(), notes.end(), '\n', ' ');
    std::cout << entry.id << '\t' << entry.variant << '\t' << entry.pattern << '\t' << notes << '\n';
  }
}

void list_aligned(const std::vector<velto::standard_entry>& table) {
  std::size_t id_width = std::string_view("ID").size();
  std::size_t variant_width = std::string_view("VARIANT").size();
  for (const auto& entry : table) {
    id_width = std::max(id_width, entry.id.size());
    variant_width = std::max(variant_width, entry.variant.size());
  }
  const auto padded = [](std::string_view text, std::size_t width) {
    return std::string(text) + std::string(width + 2 - text.size(), ' ');
  };
  const std::string notes_margin(id_width + variant_width + 4, ' ');
  std::cout << padded("ID", id_width) << padded("VARIANT", variant_width) << "PATTERN AND NOTES\n";
  for (const auto& entry : table) {
    std::cout << '\n' << padded(entry.id, id_width) << padded(entry.variant, variant_width) << entry.pattern << '\n';
    for (std::string_view notes = entry.notes; !notes.empty();) {
      const std::size_t line_feed = std::min(notes.find('\n'), notes.size());
      std::cout << notes_margin << notes.substr(0, line_feed) << '\n';
      notes.remove_prefix(std::min(line_feed + 1, notes.size()));
    }
  }
}

}  // namespace

int run_standard(const std::optional<std::string>& name, bool tsv) {
  if (name) {
    std::cout << standard_row(*name).pattern << '\n';
  } else if (tsv) {
    list_tsv(velto::zarn::all_standard_zarns());
  } else {
    list_aligned(velto::zarn::all_standard_zarns());
  }
  return exit_ok;
}

}  // namespace velto::detail
