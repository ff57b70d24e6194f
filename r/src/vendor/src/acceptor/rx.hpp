// rx: a hash-consed derivative term of the acceptor.
//
// Terms are made only by an rx_factory, which interns them: two terms with
// the same kind, set, children and bounds are one object, so terms compare
// and hash by address and are numbered by `id` in order of creation. A term
// is immutable once interned except for its lazily filled first-set cache.
#pragma once

#include <vector>

#include "foundation/ascii_char_set.hpp"
#include "foundation/term_list.hpp"

namespace velto::detail {

enum class rx_kind : int {
  empty = 0,     // matches nothing
  epsilon = 1,   // matches only the empty string
  chars = 2,     // one character of a non-empty set
  concat = 3,    // the children in order
  union_ = 4,    // any child
  interval = 5,  // min to max repetitions of the one child
};

class rx {
 public:
  int id;
  rx_kind kind;
  ascii_char_set chars;            // chars terms only
  term_list<rx const*> children;  // concat: in order; union_: ascending id; interval: the child
  int min;
  int max;
  bool nullable;
  long long height;  // upper bound on the length of a string; saturates

  rx(int id_, rx_kind kind_, ascii_char_set chars_, term_list<rx const*> children_, int min_, int max_,
     bool nullable_, long long height_)
      : id(id_), kind(kind_), chars(chars_), children(std::move(children_)), min(min_), max(max_),
        nullable(nullable_), height(height_) {}

  rx(const rx&) = delete;
  rx& operator=(const rx&) = delete;

  // The sets with which the term's strings can begin; filled on first use.
  const std::vector<ascii_char_set>& get_first_sets() const;
  // Appends the first sets: a chars set; a concat's children up to and
  // including the first that is not nullable; every union child; an
  // interval's child. A set already appended is not appended again.
  void collect_first_sets(std::vector<ascii_char_set>& out) const;

 private:
  mutable std::vector<ascii_char_set> first_sets_;
  mutable bool first_sets_filled_ = false;
};

// The length a term adds to a concatenation (see term_list).
inline long long term_length(rx const* term) noexcept { return term->height; }

}  // namespace velto::detail
