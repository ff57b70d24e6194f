// Rendering of a diagnostic with the pattern line and carets under the
// offending bytes, shared by the tool and the web module.
//
// A pattern may hold any byte, so the line is shown one column per
// character: a well-formed UTF-8 sequence as itself, other control or
// non-ASCII bytes as '?', a carriage return as a space. Tabs are kept on both
// lines so that the carets stay aligned.
#include <velto/zarn.hpp>

#include <algorithm>

namespace velto {

namespace {

// Bytes in the well-formed UTF-8 sequence of two to four bytes at `at`, or 0.
std::size_t utf8_length(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto byte = static_cast<unsigned char>(text[at + k]);
    if (byte < (k == 1 ? low : 0x80) || byte > (k == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

}  // namespace

std::string diagnostic_report(std::string_view pattern, const zarn_error& error) {
  const std::size_t first = std::min(error.offset, pattern.size());
  const std::size_t last = first + std::min(error.length, pattern.size() - first);

  // The line holding the offset; a line feed belongs to the line it ends.
  const std::size_t line_feed = first == 0 ? std::string_view::npos : pattern.rfind('\n', first - 1);
  const std::size_t line_start = line_feed == std::string_view::npos ? 0 : line_feed + 1;
  const std::size_t line_end = std::min(pattern.find('\n', first), pattern.size());

  std::string line = "  ";
  std::string carets = "  ";
  bool marked = false;
  for (std::size_t at = line_start; at < line_end;) {
    const char c = pattern[at];
    std::size_t width = 1;
    if (c == '\t') {
      line += '\t';
    } else if (c == '\r') {
      line += ' ';
    } else if (c >= 0x20 && c <= 0x7E) {
      line += c;
    } else if (const std::size_t length = utf8_length(pattern, at); length != 0) {
      line.append(pattern.substr(at, length));
      width = length;
    } else {
      line += '?';
    }
    if (at < first) {
      carets += c == '\t' ? '\t' : ' ';
    } else if (at < last) {
      carets += '^';
      marked = true;
    }
    at += width;
  }
  if (!marked) carets += '^';

  std::string report = error.code + ": " + error.message + "\n";
  report += line + "\n";
  report += carets + "\n";
  return report;
}

}  // namespace velto
