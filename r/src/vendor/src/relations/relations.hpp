// relations: how two compiled patterns relate, answered on their machines
// without enumerating texts.
//
// Languages are compared by walking the two state maps in step; the first
// divergent value by comparing the two ranked lists of strings branch by
// branch; the encodings by the language comparison together with
// rank_agreement and, when either pattern unifies text, value_agreement.
#pragma once

#include <cstdint>

#include <velto/zarn.hpp>

#include "acceptor/state_map.hpp"
#include "compile/compilation.hpp"

namespace velto::detail {

class relations {
 public:
  // How the language of the left map relates to that of the right one.
  static set_relationship compare_languages(const state_map& left, const state_map& right);

  // The smallest value, within both maps' counts, whose strings differ, or 0
  // when the maps agree on every value they share.
  static std::uint64_t first_divergent_value(const state_map& left, const state_map& right);

  // How the encodings (sets of pairs of accepted text and value) relate:
  // true with `relationship` set, or false, with `relationship`
  // incomparable, when undecided within `budget`.
  static bool try_compare_encodings(const compilation& left, const compilation& right,
                                    set_relationship& relationship, int budget);
};

}  // namespace velto::detail
