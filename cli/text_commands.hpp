// zarn accepts, encode, canonical and decode: one answer per input, for
// inputs given as arguments or streamed from standard input.
#pragma once

#include <velto/zarn.hpp>

#include <string>
#include <vector>

namespace velto::detail {

enum class text_command { accepts, encode, canonical, decode };

struct text_options {
  bool tsv = false;      // write each input, a tab, then its answer
  bool verbose = false;  // name every refused input on standard error
};

// Answers every input in `inputs`, or every line of standard input when
// `inputs` is empty, with one output line each. The answer to a refused
// input is "false" (accepts), "0" (encode) or empty (canonical, decode).
// Returns exit_refused when any input was refused, exit_usage when standard
// input or output failed, exit_ok otherwise.
int run_text_command(text_command command, const velto::zarn& pattern, const std::vector<std::string>& inputs,
                     const text_options& options);

}  // namespace velto::detail
