// pattern_text: writing characters, literal strings and character sets as
// zarn pattern text, escaped so that the parser reads back exactly them.
#pragma once

#include <string>
#include <string_view>

#include "foundation/ascii_char_set.hpp"

namespace velto::detail {

// The largest count an interval takes: {m,n} with n at most 99.
inline constexpr int longest_count = 99;

// One character as an atom: reserved characters escaped, the space as \s.
void append_character(std::string& out, char c);
// The characters of a text in sequence (nothing for the empty text).
void append_literal(std::string& out, std::string_view text);
// A text as one atom: the character itself, () for the empty text, or the
// characters in a group.
void append_literal_atom(std::string& out, std::string_view text);
// A non-empty set as one atom: a single character, or [...] with runs of
// three or more written as ranges.
void append_set(std::string& out, ascii_char_set set);

}  // namespace velto::detail
