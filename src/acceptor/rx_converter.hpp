// rx_converter: turns a syntax tree into the derivative term of its language.
#pragma once

#include <cstdint>

#include "acceptor/rx.hpp"
#include "acceptor/rx_factory.hpp"
#include "front_end/ast.hpp"

namespace velto::detail {

class rx_converter {
 public:
  // With canonical true, every unified node contributes its rendering (the
  // language of canonical texts); with false, its subject (the language of
  // accepted texts).
  static rx const* convert(const ast& node, rx_factory& factory, bool canonical);

  // All n-digit texts (zeros in front) of the numbers a to b,
  // 0 <= a <= b < 10^n.
  static rx const* digits(rx_factory& factory, std::uint64_t a, std::uint64_t b, int n);
};

}  // namespace velto::detail
