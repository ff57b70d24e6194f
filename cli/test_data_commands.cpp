// The sample and list loops: decode a value into a fixed buffer and write
// the line to a block-buffered stdout, so a million lines take one pass and
// constant memory.
#include "test_data_commands.hpp"

#include <charconv>
#include <cstdio>
#include <string_view>

#include <unistd.h>

#include "command_status.hpp"

namespace velto::detail {

namespace {

// Canonical texts have at most 1999 characters.
constexpr std::size_t text_capacity = 2000;

void write_text(std::uint64_t value, const velto::zarn& pattern, char* buffer) {
  std::size_t length = 0;
  pattern.try_decode(value, buffer, text_capacity, length);
  if (length > 0) std::fwrite(buffer, 1, length, stdout);
  std::fputc('\n', stdout);
}

void prepare_output() {
  if (isatty(STDOUT_FILENO) == 0) std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
}

int finish_output() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fputs("zarn: cannot write the output.\n", stderr);
    return exit_usage;
  }
  return exit_ok;
}

}  // namespace

int run_sample(const velto::zarn& pattern, std::uint64_t count, std::uint64_t seed) {
  prepare_output();
  velto::zarn_sampler sampler(pattern, seed);
  char buffer[text_capacity];
  for (std::uint64_t i = 0; i < count && std::ferror(stdout) == 0; ++i)
    write_text(sampler.next_value(), pattern, buffer);
  return finish_output();
}

int run_list(const velto::zarn& pattern, std::uint64_t from, std::optional<std::uint64_t> count) {
  prepare_output();
  const std::uint64_t max = pattern.max_encoded_value();
  char buffer[text_capacity];
  char digits[20];
  std::uint64_t written = 0;
  for (std::uint64_t value = from; value <= max && (!count || written < *count) && std::ferror(stdout) == 0;
       ++value, ++written) {
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    std::fwrite(digits, 1, static_cast<std::size_t>(end - digits), stdout);
    std::fputc('\t', stdout);
    write_text(value, pattern, buffer);
    if (value == max) break;  // max may be 2^64 - 1
  }
  return finish_output();
}

}  // namespace velto::detail
