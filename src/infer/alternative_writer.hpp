// alternative_writer: the pattern text of one alternative from its layout.
//
// Each slot gets its generalised element (position_generaliser), runs of
// digit slots a decimal range where the column shows one. Each gap becomes
// nothing, a literal separator, or, where separators vary or are missing in
// some texts, a unified element printed as the majority's separator (x!!
// when most texts have one, x!? when most lack it); without unification an
// optional or a set of the separators seen. When the case of letters varies,
// (here or anywhere in the column) every letter slot is folded (\C or \c) to the case most texts use there.
// The alternative accepts every member text of its layout.
#pragma once

#include <map>
#include <set>
#include <string>

#include "infer/alternative_layout.hpp"

namespace velto::detail {

// How the column spells, over all its alternatives: whether letters change
// case anywhere, and for each separator (by the majority's spelling of a
// gap) whether some texts leave it out and which others replace it. With
// unification every alternative accepts these spellings, also those of its
// own texts that never showed them, and where its own texts are too few to
// tell, it prints the column's majority spelling.
struct spelling_habits {
  bool folds = false;
  bool upper = true;                 // most letters of the column are upper case
  std::set<std::string> majorities;  // the majority's separator of some well-seen gap
  std::set<std::string> droppable;
  std::map<std::string, std::set<std::string>> replacements;
};

}  // namespace velto::detail

namespace velto::detail {

struct written_alternative {
  std::string text;
  double log2_values = 0.0;  // log2 of the canonical texts it stands for
};

class alternative_writer {
 public:
  // With `exact`, slots take only the characters seen and no ranges. With
  // `lone_generalises`, a layout of one text seen once (in a column of more)
  // gets classes, not literals.
  static written_alternative write(const alternative_layout& layout, bool unify, bool exact,
                                   const spelling_habits& habits = {}, bool lone_generalises = false);
  // The habits shown by the layouts' texts.
  static spelling_habits habits_of(const std::vector<alternative_layout>& layouts);
  // The member texts themselves, as alternatives of one group.
  static written_alternative literals(const alternative_layout& layout);
};

}  // namespace velto::detail
