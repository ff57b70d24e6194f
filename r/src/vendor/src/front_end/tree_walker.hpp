// tree_walker: answers questions directly on the syntax tree: which single
// string a node generates, and whether a node generates a given text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "front_end/ast.hpp"

namespace velto::detail {

class tree_walker {
 public:
  // A set of positions 0..n in a text of length n.
  class position_set {
   public:
    explicit position_set(std::size_t text_length);
    void add(std::size_t position);
    bool contains(std::size_t position) const;
    void add_all(const position_set& other);
    bool empty() const;
    std::size_t limit() const { return bits_count_; }  // text length + 1

   private:
    std::vector<std::uint64_t> words_;
    std::size_t bits_count_;
  };

  // 0: exactly one string, in `out`; 1: more than one; 2: 2000 characters or
  // more. `out` is empty unless the result is 0.
  static int try_get_single_string(const ast& node, std::string& out);

  // Whether the node generates exactly `text`; texts longer than 1999
  // characters set `too_long` and give false.
  static bool generates(const ast& node, std::string_view text, bool& too_long);

  // Where a match of the node can end when it starts at any position of `from`.
  static position_set advance(const ast& node, std::string_view text, const position_set& from);
};

}  // namespace velto::detail
