// rx_factory: owns, interns and differentiates the terms of one compilation.
//
// The smart constructors normalise while they build (flattening, sorting by
// id, dropping neutral elements), so that equal languages written alike end
// up as one object and the set of distinct derivatives stays small. The
// numbering of terms is visible to callers (it orders states), so the
// constructors must be applied exactly as written here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "acceptor/rx.hpp"
#include "foundation/array_view.hpp"
#include "foundation/ascii_char_set.hpp"
#include "foundation/flat_index.hpp"

namespace velto::detail {

class rx_factory {
 public:
  // Interns the empty term (id 0) and then the epsilon term (id 1).
  rx_factory();
  rx_factory(const rx_factory&) = delete;
  rx_factory& operator=(const rx_factory&) = delete;

  rx const* empty() const noexcept { return empty_; }
  rx const* epsilon() const noexcept { return epsilon_; }
  // Number of terms interned so far.
  std::size_t size() const noexcept { return terms_.size(); }

  rx const* intern(rx_kind kind, ascii_char_set chars, term_list<rx const*> children, int min, int max,
                   bool nullable, long long height);

  rx const* chars(ascii_char_set set);
  rx const* concat(array_view<rx const*> list);
  rx const* concat(rx const* a, rx const* b);
  rx const* union_(array_view<rx const*> list);
  rx const* union_(rx const* a, rx const* b);
  rx const* interval(rx const* r, int min, int max);

  // The derivative by a class of characters that all behave alike for the
  // term; cached per (term, class).
  rx const* derivative(rx const* term, ascii_char_set cls);
  rx const* compute_derivative(rx const* term, ascii_char_set cls);

 private:
  // The concatenation of children that are neither empty, epsilon nor
  // concatenations themselves.
  rx const* concat_of(term_list<rx const*> children);
  // Whether every child of the union `inner` is a child of the union
  // `outer`; remembered per pair.
  bool contains(rx const* outer, rx const* inner);
  // The union of `kept`, distinct children in ascending id order; the list
  // is only built when the union is new.
  rx const* intern_union(const std::vector<rx const*>& kept, bool nullable, long long height);

  struct cached_derivative {
    rx const* term;
    ascii_char_set chars;
    rx const* result;
  };

  std::vector<std::unique_ptr<rx>> terms_;  // by id
  flat_index table_;                        // of terms_, by everything but the id
  std::vector<cached_derivative> derivatives_;
  flat_index derivative_index_;  // of derivatives_, by term and class
  int next_id_ = 0;
  // Per term id, the last union_ call that kept the term (see union_).
  std::vector<unsigned> stamps_;
  unsigned stamp_ = 0;
  // Reused by union_ from call to call.
  std::vector<rx const*> kept_;
  std::vector<rx const*> unions_;
  std::unordered_map<std::uint64_t, bool> containment_;
  // The derivatives of a term's children, gathered for one union: one list
  // per level of the derivative recursion, kept from call to call, so that
  // neither an allocation nor a larger frame is needed per call. A deque
  // keeps the lists in place while deeper levels add theirs.
  std::deque<std::vector<rx const*>> gathered_;
  std::size_t gathering_ = 0;
  // The next level's list, empty, held until the lease ends.
  struct gathered_list {
    explicit gathered_list(rx_factory& f) : factory(f), list(f.next_gathered()) {}
    ~gathered_list() { --factory.gathering_; }
    gathered_list(const gathered_list&) = delete;
    gathered_list& operator=(const gathered_list&) = delete;
    rx_factory& factory;
    std::vector<rx const*>& list;
  };
  std::vector<rx const*>& next_gathered() {
    if (gathering_ == gathered_.size()) gathered_.emplace_back();
    std::vector<rx const*>& list = gathered_[gathering_++];
    list.clear();
    return list;
  }
  rx const* empty_ = nullptr;
  rx const* epsilon_ = nullptr;
};

}  // namespace velto::detail
