// Exit statuses of the zarn tool and the error that ends a command with a
// usage message.
//
// Scripts rely on the statuses: 0 when every input was accepted, 1 when the
// tool ran but refused something (a pattern for `check`, an input line for the
// text commands), 2 when it could not run as asked.
#pragma once

#include <stdexcept>

namespace velto::detail {

constexpr int exit_ok = 0;
constexpr int exit_refused = 1;
constexpr int exit_usage = 2;

// A bad argument found after the command line was read, such as an unknown
// standard pattern. Its text is one line, printed after "zarn: ".
class usage_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace velto::detail
