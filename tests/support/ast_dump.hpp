// A compact text form of a syntax tree for test expectations.
//
//   'a'  [0-9A]  ()  #[1/1-99/2]  seq(..)  alt(..)  opt(..)  {2,3}(..)
//   keep(subject, rendering)  replace(..)  delete(..)  fold(..)
//
// With offsets, every node is followed by @offset. The rendering of an x!!
// form that is the very node inside its optional subject prints as "&".
#pragma once

#include <string>

#include "front_end/ast.hpp"

namespace velto::detail {

std::string dump(const ast& node, bool offsets = false);

}  // namespace velto::detail
