// The rx factory: interning, smart constructors and cached derivatives.
//
// The order in which the constructors below create terms fixes their ids,
// and ids order the children of unions, which order first sets, minterms
// and finally the numbering of states. Every construction therefore
// evaluates its parts left to right, exactly in the order written.
#include "acceptor/rx_factory.hpp"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "foundation/value_helpers.hpp"

namespace velto::detail {

namespace {

// Expects operands of zero or more. The zero case goes first because the overflow test divides by
// b; that test itself cannot overflow, and a product too large for the type becomes LLONG_MAX.
long long saturating_multiply(long long a, long long b) {
  if (a == 0 || b == 0) return 0;
  return a > LLONG_MAX / b ? LLONG_MAX : a * b;
}

// intern and intern_union must get the same hash for the same union, so both go through here. A
// collision costs only time, as the lookups compare the fields themselves.
std::uint64_t key_hash(rx_kind kind, ascii_char_set chars, std::uint64_t children_hash, int min, int max) {
  std::uint64_t h = chars.hash();
  h = hash_mix(h, static_cast<std::uint64_t>(kind));
  h = hash_mix(h, static_cast<std::uint64_t>(min) * 961 + static_cast<std::uint64_t>(max));
  return hash_mix(h, children_hash);
}

std::uint64_t derivative_hash(rx const* term, ascii_char_set chars) {
  return chars.hash() * 961 + static_cast<std::uint64_t>(term->id);
}

}  // namespace

// The other constructors recognise these two terms by pointer, which works because interning
// leaves one term of each.
rx_factory::rx_factory() {
  empty_ = intern(rx_kind::empty, {}, {}, 0, 0, false, 0);
  epsilon_ = intern(rx_kind::epsilon, {}, {}, 0, 0, true, 0);
}

// Equal structure gives the same pointer, so terms can be compared by address. nullable and height
// are left out of the comparison because they follow from the fields that are compared.
rx const* rx_factory::intern(rx_kind kind, ascii_char_set chars, term_list<rx const*> children, int min, int max,
                             bool nullable, long long height) {
  const std::uint64_t h = key_hash(kind, chars, children.hash(), min, max);
  const std::uint32_t found = table_.find(h, [&](std::uint32_t id) {
    const rx& t = *terms_[id];
    return t.kind == kind && t.chars == chars && t.min == min && t.max == max && t.children == children;
  });
  if (found != flat_index::absent) return terms_[found].get();
  terms_.push_back(std::make_unique<rx>(next_id_++, kind, chars, std::move(children), min, max, nullable, height));
  // stamps_ is indexed by term id and so grows with terms_. Zero means unmarked, since union_
  // never works with a stamp of 0.
  stamps_.push_back(0);
  table_.insert(h, static_cast<std::uint32_t>(terms_.size() - 1));
  return terms_.back().get();
}

rx const* rx_factory::chars(ascii_char_set set) {
  if (set.empty()) return empty_;
  return intern(rx_kind::chars, set, {}, 0, 0, false, 1);
}

// Flattens one level, which is enough because an interned concatenation holds no concatenation as
// a child: (ab), epsilon, c becomes a, b, c. One empty part empties the whole.
rx const* rx_factory::concat(array_view<rx const*> list) {
  term_list<rx const*>::builder kept;
  for (rx const* child : list) {
    if (child == empty_) return empty_;
    if (child == epsilon_) continue;
    if (child->kind == rx_kind::concat)
      kept.add_from(child->children);
    else
      kept.add(child);
  }
  return concat_of(kept.build());
}

// The children must already be normalised: no empty term, no epsilon and no nested concatenation.
// compute_derivative calls this directly with lists it has kept in that form.
rx const* rx_factory::concat_of(term_list<rx const*> children) {
  if (children.empty()) return epsilon_;
  if (children.size() == 1) return children.front();
  const bool nullable = children.strict_count() == 0;
  const long long height = children.length();
  return intern(rx_kind::concat, {}, std::move(children), 0, 0, nullable, height);
}

rx const* rx_factory::concat(rx const* a, rx const* b) {
  rx const* list[] = {a, b};
  return concat(array_view<rx const*>(list));
}

// kept_ and unions_ are reused by every call and cleared before `list` is read, so `list` must not
// be a view of either.
rx const* rx_factory::union_(array_view<rx const*> list) {
  // Unions of overlapping unions repeat children many times over, so each
  // child is kept once as it comes (marked with this call's stamp) and only
  // the distinct ones are sorted. Derivatives of unions of suffixes give
  // lists of unions each inside the next larger one: taking the unions
  // largest first, one inside the union before it adds nothing and is not
  // read at all.
  if (++stamp_ == 0) {
    // After the counter wraps, marks left by old calls could equal a new stamp and make a term
    // look already kept, so all are cleared.
    std::fill(stamps_.begin(), stamps_.end(), 0);
    stamp_ = 1;
  }
  std::vector<rx const*>& kept = kept_;
  kept.clear();
  const auto keep = [this, &kept](rx const* term) {
    unsigned& mark = stamps_[static_cast<std::size_t>(term->id)];
    if (mark == stamp_) return;
    mark = stamp_;
    kept.push_back(term);
  };
  std::vector<rx const*>& unions = unions_;
  unions.clear();
  for (rx const* child : list) {
    if (child == empty_) continue;
    if (child->kind == rx_kind::union_)
      unions.push_back(child);
    else
      keep(child);
  }
  // The tie-break by id puts repeats of one union side by side, where the containment test drops
  // the second.
  std::sort(unions.begin(), unions.end(), [](rx const* x, rx const* y) {
    return x->children.size() != y->children.size() ? x->children.size() > y->children.size() : x->id < y->id;
  });
  rx const* previous = nullptr;
  for (rx const* u : unions) {
    if (previous == nullptr || !contains(previous, u))
      for (rx const* grandchild : u->children) keep(grandchild);
    // Moves on even when u was skipped: u's children are then already kept, so a union inside u
    // adds nothing either. With {1,2,3,4}, {2,3,4}, {3,4} only the first is read.
    previous = u;
  }
  // Ascending ids make a|b and b|a one term, and contains relies on this order.
  std::sort(kept.begin(), kept.end(), [](rx const* x, rx const* y) { return x->id < y->id; });
  if (kept.empty()) return empty_;
  if (kept.size() == 1) return kept.front();
  bool nullable = false;
  long long height = 0;
  for (rx const* child : kept) {
    nullable = nullable || child->nullable;
    height = std::max(height, child->height);
  }
  return intern_union(kept, nullable, height);
}

// Looks the union up straight from the scratch vector, so a child list is built only for a union
// not seen before. The vector is copied then, because kept_ is reused.
rx const* rx_factory::intern_union(const std::vector<rx const*>& kept, bool nullable, long long height) {
  const std::uint64_t h = key_hash(rx_kind::union_, {}, term_list<rx const*>::hash_of(kept), 0, 0);
  const std::uint32_t found = table_.find(h, [&](std::uint32_t id) {
    const rx& t = *terms_[id];
    return t.kind == rx_kind::union_ && t.chars == ascii_char_set() && t.min == 0 && t.max == 0 && t.children == kept;
  });
  if (found != flat_index::absent) return terms_[found].get();
  return intern(rx_kind::union_, {}, std::vector<rx const*>(kept), 0, 0, nullable, height);
}

// A single merge pass, remembered per ordered pair. For outer 3,5,9 and inner 5,7, o matches 5,
// then stops at 9 instead of 7, so the result is false.
bool rx_factory::contains(rx const* outer, rx const* inner) {
  const std::uint64_t key = static_cast<std::uint64_t>(outer->id) << 32 | static_cast<std::uint32_t>(inner->id);
  const auto found = containment_.find(key);
  if (found != containment_.end()) return found->second;
  // Both child lists ascend by id.
  bool result = inner->children.size() <= outer->children.size();
  auto o = outer->children.begin();
  const auto o_end = outer->children.end();
  for (auto i = inner->children.begin(); result && i != inner->children.end(); ++i) {
    while (o != o_end && (*o)->id < (*i)->id) ++o;
    result = o != o_end && *o == *i;
  }
  containment_.emplace(key, result);
  return result;
}

rx const* rx_factory::union_(rx const* a, rx const* b) {
  rx const* list[] = {a, b};
  return union_(array_view<rx const*>(list));
}

rx const* rx_factory::interval(rx const* r, int min, int max) {
  if (max == 0 || r == epsilon_) return epsilon_;
  if (r == empty_) return min > 0 ? empty_ : epsilon_;
  bool nullable;
  if (r->nullable) {
    // Copies of a nullable term may be empty, so a lower bound demands nothing; dropping it lets
    // r{2,3} and r{0,3} share one term.
    min = 0;
    nullable = true;
  } else {
    if (min == 1 && max == 1) return r;
    nullable = min == 0;
  }
  return intern(rx_kind::interval, {}, {r}, min, max, nullable, saturating_multiply(r->height, max));
}

// cls must lie wholly inside or wholly outside each character set it meets, as minterms do,
// because one result stands for all its characters.
rx const* rx_factory::derivative(rx const* term, ascii_char_set cls) {
  const std::uint64_t h = derivative_hash(term, cls);
  const std::uint32_t found = derivative_index_.find(h, [&](std::uint32_t i) {
    return derivatives_[i].term == term && derivatives_[i].chars == cls;
  });
  if (found != flat_index::absent) return derivatives_[found].result;
  rx const* result = compute_derivative(term, cls);
  // The position is read only after compute_derivative returns, since its recursion appends
  // entries of its own.
  derivative_index_.insert(h, static_cast<std::uint32_t>(derivatives_.size()));
  derivatives_.push_back({term, cls, result});
  return result;
}

rx const* rx_factory::compute_derivative(rx const* term, ascii_char_set cls) {
  switch (term->kind) {
    case rx_kind::empty:
    case rx_kind::epsilon:
      return empty_;
    case rx_kind::chars:
      return term->chars.intersects(cls) ? epsilon_ : empty_;
    case rx_kind::concat: {
      // Each rest shares the term's children instead of copying them.
      const gathered_list lease(*this);
      // derivative can come back to this case while the list is being filled, so each depth needs
      // its own.
      std::vector<rx const*>& collected = lease.list;
      std::size_t after = 0;
      for (rx const* child : term->children) {
        ++after;
        rx const* d = derivative(child, cls);
        if (d != empty_) {
          const std::size_t left = term->children.size() - after;
          if (left == 0) {
            // The rest is d itself, already normalised: nothing to build.
            collected.push_back(d);
          } else if (left == 1 && d == epsilon_) {
            collected.push_back(term->children[after]);
          } else {
            term_list<rx const*>::builder rest;
            if (d->kind == rx_kind::concat)
              rest.add_from(d->children);
            else if (d != epsilon_)
              rest.add(d);
            rest.add_from(term->children, after);
            collected.push_back(concat_of(rest.build()));
          }
        }
        // A later child can supply the first character only if all before it can be empty. For
        // a?bc read by b, a? gives nothing but is nullable, so b is tried and leaves c.
        if (!child->nullable) break;
      }
      return union_(collected);
    }
    case rx_kind::union_: {
      const gathered_list lease(*this);
      std::vector<rx const*>& collected = lease.list;
      for (rx const* child : term->children) collected.push_back(derivative(child, cls));
      return union_(collected);
    }
    case rx_kind::interval: {
      rx const* child = term->children.front();
      rx const* d = derivative(child, cls);
      if (d == empty_) return empty_;
      // One copy is used up: a{2,4} read by a leaves a{1,3}, and a{0,1} leaves epsilon. max is at
      // least 1 here, as interval never interns a term with max 0.
      rx const* rest = interval(child, term->min > 0 ? term->min - 1 : 0, term->max - 1);
      return concat(d, rest);
    }
  }
  throw std::logic_error("Unhandled rx kind.");
}

}  // namespace velto::detail
