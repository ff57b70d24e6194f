// tx_factory: owns, interns and differentiates the transducer terms of one
// compilation.
//
// It sits on the acceptor's rx_factory, whose terms are the subjects of
// `repl` terms and whose derivatives it takes inside them. The smart
// constructors normalise as they build, and the derivative of a term by a
// character class (the moves that reading one character of the class
// allows) is computed once and cached, so the single-valuedness check and
// the machine builder share the work. The factory also remembers every
// character that occurs in a rendering; the check splits classes there.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "acceptor/rx_factory.hpp"
#include "canonical/tx.hpp"
#include "foundation/array_view.hpp"
#include "foundation/ascii_char_set.hpp"
#include "foundation/flat_index.hpp"

namespace velto::detail {

class tx_factory {
 public:
  // Interns the empty term (id 0) and then the epsilon term (id 1).
  explicit tx_factory(rx_factory& subjects);
  tx_factory(const tx_factory&) = delete;
  tx_factory& operator=(const tx_factory&) = delete;

  tx const* empty() const noexcept { return empty_; }
  tx const* epsilon() const noexcept { return epsilon_; }
  rx_factory& subjects() const noexcept { return subjects_; }
  // Number of terms interned so far.
  std::size_t size() const noexcept { return terms_.size(); }
  // The distinct characters of every rendering given to repl, in order of
  // first appearance.
  const std::vector<char>& rendering_characters() const noexcept { return rendering_characters_; }

  tx const* intern(tx_kind kind, ascii_char_set chars, rx const* subject, std::string rendering,
                   term_list<tx const*> children, int min, int max, bool nullable);

  tx const* chars(ascii_char_set set);
  tx const* repl(rx const* subject, std::string_view rendering);
  tx const* concat(array_view<tx const*> list);
  tx const* concat(tx const* a, tx const* b);
  tx const* union_(array_view<tx const*> list);
  tx const* union_(tx const* a, tx const* b);
  tx const* interval(tx const* t, int min, int max);

  // The moves of the term on a class whose characters all behave alike for
  // it; cached per (term, class), the reference lives as long as the factory.
  const tx_derivative& derivative(tx const* term, ascii_char_set cls);
  tx_derivative compute_derivative(tx const* term, ascii_char_set cls);
  // Sets `out` to the moves of the term on the single character c of the
  // class `within`: those on `within` with c in place of the copy marker.
  // Reading c takes the same way through the term as reading any character
  // of the class, so this is what the derivative on c would be, without
  // walking the term again or keeping one more derivative.
  void derivative_in(tx const* term, char c, ascii_char_set within, tx_derivative& out);

 private:
  // The concatenation of children that are neither empty, epsilon nor
  // concatenations themselves.
  tx const* concat_of(term_list<tx const*> children);

  rx_factory& subjects_;
  struct derivative_key {
    int term;
    ascii_char_set chars;
  };

  std::vector<std::unique_ptr<tx>> terms_;  // by id
  flat_index table_;                        // of terms_, by everything but the id
  // A deque keeps its elements in place, so the references handed out stay
  // valid; keys and values share positions.
  std::deque<tx_derivative> derivatives_;
  std::vector<derivative_key> derivative_keys_;
  flat_index derivative_index_;  // of derivative_keys_
  std::vector<tx const*> kept_;  // reused by union_ from call to call
  std::vector<char> rendering_characters_;
  int next_id_ = 0;
  tx const* empty_ = nullptr;
  tx const* epsilon_ = nullptr;
};

}  // namespace velto::detail
