// The pattern parser: a recursive-descent reader over the bytes of a pattern.
//
// It checks every byte first, then reads the pattern into its syntax tree,
// rewriting case folds and marked decimal ranges on the way, and stops at the
// first error with exactly one diagnostic. Nesting (groups and chained
// renderings) is bounded so that no pattern can exhaust the stack.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "foundation/diagnostics.hpp"
#include "front_end/ast.hpp"

namespace velto::detail {

// True with `tree` set and `error` emptied, or false with `tree` empty and
// `error` holding the diagnostic.
bool try_parse(std::string_view pattern, std::shared_ptr<ast>& tree, std::optional<zarn_error>& error);

}  // namespace velto::detail
