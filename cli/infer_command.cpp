// Streams the lines into the public zarn_inferrer, which keeps one count per
// distinct line, then writes the pattern alone or the whole inference as one
// line of JSON.
#include "infer_command.hpp"

#include <velto/zarn.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include "command_status.hpp"
#include "line_reader.hpp"

namespace velto::detail {

namespace {

// Closes a file the command opened, never standard input.
class input_file {
 public:
  explicit input_file(const std::optional<std::string>& path) {
    // Without a path, or with "-", the members keep their defaults: standard input, not owned.
    if (!path || *path == "-") return;
    do {
      // A signal can interrupt open, which is then simply tried again; any other failure leaves a
      // negative descriptor for run_infer to test.
      descriptor_ = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
    } while (descriptor_ < 0 && errno == EINTR);
    owned_ = descriptor_ >= 0;
  }
  // A copy would close the same descriptor a second time, perhaps after the number had been reused
  // for another file.
  input_file(const input_file&) = delete;
  input_file& operator=(const input_file&) = delete;
  ~input_file() {
    if (owned_) ::close(descriptor_);
  }
  int descriptor() const noexcept { return descriptor_; }

 private:
  int descriptor_ = STDIN_FILENO;
  bool owned_ = false;
};

std::string where(const infer_settings& settings) {
  return settings.file && *settings.file != "-" ? "'" + *settings.file + "'" : "standard input";
}

// Counts go in as bare numbers, while the pattern and the outlier texts pass through
// json_string_contents, since either may hold quotes or backslashes.
std::string json_of(const inference& found) {
  std::string out = "{\"pattern\":\"" + json_string_contents(found.pattern) + "\"";
  out += ",\"texts\":" + std::to_string(found.texts);
  out += ",\"distinct\":" + std::to_string(found.distinct);
  out += ",\"accepted\":" + std::to_string(found.accepted);
  out += ",\"outliers\":[";
  for (std::size_t i = 0; i < found.outliers.size(); ++i) {
    if (i > 0) out += ',';
    out += "{\"text\":\"" + json_string_contents(found.outliers[i].text) + "\",\"count\":" +
           std::to_string(found.outliers[i].count) + "}";
  }
  return out + "]}\n";
}

}  // namespace

std::string json_string_contents(std::string_view text) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Plain char may be signed, so without the cast a byte such as 0xE9 would be negative and
    // index outside the digits table.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (u >= 0x20 && u < 0x7F) {
      out.push_back(c);
    } else {
      out += "\\u00";
      out.push_back(digits[u >> 4]);
      out.push_back(digits[u & 15]);
    }
  }
  return out;
}

// Nothing is written to standard output until all input is read and the pattern found, so every
// earlier failure leaves it empty.
int run_infer(const infer_settings& settings) {
  const input_file input(settings.file);
  if (input.descriptor() < 0) {
    std::fprintf(stderr, "zarn: cannot open %s: %s.\n", where(settings).c_str(), std::strerror(errno));
    return exit_usage;
  }
  zarn_inferrer inferrer;
  line_reader reader(input.descriptor());
  for (std::string_view line; reader.next(line);) inferrer.add(line);
  // The loop ends alike at the end of input and on a read error, so this test keeps a pattern from
  // being inferred from only part of the lines.
  if (reader.failed()) {
    std::fprintf(stderr, "zarn: cannot read %s.\n", where(settings).c_str());
    return exit_usage;
  }

  const std::optional<inference> found = inferrer.infer({settings.max_outliers, settings.unify});
  if (!found) {
    // The count of texts tells an empty input from one whose lines were all unusable.
    if (inferrer.texts() == 0)
      std::fprintf(stderr, "zarn: %s holds no text to infer from: it has no lines.\n", where(settings).c_str());
    else
      std::fprintf(stderr,
                   "zarn: %s holds no text to infer from: no pattern can hold any of its lines (bytes outside "
                   "printable ASCII, or more than 1999 bytes).\n",
                   where(settings).c_str());
    return exit_refused;
  }
  const std::string out = settings.json ? json_of(*found) : found->pattern + "\n";
  // A full count from fwrite may only mean the bytes were buffered, so fflush must succeed too
  // before exit_ok is returned.
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
    std::fputs("zarn: cannot write the output.\n", stderr);
    return exit_usage;
  }
  return exit_ok;
}

}  // namespace velto::detail
