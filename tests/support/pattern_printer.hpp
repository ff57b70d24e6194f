// pattern_printer: writes a syntax tree as pattern text, so that generated
// trees (random_ast.hpp) can be run through the whole pipeline from text.
//
// The parser reads the text back into a tree with the same accepted
// language, canonical language and relation; the shape may differ (nested
// sequences are flattened, groups become their inner node). Non-atoms are
// wrapped in parentheses where an atom is required, reserved characters are
// escaped (a space is written \s), sets are written with ranges for runs of
// three or more, decimal ranges keep their digit counts (#[007-120]),
// unified nodes are written x!y, x!! and x!? (a case-folded letter as
// [tT]!t). No whitespace is written.
//
//   print_pattern(tree)  // e.g. "([Aa]!a|b?)#[00-12]"
#pragma once

#include <string>

#include "front_end/ast.hpp"

namespace velto::detail {

// Throws std::invalid_argument for a set member that pattern text cannot
// express (a control character, DEL or a byte at or above 0x80).
std::string print_pattern(const ast& tree);

}  // namespace velto::detail
