// limit_patterns: patterns that sit at each compile-time limit, one step
// either side, and megabyte patterns of the main shapes.
//
// The tests check that each compiles or is refused with its code; the
// benchmarks time the same patterns, so they are written in one place.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace velto::detail {

struct limit_pattern {
  std::string name;
  std::string pattern;
  std::string code;  // the diagnostic's code, or empty when it compiles
};

// `unit` `times` times over.
std::string repeat(const std::string& unit, std::size_t times);
// n copies of an element, as intervals of at most 99.
std::string run(const std::string& element, int n);
// `levels` times open, then the core, then `levels` times close.
std::string around(const std::string& open, const std::string& core, const std::string& close, int levels);
// `unit` repeated to fill a mebibyte, then `tail`.
std::string megabyte(const std::string& unit, const std::string& tail = "");
// Alternatives X{38} for 54 characters X: the start term, 37 terms down each
// chain and the empty text make exactly 2000 derivative states.
std::string chains();

// Derivative states, machine states with reference depth, pair states, and
// the lengths of renderings and end outputs: each at its limit and one past.
std::vector<limit_pattern> budget_patterns();
// Nesting at the deepest level allowed (and one past it for groups), and
// shapes whose work grows with the nesting.
std::vector<limit_pattern> nesting_patterns();
// A mebibyte of each main shape.
std::vector<limit_pattern> megabyte_patterns();

}  // namespace velto::detail
