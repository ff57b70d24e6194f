// Running the canonicalising machine over a text.
//
// Writes are checked against the buffer and references against the text
// read so far, so that even a damaged machine can only refuse a text, never
// write out of bounds.
#include "canonical/tx_machine.hpp"

#include "canonical/tx.hpp"

namespace velto::detail {

namespace {

// Appends an output whose references count back from position `last` of the
// text. False when the output does not fit or refers outside the text read.
bool write(const std::string& output, std::string_view text, std::size_t last, char* buffer,
           std::size_t& written) noexcept {
  for (std::size_t i = 0; i < output.size(); ++i) {
    if (written == tx_machine::buffer_size) return false;
    char c = output[i];
    if (c == copy_marker) {
      if (++i == output.size()) return false;
      const int age = static_cast<signed char>(output[i]) - 33;
      if (age < 0 || static_cast<std::size_t>(age) > last || last >= text.size()) return false;
      c = text[last - static_cast<std::size_t>(age)];
    }
    buffer[written++] = c;
  }
  return true;
}

}  // namespace

int tx_machine::canonicalise(std::string_view text, char* buffer) const noexcept {
  const tx_state* current = start;
  if (current == nullptr) return -1;
  std::size_t written = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const tx_transition* taken = nullptr;
    for (const tx_transition& t : current->transitions)
      if (t.chars.contains(c)) {
        taken = &t;
        break;
      }
    if (taken == nullptr || taken->target == nullptr) return -1;
    if (!write(taken->output, text, i, buffer, written)) return -1;
    current = taken->target;
  }
  if (!current->end_output) return -1;
  // An end output of an empty text may not refer to anything: `last` is
  // then outside the text and every reference is refused.
  const std::size_t last = text.empty() ? 0 : text.size() - 1;
  if (!write(*current->end_output, text, last, buffer, written)) return -1;
  return static_cast<int>(written);
}

}  // namespace velto::detail
