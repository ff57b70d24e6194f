// table_text: the tables of the tables layout as every language lists them.
//
// Each language declares a table in its own way (static const arrays in C,
// inline constexpr arrays in C++, spans over constant data in C#, typed
// arrays in JavaScript), but the tables themselves, their names, the
// comment that says what each holds, the narrowest type their numbers fit
// and their grouping into lines of one row each are the same everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "emit/table_model.hpp"

namespace velto::detail {

class code_writer;

struct table_listing {
  std::string word;     // the name after the emission's prefix: "AcceptNext"
  std::string comment;  // what the table holds
  std::vector<std::uint64_t> values;
  std::vector<std::int64_t> signed_values;  // instead of values, for the output units
  std::size_t per_line = 16;                // a row of a machine, or 16 numbers
  bool running = false;                     // holds running values (ranks, counts)
  int bits = 8;                             // of the narrowest type holding every number

  bool is_signed() const { return !signed_values.empty(); }
  std::size_t size() const { return is_signed() ? signed_values.size() : values.size(); }
  // The numbers as decimal text, each with `suffix` where it is at least `from`.
  std::vector<std::string> numbers(std::string_view suffix = "", std::uint64_t from = UINT64_MAX) const;
};

class table_text {
 public:
  // The tables of the model, in the order they are declared; the column
  // tables have `characters` entries (128, or 256 for languages that index
  // them with any byte, bytes from 128 falling into the refused column).
  static std::vector<table_listing> tables_of(const table_model& model, bool has_canonicaliser,
                                              std::size_t characters);
  // Writes the numbers, `per_line` to a line, each followed by a comma.
  static void write_numbers(code_writer& writer, const std::vector<std::string>& numbers, std::size_t per_line);
};

}  // namespace velto::detail
