// The tx factory: interning, smart constructors and cached derivatives.
//
// Term ids order the children of unions, which order first sets, classes
// and moves, so every construction here creates its parts in exactly the
// order written. Derivatives assume that a class lies inside or outside
// each set it meets (classes are minterms of first sets, or single
// characters), so meeting a set decides membership.
#include "canonical/tx_factory.hpp"

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "foundation/value_helpers.hpp"

namespace velto::detail {

namespace {

std::uint64_t key_hash(tx_kind kind, ascii_char_set chars, rx const* subject, const std::string& rendering,
                       std::uint64_t children_hash, int min, int max) {
  std::uint64_t h = chars.hash();
  h = hash_mix(h, static_cast<std::uint64_t>(kind));
  h = hash_mix(h, subject == nullptr ? 0 : static_cast<std::uint64_t>(subject->id) + 1);
  h = hash_mix(h, std::hash<std::string>()(rendering));
  h = hash_mix(h, static_cast<std::uint64_t>(min) * 961 + static_cast<std::uint64_t>(max));
  return hash_mix(h, children_hash);
}

// Past this many repetitions, a child that prints something when skipped
// would need one move per skip count and outputs too long to be useful.
constexpr int max_printing_skips = 65;

}  // namespace

tx_factory::tx_factory(rx_factory& subjects) : subjects_(subjects) {
  empty_ = intern(tx_kind::empty, {}, nullptr, {}, {}, 0, 0, false);
  epsilon_ = intern(tx_kind::epsilon, {}, nullptr, {}, {}, 0, 0, true);
}

tx const* tx_factory::intern(tx_kind kind, ascii_char_set chars, rx const* subject, std::string rendering,
                             term_list<tx const*> children, int min, int max, bool nullable) {
  const std::uint64_t h = key_hash(kind, chars, subject, rendering, children.hash(), min, max);
  const std::uint32_t found = table_.find(h, [&](std::uint32_t id) {
    const tx& t = *terms_[id];
    return t.kind == kind && t.chars == chars && t.subject == subject && t.min == min && t.max == max &&
           t.rendering == rendering && t.children == children;
  });
  if (found != flat_index::absent) return terms_[found].get();
  terms_.push_back(std::make_unique<tx>(next_id_++, kind, chars, subject, std::move(rendering), std::move(children),
                                        min, max, nullable));
  table_.insert(h, static_cast<std::uint32_t>(terms_.size() - 1));
  return terms_.back().get();
}

tx const* tx_factory::chars(ascii_char_set set) {
  if (set.empty()) return empty_;
  return intern(tx_kind::chars, set, nullptr, {}, {}, 0, 0, false);
}

tx const* tx_factory::repl(rx const* subject, std::string_view rendering) {
  if (subject->kind == rx_kind::empty) return empty_;
  for (char c : rendering)
    if (std::find(rendering_characters_.begin(), rendering_characters_.end(), c) == rendering_characters_.end())
      rendering_characters_.push_back(c);
  return intern(tx_kind::repl, {}, subject, std::string(rendering), {}, 0, 0, subject->nullable);
}

tx const* tx_factory::interval(tx const* t, int min, int max) {
  if (max == 0) return epsilon_;
  if (t == empty_) return min > 0 ? empty_ : epsilon_;
  if (t == epsilon_) return epsilon_;
  if (min == 1 && max == 1) return t;
  return intern(tx_kind::interval, {}, nullptr, {}, {t}, min, max, min == 0 || t->nullable);
}

tx const* tx_factory::concat(array_view<tx const*> list) {
  term_list<tx const*>::builder kept;
  for (tx const* child : list) {
    if (child == empty_) return empty_;
    if (child == epsilon_) continue;
    if (child->kind == tx_kind::concat)
      kept.add_from(child->children);
    else
      kept.add(child);
  }
  return concat_of(kept.build());
}

tx const* tx_factory::concat_of(term_list<tx const*> children) {
  if (children.empty()) return epsilon_;
  if (children.size() == 1) return children.front();
  const bool nullable = children.strict_count() == 0;
  return intern(tx_kind::concat, {}, nullptr, {}, std::move(children), 0, 0, nullable);
}

tx const* tx_factory::concat(tx const* a, tx const* b) {
  tx const* list[] = {a, b};
  return concat(array_view<tx const*>(list));
}

tx const* tx_factory::union_(array_view<tx const*> list) {
  std::vector<tx const*>& kept = kept_;
  kept.clear();
  for (tx const* child : list) {
    if (child == empty_) continue;
    if (child->kind == tx_kind::union_)
      kept.insert(kept.end(), child->children.begin(), child->children.end());
    else
      kept.push_back(child);
  }
  std::sort(kept.begin(), kept.end(), [](tx const* x, tx const* y) { return x->id < y->id; });
  kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
  if (kept.empty()) return empty_;
  if (kept.size() == 1) return kept.front();
  // The list is only built when the union is new.
  const std::uint64_t h =
      key_hash(tx_kind::union_, {}, nullptr, std::string(), term_list<tx const*>::hash_of(kept), 0, 0);
  const std::uint32_t found = table_.find(h, [&](std::uint32_t id) {
    const tx& t = *terms_[id];
    return t.kind == tx_kind::union_ && t.chars == ascii_char_set() && t.subject == nullptr && t.min == 0 &&
           t.max == 0 && t.rendering.empty() && t.children == kept;
  });
  if (found != flat_index::absent) return terms_[found].get();
  const bool nullable = std::any_of(kept.begin(), kept.end(), [](tx const* c) { return c->nullable; });
  return intern(tx_kind::union_, {}, nullptr, {}, std::vector<tx const*>(kept), 0, 0, nullable);
}

tx const* tx_factory::union_(tx const* a, tx const* b) {
  tx const* list[] = {a, b};
  return union_(array_view<tx const*>(list));
}

const tx_derivative& tx_factory::derivative(tx const* term, ascii_char_set cls) {
  const std::uint64_t h = cls.hash() * 961 + static_cast<std::uint64_t>(term->id);
  const std::uint32_t found = derivative_index_.find(h, [&](std::uint32_t i) {
    return derivative_keys_[i].term == term->id && derivative_keys_[i].chars == cls;
  });
  if (found != flat_index::absent) return derivatives_[found];
  tx_derivative computed = compute_derivative(term, cls);
  derivative_index_.insert(h, static_cast<std::uint32_t>(derivative_keys_.size()));
  derivative_keys_.push_back({term->id, cls});
  derivatives_.push_back(std::move(computed));
  return derivatives_.back();
}

void tx_factory::derivative_in(tx const* term, char c, ascii_char_set within, tx_derivative& out) {
  const tx_derivative& whole = derivative(term, within);
  out.ambiguous = whole.ambiguous;
  out.too_long = whole.too_long;
  out.moves.resize(whole.moves.size());
  for (std::size_t i = 0; i < whole.moves.size(); ++i) {
    tx_move& move = out.moves[i];
    move.next = whole.moves[i].next;
    move.output.assign(whole.moves[i].output);
    std::replace(move.output.begin(), move.output.end(), copy_marker, c);
  }
}

tx_derivative tx_factory::compute_derivative(tx const* term, ascii_char_set cls) {
  tx_derivative result;
  switch (term->kind) {
    case tx_kind::empty:
    case tx_kind::epsilon:
      return result;
    case tx_kind::chars:
      if (term->chars.intersects(cls))
        result.moves.push_back({std::string(1, cls.size() == 1 ? cls.lowest() : copy_marker), epsilon_});
      return result;
    case tx_kind::repl: {
      rx const* d = subjects_.derivative(term->subject, cls);
      if (d != subjects_.empty()) result.moves.push_back({std::string(), repl(d, term->rendering)});
      return result;
    }
    case tx_kind::concat: {
      // What the nullable children skipped so far print when left unread.
      eot skip = eot::single({});
      std::size_t after = 0;
      for (tx const* child : term->children) {
        ++after;
        const tx_derivative& d = derivative(child, cls);
        result.ambiguous = result.ambiguous || d.ambiguous;
        result.too_long = result.too_long || d.too_long;
        if (!d.moves.empty()) {
          if (skip.kind == eot_kind::many) {
            result.ambiguous = true;
          } else if (skip.kind == eot_kind::too_long) {
            result.too_long = true;
          } else {
            // Each rest shares the term's children instead of copying them.
            const std::size_t left = term->children.size() - after;
            for (const tx_move& move : d.moves) {
              tx const* next;
              if (left == 0) {
                // The rest is the move's term, already normalised.
                next = move.next;
              } else if (left == 1 && move.next == epsilon_) {
                next = term->children[after];
              } else {
                term_list<tx const*>::builder rest;
                if (move.next->kind == tx_kind::concat)
                  rest.add_from(move.next->children);
                else if (move.next != epsilon_)
                  rest.add(move.next);
                rest.add_from(term->children, after);
                next = concat_of(rest.build());
              }
              result.moves.push_back({skip.text + move.output, next});
            }
          }
        }
        if (!child->nullable) break;
        skip = eot::concat(skip, child->get_eot());
      }
      return result;
    }
    case tx_kind::union_: {
      // The children's derivatives first, then one copy of all their moves.
      std::size_t moves = 0;
      for (tx const* child : term->children) moves += derivative(child, cls).moves.size();
      result.moves.reserve(moves);
      for (tx const* child : term->children) {
        const tx_derivative& d = derivative(child, cls);
        result.ambiguous = result.ambiguous || d.ambiguous;
        result.too_long = result.too_long || d.too_long;
        result.moves.insert(result.moves.end(), d.moves.begin(), d.moves.end());
      }
      return result;
    }
    case tx_kind::interval: {
      tx const* child = term->children.front();
      const tx_derivative& d = derivative(child, cls);
      // The flags pass even when the child has no moves: a child whose only
      // way forward skips an element with several outputs has no moves but
      // must still report the ambiguity, or the text would seem refused.
      result.ambiguous = d.ambiguous;
      result.too_long = d.too_long;
      if (d.moves.empty()) return result;
      // A nullable child that prints something when skipped gives one move
      // per number of repetitions skipped before the one that reads.
      int skips = 1;
      std::string skipped;
      if (child->nullable && term->max > 1) {
        const eot& e = child->get_eot();
        if (e.kind == eot_kind::many) {
          result.ambiguous = true;
        } else if (e.kind == eot_kind::too_long) {
          result.too_long = true;
        } else if (!e.text.empty()) {
          if (term->max > max_printing_skips) {
            result.too_long = true;
            return result;
          }
          skips = term->max;
          skipped = e.text;
        }
      }
      std::string prefix;
      for (int k = 1; k <= skips; ++k) {
        tx const* rest = interval(child, std::max(term->min - k, 0), term->max - k);
        for (const tx_move& move : d.moves) result.moves.push_back({prefix + move.output, concat(move.next, rest)});
        prefix += skipped;
      }
      return result;
    }
  }
  throw std::logic_error("Unhandled tx kind.");
}

}  // namespace velto::detail
