// reference_relations: the comparison of two patterns computed from their
// expanded relations (reference_language.hpp), for checking the engine.
//
// Languages and canonical forms are compared as sets, encodings as sets of
// (accepted text, value) pairs with values ranked by reference_ranking, and
// the first divergent value is found by decoding both sides value by value.
// Both languages must be single valued (the compiler refuses the others).
//
//   const reference_comparison expected = compare_reference(*left, *right);
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include <velto/zarn.hpp>

#include "support/reference_language.hpp"

namespace velto::detail {

struct reference_comparison {
  set_relationship accepted_text;
  set_relationship encoding;
  set_relationship canonical_forms;
  std::uint64_t first_divergent_value;
};

template <typename T>
set_relationship relate_sets(const std::set<T>& a, const std::set<T>& b) {
  bool a_extra = false;
  bool b_extra = false;
  for (const T& x : a) a_extra = a_extra || b.count(x) == 0;
  for (const T& x : b) b_extra = b_extra || a.count(x) == 0;
  if (a_extra && b_extra) return set_relationship::incomparable;
  if (a_extra) return set_relationship::superset_of;
  if (b_extra) return set_relationship::subset_of;
  return set_relationship::equal;
}

// Every accepted text with its value: the rank of its one canonical form.
std::map<std::string, std::uint64_t> reference_encoding(const reference_language& language);

reference_comparison compare_reference(const reference_language& left, const reference_language& right);

}  // namespace velto::detail
