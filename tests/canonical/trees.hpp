// The syntax tree of a pattern text, for the canonicalisation tests.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "foundation/diagnostics.hpp"
#include "front_end/ast.hpp"
#include "front_end/parser.hpp"

namespace velto::detail::testing {

// The pattern must parse (a test that hands over a bad pattern fails with
// the exception). The well-formedness rules are not applied, so a test can
// give the later stages what only they would refuse.
inline ast_ptr parse(std::string_view pattern) {
  ast_ptr tree;
  std::optional<zarn_error> error;
  if (!try_parse(pattern, tree, error))
    throw std::invalid_argument("'" + std::string(pattern) + "' does not parse: " +
                                std::string(message_code(error->message)));
  return tree;
}

}  // namespace velto::detail::testing
