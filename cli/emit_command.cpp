// Compiles the pattern, picks the value type when none is given, and writes
// what the library generates.
#include "emit_command.hpp"

#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>

#include "command_status.hpp"
#include "diagnostic_report.hpp"

namespace velto::detail {

// Option strings are turned into library enum values, the pattern is compiled, and the complete
// generated text is built in memory before anything is written. It then goes to standard output or
// to a file, and either way the stream's state after the final flush or close decides the exit
// status. The order of these names is significant, because an index into the array is cast
// directly to the library's value type.
const char* const value_type_names[8] = {"int8", "uint8", "int16", "uint16", "int32", "uint32", "int64", "uint64"};

namespace {

// The index of the match is the result, so each caller's array must follow the order of the enum
// it casts to. Matching is exact and case-sensitive.
int code_of(const std::string& name, const char* const* names, int count) {
  for (int i = 0; i < count; ++i)
    if (name == names[i]) return i;
  throw usage_error("unknown name '" + name + "'");
}

// The smallest type that holds every value; at each width the unsigned type
// holds more, so only unsigned types are chosen.
velto::zarn_value_type smallest_value_type(std::uint64_t max) {
  // Bounds are inclusive: a maximum of 255 gives uint8, while 256 moves on to uint16.
  if (max <= 255) return velto::zarn_value_type::uint8;
  if (max <= 65535) return velto::zarn_value_type::uint16;
  if (max <= 4294967295ULL) return velto::zarn_value_type::uint32;
  return velto::zarn_value_type::uint64;
}

}  // namespace

int run_emit(const pattern_source& source, const emit_options& options) {
  static const char* const languages[] = {"csharp", "javascript", "c", "cpp"};
  static const char* const layouts[] = {"switch", "tables"};
  velto::zarn_error error;
  const std::optional<velto::zarn> compiled = compile_pattern(source, error);
  if (!compiled) {
    // Dereferencing the pattern is valid here because compile_pattern yields nullopt only for a
    // given PATTERN; a standard one is returned compiled or throws.
    std::cerr << diagnostic_report(*source.pattern, error);
    return exit_usage;
  }
  const auto language = static_cast<velto::output_language>(code_of(options.language, languages, 4));
  const velto::zarn_value_type value_type =
      options.value_type ? static_cast<velto::zarn_value_type>(code_of(*options.value_type, value_type_names, 8))
                         : smallest_value_type(compiled->max_encoded_value());
  std::string text;
  try {
    // An unknown layout throws usage_error, a runtime_error, so it passes the handler below and
    // reaches the caller.
    const velto::emit_layout layout =
        static_cast<velto::emit_layout>(code_of(options.layout, layouts, static_cast<int>(std::size(layouts))));
    text = compiled->emit(language, options.name, value_type, options.margin,
                          options.newline == "crlf" ? "\r\n" : "\n", options.indent, layout);
  } catch (const std::invalid_argument& e) {
    std::cerr << "zarn: " << e.what() << "\n";
    return exit_usage;
  }
  if (!options.output) {
    std::cout << text << std::flush;
    if (!std::cout) {
      std::cerr << "zarn: could not write to standard output\n";
      return exit_usage;
    }
    return exit_ok;
  }
  // The file is opened only after generation succeeded, so a refused emission leaves an existing
  // file untouched. Binary mode keeps the chosen line ends from being translated.
  std::ofstream file(*options.output, std::ios::binary);
  file << text;
  // Closing flushes the remaining bytes, so the single check below covers failures to open, write
  // and close.
  file.close();
  if (!file) {
    std::cerr << "zarn: could not write '" << *options.output << "'\n";
    return exit_usage;
  }
  return exit_ok;
}

}  // namespace velto::detail
