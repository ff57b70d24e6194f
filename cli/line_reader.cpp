// Reads a stream in large blocks and hands out the lines found in them; a
// line that runs past the end of a block is moved to the front of the buffer
// before the next block is read behind it.
#include "line_reader.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace velto::detail {

namespace {

constexpr std::size_t block_size = 1 << 16;

}  // namespace

line_reader::line_reader(int descriptor) : descriptor_(descriptor), buffer_(block_size) {}

bool line_reader::next(std::string_view& line) {
  for (;;) {
    const char* begin = buffer_.data() + start_;
    const auto* line_feed = static_cast<const char*>(std::memchr(begin, '\n', end_ - start_));
    if (line_feed != nullptr || (at_end_ && start_ < end_)) {
      const std::size_t length = line_feed != nullptr ? static_cast<std::size_t>(line_feed - begin) : end_ - start_;
      start_ += line_feed != nullptr ? length + 1 : length;
      line = std::string_view(begin, length);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      return true;
    }
    if (at_end_) return false;

    std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(start_), buffer_.begin() + static_cast<std::ptrdiff_t>(end_),
              buffer_.begin());
    end_ -= start_;
    start_ = 0;
    if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
    const ssize_t got = ::read(descriptor_, buffer_.data() + end_, buffer_.size() - end_);
    if (got > 0) {
      end_ += static_cast<std::size_t>(got);
    } else if (got == 0) {
      at_end_ = true;
    } else if (errno != EINTR) {
      failed_ = true;
      return false;
    }
  }
}

}  // namespace velto::detail
