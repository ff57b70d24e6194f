// Line writing with margin, indentation and line ends.
#include "emit/code_writer.hpp"

#include <utility>

namespace velto::detail {

// out is held by reference, so that string must outlive the writer; the other arguments are kept
// as the writer's own strings.
code_writer::code_writer(std::string& out_, std::string_view margin_, std::string_view indent_,
                         std::optional<std::string> block_open_, std::optional<std::string> block_close_,
                         std::string_view newline_)
    : out(out_),
      margin(margin_),
      indent(indent_),
      block_open(std::move(block_open_)),
      block_close(std::move(block_close_)),
      newline(newline_) {}

void code_writer::line(std::string_view text) {
  out += margin;
  for (int i = 0; i < level; ++i) out += indent;
  out += text;
  out += newline;
}

void code_writer::line() { out += newline; }

void code_writer::open_block() {
  if (block_open) line(*block_open);
  ++level;
}

void code_writer::close_block() {
  // The level drops first so that the closing line sits at the depth of the head.
  --level;
  if (block_close) line(*block_close);
}

void code_writer::open(std::string_view head) {
  if (block_open) {
    line(head);
    open_block();
    return;
  }
  line(std::string(head) + " {");
  ++level;
}

void code_writer::close() {
  // This tests block_close where open() tests block_open, so a writer needs both or neither for
  // the two to match.
  if (block_close) {
    close_block();
    return;
  }
  --level;
  line("}");
}

}  // namespace velto::detail
