// Whether a pattern unifies text, that is whether some accepted text can
// differ from its canonical form. The public class does not tell; the tool
// asks the parser's syntax tree.
#pragma once

#include <string_view>

namespace velto::detail {

// True when the pattern parses to a tree with a unified element (x!y, x!!,
// x!?, and the case folds and marked zeros the parser rewrites into them).
// Meant for a pattern already known to compile; false when it does not parse.
bool pattern_unifies(std::string_view pattern);

}  // namespace velto::detail
