// tx_reference: helpers for outputs that refer to input characters.
//
// A unit of an output is one literal byte or one reference, the byte 0xFF
// followed by an age byte: age byte 33 + k stands for the input character k
// positions before the one just read (33, '!', is the character just read).
// Age bytes are read as signed bytes, so a reference reaches back at most
// 94 characters (age byte 127). Holding copies symbolically lets one
// transition serve a whole class of characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velto::detail {

// The age byte of a reference to the character just read.
inline constexpr char newest_age = '!';
// The largest age byte: 94 characters back.
inline constexpr char oldest_age = '\x7F';

class tx_reference {
 public:
  // Every copy marker of a move's output becomes a reference of age 0.
  static std::string symbolise(std::string_view output);
  // Every reference one character older, after one more character is read.
  static std::string age(std::string_view output);
  // The largest age plus 1 over all references, 0 without references: how
  // many of the most recent input characters the output depends on.
  static int depth_of(std::string_view output);
  // 2 at a reference, 1 at a literal byte.
  static std::size_t unit_length(std::string_view output, std::size_t position);
  // Whether the first reference of either output has age 0: then the two
  // might agree once the class is split into single characters.
  static bool could_reconcile(std::string_view a, std::string_view b);
};

}  // namespace velto::detail
