// tx: a hash-consed transducer term, and the values its operations return.
//
// A transducer term is a derivative term whose `repl` leaves read a string of
// their subject language and stand for one fixed rendering, while `chars`
// leaves copy what they read. Terms are interned by a tx_factory, so equal
// terms are one object and compare by address. Two caches (end-of-text
// output and first sets) are filled on first use; otherwise a term never
// changes.
//
// Outputs are byte strings of printable ASCII plus the byte 0xFF: in the
// output of a move a lone 0xFF is the copy marker (the character just read);
// in pending and machine outputs 0xFF is followed by an age byte, and the
// pair refers to an input character read earlier (see tx_reference).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "acceptor/rx.hpp"
#include "foundation/ascii_char_set.hpp"
#include "foundation/term_list.hpp"

namespace velto::detail {

enum class tx_kind : int {
  empty = 0,     // matches nothing
  epsilon = 1,   // matches the empty string, emits nothing
  chars = 2,     // one character of the set, copied to the output
  repl = 3,      // one string of the subject, replaced by the rendering
  concat = 4,    // the children in order
  union_ = 5,    // any one child
  interval = 6,  // the child repeated min to max times
};

// The copy marker and the first byte of every reference.
inline constexpr char copy_marker = '\xFF';

enum class eot_kind : int {
  none = 0,      // the term cannot end here
  single = 1,    // it can end here, emitting exactly `text`
  many = 2,      // it can end here with more than one distinct output
  too_long = 3,  // it can end here, but the output would reach 2000 characters
};

// What a term emits when the text ends.
struct eot {
  eot_kind kind = eot_kind::none;
  std::string text;  // empty unless kind is single

  // `single` with the text, or `too_long` when it has 2000 characters or more.
  static eot single(std::string text);
  // One output after the other.
  static eot concat(const eot& a, const eot& b);
  // Either output: equal texts stay single, different ones are many.
  static eot union_(const eot& a, const eot& b);

  friend bool operator==(const eot& a, const eot& b) { return a.kind == b.kind && a.text == b.text; }
  friend bool operator!=(const eot& a, const eot& b) { return !(a == b); }
};

class tx;

// Reading one character: what is emitted and the term that remains.
struct tx_move {
  std::string output;
  tx const* next;
};

// All moves on one character class. The flags report that a nullable part
// skipped on the way to a move had a `many` or `too_long` end-of-text
// output, so the move's output cannot be formed.
struct tx_derivative {
  std::vector<tx_move> moves;
  bool ambiguous = false;
  bool too_long = false;
};

class tx {
 public:
  int id;
  tx_kind kind;
  ascii_char_set chars;             // chars terms only
  rx const* subject;                // repl terms only
  std::string rendering;            // repl terms only
  term_list<tx const*> children;    // concat: in order; union_: ascending id; interval: the child
  int min;
  int max;
  bool nullable;

  tx(int id_, tx_kind kind_, ascii_char_set chars_, rx const* subject_, std::string rendering_,
     term_list<tx const*> children_, int min_, int max_, bool nullable_)
      : id(id_), kind(kind_), chars(chars_), subject(subject_), rendering(std::move(rendering_)),
        children(std::move(children_)), min(min_), max(max_), nullable(nullable_) {}

  tx(const tx&) = delete;
  tx& operator=(const tx&) = delete;

  // The end-of-text output, computed on first use.
  const eot& get_eot() const;
  eot compute_eot() const;

  // The sets with which the term can begin, computed on first use; each set
  // appears once.
  const std::vector<ascii_char_set>& get_first_sets() const;
  void collect_first_sets(std::vector<ascii_char_set>& out) const;

 private:
  mutable std::optional<eot> eot_;
  mutable std::vector<ascii_char_set> first_sets_;
  mutable bool first_sets_filled_ = false;
};

// What a term adds to the length summary of a term_list: transducer terms
// keep no height.
inline long long term_length(tx const*) noexcept { return 0; }

}  // namespace velto::detail
