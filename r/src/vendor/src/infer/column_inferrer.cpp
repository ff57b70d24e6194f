// A first inference: the alternation of the distinct texts seen, each
// written as literals, with the texts no pattern can hold left out.
#include "infer/column_inferrer.hpp"

#include <algorithm>


namespace velto::detail {

namespace {

// The same limit as in tree_walker::generates, which answers false for longer texts.
constexpr std::size_t longest_text = 1999;

// Bytes from 0x80 up fail whether char is signed or not: they are either negative or above 0x7E.
bool holdable(std::string_view text) {
  if (text.size() > longest_text) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

void append_literal(std::string& out, std::string_view text) {
  static constexpr std::string_view reserved = "!#$()*+,-.?[\\]^{|}";
  // Without the parentheses an empty text would leave nothing between two bars.
  if (text.empty()) {
    out += "()";
    return;
  }
  for (char c : text) {
    if (c == ' ') {
      out += "\\s";
    } else {
      if (reserved.find(c) != std::string_view::npos) out += '\\';
      out += c;
    }
  }
}

}  // namespace

column_pattern column_inferrer::infer(std::vector<text_count> column, double, bool) {
  column_pattern result;
  // Makes the pattern independent of the input order, and puts the outliers in byte order, which
  // the stable sort below keeps among equal counts.
  std::sort(column.begin(), column.end(), [](const text_count& a, const text_count& b) { return a.text < b.text; });
  for (const auto& entry : column) {
    if (!holdable(entry.text)) {
      result.outliers.push_back({std::string(entry.text), entry.count});
      continue;
    }
    // found doubles as the sign that an alternative has already been written, so the bar goes only
    // between alternatives.
    if (result.found) result.pattern += " | ";
    append_literal(result.pattern, entry.text);
    result.accepted += entry.count;
    result.found = true;
  }
  std::stable_sort(result.outliers.begin(), result.outliers.end(),
                   [](const column_outlier& a, const column_outlier& b) { return a.count > b.count; });
  return result;
}

}  // namespace velto::detail
