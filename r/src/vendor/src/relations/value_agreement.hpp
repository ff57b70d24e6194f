// value_agreement: whether two compiled patterns give every text they both
// accept the same value, following each text through its canonical form.
//
// Used when either pattern unifies text, so that the value of an accepted
// text is the rank of another text. The two patterns' transducer terms are
// walked in step with their canonical maps: every output a move emits is
// ranked on the spot, so an agreement state (left term, right term, left
// canonical state, right canonical state) carries the difference of the two
// running ranks. A text whose ranks differ at its end, or two prefixes that
// reach one agreement state with different differences, show a text with
// two values.
#pragma once

#include <optional>
#include <string>

#include "compile/compilation.hpp"

namespace velto::detail {

class value_agreement {
 public:
  // 0: every text both accept gets the same value; 1: some text gets two
  // values, and `witness` holds one such text; 2: undecided, when more than
  // `budget` agreement states or an output of 2000 characters or more would
  // be needed. `witness` is emptied on entry. Throws std::logic_error on
  // states a compiled pattern never reaches.
  static int compare(const compilation& left, const compilation& right, std::optional<std::string>& witness,
                     int budget);
};

}  // namespace velto::detail
