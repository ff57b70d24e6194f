// zarn infer: the pattern of a column of texts, read one text a line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velto::detail {

struct infer_settings {
  std::optional<std::string> file;  // standard input when absent or "-"
  double max_outliers = 0.01;       // the largest share of the lines left out, 0 to 1
  bool unify = true;
  bool json = false;  // one JSON object with the counts and outliers, not the bare pattern
};

// Reads the lines, infers their pattern and prints it (or the JSON object).
// Returns exit_ok when a pattern was inferred, exit_refused when the input
// holds no text to infer from, exit_usage when the file cannot be read or
// the output cannot be written.
int run_infer(const infer_settings& settings);

// `text` as the contents of a JSON string, without the quotes: '"' and '\'
// escaped, and every byte outside printable ASCII written \u00XX with the
// byte's value, so that any bytes, valid UTF-8 or not, give valid JSON and
// reading the string's code points as bytes (Latin-1) gives them back.
std::string json_string_contents(std::string_view text);

}  // namespace velto::detail
