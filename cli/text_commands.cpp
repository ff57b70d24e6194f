// The four text commands share one loop: take an input, answer it into a
// fixed scratch buffer, write the output line. Nothing is allocated per
// input, so a stream of any length runs in constant memory; output is block
// buffered unless it goes to a terminal.
#include "text_commands.hpp"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include <unistd.h>

#include "command_status.hpp"
#include "line_reader.hpp"

namespace velto::detail {

namespace {

// Canonical texts have at most 1999 characters.
constexpr std::size_t scratch_size = 2000;

// A decimal unsigned 64-bit number and nothing else: no sign, no space.
bool parse_value(std::string_view text, std::uint64_t& value) {
  const char* end = text.data() + text.size();
  const auto [stop, status] = std::from_chars(text.data(), end, value);
  return status == std::errc() && stop == end;
}

// The digits of `value` written at `digits`, which has room for 20.
std::string_view in_decimal(std::uint64_t value, char* digits) {
  return std::string_view(digits, static_cast<std::size_t>(std::to_chars(digits, digits + 20, value).ptr - digits));
}

void write(std::FILE* stream, std::string_view text) {
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stream);
}

// Answers the inputs of one command, one output line each.
class answerer {
 public:
  answerer(text_command command, const velto::zarn& pattern, const text_options& options)
      : command_(command), pattern_(pattern), options_(options) {}

  // Writes the output line for one input; false when the input is refused.
  // `where` and `number` name the input in the verbose message.
  bool answer(std::string_view input, std::string_view where, std::size_t number) {
    std::string_view result;
    const bool accepted = compute(input, result);
    if (options_.tsv) {
      write(stdout, input);
      std::fputc('\t', stdout);
    }
    write(stdout, result);
    std::fputc('\n', stdout);
    if (!accepted && options_.verbose) report(input, where, number);
    return accepted;
  }

 private:
  bool compute(std::string_view input, std::string_view& result) {
    std::size_t length = 0;
    switch (command_) {
      case text_command::accepts: {
        const bool accepted = pattern_.accepts(input);
        result = accepted ? "true" : "false";
        return accepted;
      }
      case text_command::encode: {
        const std::uint64_t value = pattern_.encode(input);
        result = in_decimal(value, scratch_);
        return value != 0;
      }
      case text_command::canonical:
        if (!pattern_.try_canonical_form(input, scratch_, scratch_size, length)) return false;
        break;
      case text_command::decode: {
        std::uint64_t value = 0;
        if (!parse_value(input, value) || !pattern_.try_decode(value, scratch_, scratch_size, length)) return false;
        break;
      }
    }
    result = std::string_view(scratch_, length);
    return true;
  }

  void report(std::string_view input, std::string_view where, std::size_t number) {
    char digits[20];
    write(stderr, "zarn: ");
    write(stderr, where);
    write(stderr, in_decimal(number, digits));
    if (command_ == text_command::decode) {
      write(stderr, " is not a value from 1 to ");
      write(stderr, in_decimal(pattern_.max_encoded_value(), digits));
      write(stderr, ": ");
    } else {
      write(stderr, " is not accepted: ");
    }
    write(stderr, input);
    std::fputc('\n', stderr);
  }

  text_command command_;
  const velto::zarn& pattern_;
  text_options options_;
  char scratch_[scratch_size];
};

}  // namespace

int run_text_command(text_command command, const velto::zarn& pattern, const std::vector<std::string>& inputs,
                     const text_options& options) {
  if (isatty(STDOUT_FILENO) == 0) std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
  answerer answerer(command, pattern, options);
  bool all_accepted = true;
  bool read_failed = false;
  if (!inputs.empty()) {
    for (std::size_t k = 0; k < inputs.size(); ++k) all_accepted &= answerer.answer(inputs[k], "argument ", k + 1);
  } else {
    line_reader reader(STDIN_FILENO);
    std::size_t number = 0;
    for (std::string_view line; reader.next(line);) all_accepted &= answerer.answer(line, "line ", ++number);
    read_failed = reader.failed();
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fputs("zarn: cannot write the output.\n", stderr);
    return exit_usage;
  }
  if (read_failed) {
    std::fputs("zarn: cannot read standard input.\n", stderr);
    return exit_usage;
  }
  return all_accepted ? exit_ok : exit_refused;
}

}  // namespace velto::detail
