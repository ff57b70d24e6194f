// Line-by-line reading of a stream in constant memory.
//
// The text commands read millions of lines from standard input; they get each
// line as a view into one buffer that is reused for the whole stream and grows
// only for a line longer than any before it. Reads return whatever the
// stream has ready, so lines typed at a terminal are answered one by one.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace velto::detail {

class line_reader {
 public:
  explicit line_reader(int descriptor);

  // The next line without its line feed and without one carriage return
  // before it, so that files with Windows line ends read alike. A last line
  // without a line feed still counts. False at the end of the input or on a
  // read error (see failed). The view is valid until the next call.
  bool next(std::string_view& line);

  bool failed() const noexcept { return failed_; }

 private:
  int descriptor_;
  std::vector<char> buffer_;
  std::size_t start_ = 0;  // first unread byte
  std::size_t end_ = 0;    // one past the last byte read
  bool at_end_ = false;
  bool failed_ = false;
};

}  // namespace velto::detail
