#include "acceptor/rx_converter.hpp"

#include <gtest/gtest.h>

#include "support/pattern_printer.hpp"
#include "support/random_ast.hpp"

namespace velto::detail {
namespace {

// Remembered conversions must give the terms, and the numbering of every
// term made, that converting afresh gives: a compilation converts its tree
// for both languages in turn, and its states are ordered by term ids.
TEST(RxConversions, ReuseChangesNoTermAndNoNumbering) {
  random_ast_options options;
  options.unified = true;
  options.max_depth = 4;
  random_ast trees(20261215, options);
  for (int i = 0; i < 400; ++i) {
    const ast_ptr tree = trees.next();
    for (const bool canonical_first : {true, false}) {
      rx_factory fresh;
      rx_factory reused;
      rx_conversions memo;
      for (const bool canonical : {canonical_first, !canonical_first, canonical_first}) {
        rx const* a = rx_converter::convert(*tree, fresh, canonical);
        rx const* b = rx_converter::convert(*tree, reused, canonical, &memo);
        ASSERT_EQ(a->id, b->id) << print_pattern(*tree) << " canonical " << canonical;
        ASSERT_EQ(fresh.size(), reused.size()) << print_pattern(*tree);
      }
    }
  }
}

}  // namespace
}  // namespace velto::detail
