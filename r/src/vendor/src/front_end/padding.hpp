// padding: expands a decimal range whose lower bound has marked leading
// zeros (0! or 0?) into alternatives with unified zeros.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/array_view.hpp"
#include "front_end/ast.hpp"

namespace velto::detail {

class padding {
 public:
  // `marks` holds one entry per digit position of the lower bound: '!', '?'
  // or 0 for none. Every node built takes `offset`, the position of the '#'.
  static std::shared_ptr<ast> expand(std::uint64_t low, int low_digits, std::uint64_t high, int high_digits,
                                     array_view<char> marks, std::uint64_t offset);
};

}  // namespace velto::detail
