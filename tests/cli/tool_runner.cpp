// Starts the tool in a child process with its three standard streams on
// anonymous temporary files and collects what it wrote once it has exited.
#include "tool_runner.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace velto::detail {

namespace {

// unique_ptr skips its deleter for a null pointer, so a failed tmpfile never reaches fclose.
struct file_closer {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using file = std::unique_ptr<std::FILE, file_closer>;

std::string read_all(std::FILE* stream) {
  std::string text;
  // The child wrote through a duplicated descriptor that shares this file's offset, which is left
  // at the end of its output.
  std::rewind(stream);
  char buffer[1 << 14];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stream)) > 0;) text.append(buffer, n);
  return text;
}

}  // namespace

tool_result run_tool(const std::vector<std::string>& arguments, std::string_view input) {
  tool_result result;
  const file in(std::tmpfile()), out(std::tmpfile()), err(std::tmpfile());
  if (!in || !out || !err) return result;
  if (!input.empty()) std::fwrite(input.data(), 1, input.size(), in.get());
  // The child sees the descriptor, not this stdio buffer, so the input must reach the file and the
  // shared offset return to 0 before the fork.
  std::fflush(in.get());
  std::rewind(in.get());

  std::string program = ZARN_BINARY_DIR "/cli/zarn";
  std::vector<char*> argv{program.data()};
  // execv takes mutable char pointers; argv points into these strings, so they must stay
  // unmodified until the call.
  std::vector<std::string> copies(arguments);
  for (auto& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child == 0) {
    dup2(fileno(in.get()), STDIN_FILENO);
    dup2(fileno(out.get()), STDOUT_FILENO);
    dup2(fileno(err.get()), STDERR_FILENO);
    execv(program.c_str(), argv.data());
    // Reached only if execv fails; _exit skips the exit handlers and stdio buffers inherited from
    // the parent, and the caller sees status 127.
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = read_all(out.get());
  result.err = read_all(err.get());
  return result;
}

std::string source_path(std::string_view relative) { return std::string(ZARN_SOURCE_DIR "/") + std::string(relative); }

}  // namespace velto::detail
