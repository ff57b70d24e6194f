// zarn emit: generated source code for a pattern.
#pragma once

#include <optional>
#include <string>

#include "pattern_source.hpp"

namespace velto::detail {

struct emit_options {
  std::string language;                   // "c", "cpp", "csharp" or "javascript"
  std::string name;                       // prefix of the generated identifiers
  std::optional<std::string> value_type;  // "int8" ... "uint64"; else the smallest unsigned type that fits
  std::string margin;
  std::string newline = "lf";  // "lf" or "crlf"
  std::string indent = "\t";
  std::string layout = "switch";      // "switch" or "tables"
  std::optional<std::string> output;  // a file instead of standard output
};

// The value-type names the tool takes, in the library's code order.
extern const char* const value_type_names[8];

// Writes the generated source. A refused PATTERN prints its diagnostic; a
// refused emission (bad name, value type too small, language not generated)
// prints the library's message; both give exit_usage, as does a failed write.
int run_emit(const pattern_source& source, const emit_options& options);

}  // namespace velto::detail
