// rx_converter: turns a syntax tree into the derivative term of its language.
#pragma once

#include <cstdint>
#include <vector>

#include "acceptor/rx.hpp"
#include "acceptor/rx_factory.hpp"
#include "foundation/flat_index.hpp"
#include "front_end/ast.hpp"

namespace velto::detail {

// The conversions of one tree's nodes into one factory, remembered: a
// compilation converts its tree for both languages and the transducer's
// subjects, and every part without a unified node is the same each time.
// Reusing a conversion creates no term that converting again would have
// created (it would only find the same terms), so numbering is unchanged.
class rx_conversions {
 public:
  struct entry {
    const ast* node;
    rx const* of[2];  // by canonical; nullptr until converted
    bool depends;     // on canonical: the node holds a unified node
  };
  // The entry of `node`, or nullptr.
  const entry* find(const ast* node) const;
  void remember(const ast* node, bool canonical, rx const* term, bool depends);

 private:
  std::vector<entry> entries_;
  flat_index index_;  // of entries_, by node
};

class rx_converter {
 public:
  // With canonical true, every unified node contributes its rendering (the
  // language of canonical texts); with false, its subject (the language of
  // accepted texts). With `memo`, conversions done before are reused.
  static rx const* convert(const ast& node, rx_factory& factory, bool canonical, rx_conversions* memo = nullptr);

  // All n-digit texts (zeros in front) of the numbers a to b,
  // 0 <= a <= b < 10^n.
  static rx const* digits(rx_factory& factory, std::uint64_t a, std::uint64_t b, int n);
};

}  // namespace velto::detail
