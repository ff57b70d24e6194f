// code_writer: appends the lines of generated source to one string.
//
// Every non-empty line gets the margin and the current indentation in front
// and the chosen line end behind; an empty line is the line end alone, so
// blank lines never carry trailing spaces. Blocks write the generator's
// opening and closing lines, when it has them, around one more level; a
// generator without them puts its braces at the ends of lines instead.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velto::detail {

class code_writer {
 public:
  code_writer(std::string& out, std::string_view margin, std::string_view indent, std::optional<std::string> block_open,
              std::optional<std::string> block_close, std::string_view newline);

  std::string& out;
  const std::string margin;
  const std::string indent;
  const std::optional<std::string> block_open;
  const std::optional<std::string> block_close;
  const std::string newline;
  // Generators change this directly too, e.g. around the body of a case.
  int level = 0;

  void line(std::string_view text);
  void line();
  void open_block();
  void close_block();
  // The head of a block, then its body one level deeper: the opening line
  // on a line of its own, or " {" at the end of the head without one.
  void open(std::string_view head);
  // The end of a block begun by open().
  void close();
};

}  // namespace velto::detail
