// Runs the built zarn tool as a user would: arguments, standard input, and
// separate standard output and error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velto::detail {

struct tool_result {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or -1 when the tool did not exit normally
};

// Runs the tool with `arguments` and `input` on its standard input. Input
// and outputs go through temporary files, so any size works.
tool_result run_tool(const std::vector<std::string>& arguments, std::string_view input = {});

// Where the sample data lives in the source tree.
std::string source_path(std::string_view relative);

}  // namespace velto::detail
