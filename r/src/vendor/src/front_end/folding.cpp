// Case folding: the rewrite of the part of a group that a \C or \c governs.
//
// Every letter becomes a unified element that accepts the letter in either
// case and prints it in the target case; a unification written inside the
// folded part accepts its subject in either case and prints its rendering in
// the target case. New nodes are built only where something changes, so
// subtrees without letters are shared with the input.
#include "front_end/folding.hpp"

#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velto::detail {

namespace {

const ascii_char_set letters = upper_letters.union_with(lower_letters);

// Upper-case letters sit 32 bits below their lower-case counterparts in the
// high word.
ascii_char_set to_lower_letters(ascii_char_set set) { return {0, (set.high & upper_letters.high) << 32}; }
ascii_char_set to_upper_letters(ascii_char_set set) { return {0, (set.high & lower_letters.high) >> 32}; }

ascii_char_set closed_under_case(ascii_char_set set) {
  return set.union_with(to_lower_letters(set)).union_with(to_upper_letters(set));
}

ascii_char_set in_target_case(ascii_char_set set, bool upper) {
  const ascii_char_set kept = set.minus(upper ? lower_letters : upper_letters);
  return kept.union_with(upper ? to_upper_letters(set) : to_lower_letters(set));
}

// Rebuilds a node of a kind with children around new children, or returns
// the node itself when no child changed.
template <typename Rewrite>
ast_ptr with_children(const ast_ptr& node, Rewrite&& rewrite) {
  switch (node->kind) {
    case ast_kind::sequence:
    case ast_kind::alternation: {
      const auto& children = node->kind == ast_kind::sequence ? static_cast<const ast_sequence&>(*node).children
                                                              : static_cast<const ast_alternation&>(*node).children;
      std::vector<ast_ptr> rewritten;
      rewritten.reserve(children.size());
      bool changed = false;
      for (const auto& child : children) {
        rewritten.push_back(rewrite(child));
        changed = changed || rewritten.back() != child;
      }
      if (!changed) return node;
      if (node->kind == ast_kind::sequence) return std::make_shared<ast_sequence>(node->offset, std::move(rewritten));
      return std::make_shared<ast_alternation>(node->offset, std::move(rewritten));
    }
    case ast_kind::optional: {
      const auto& optional = static_cast<const ast_optional&>(*node);
      ast_ptr child = rewrite(optional.child);
      if (child == optional.child) return node;
      return std::make_shared<ast_optional>(node->offset, std::move(child));
    }
    case ast_kind::interval: {
      const auto& interval = static_cast<const ast_interval&>(*node);
      ast_ptr child = rewrite(interval.child);
      if (child == interval.child) return node;
      return std::make_shared<ast_interval>(node->offset, std::move(child), interval.min, interval.max);
    }
    case ast_kind::unified: {
      const auto& unified = static_cast<const ast_unified&>(*node);
      ast_ptr subject = rewrite(unified.subject);
      ast_ptr rendering = rewrite(unified.rendering);
      if (subject == unified.subject && rendering == unified.rendering) return node;
      return std::make_shared<ast_unified>(node->offset, std::move(subject), std::move(rendering), unified.form);
    }
    case ast_kind::empty:
    case ast_kind::chars:
    case ast_kind::decimal_range:
      return node;
  }
  throw std::logic_error("Unhandled node kind.");
}

// Rewrites the set of every ast_chars in a subtree, through all kinds. The
// subtree may share nodes (x!! uses one node twice, and a refused pattern may
// nest such forms), so each inner node is rewritten once and its result
// reused; without that, nested x!! forms would cost exponential time.
template <typename Map>
class set_rewriter {
 public:
  explicit set_rewriter(Map map) : map_(std::move(map)) {}

  ast_ptr operator()(const ast_ptr& node) {
    if (node->kind == ast_kind::chars) {
      const ascii_char_set set = static_cast<const ast_chars&>(*node).chars;
      const ascii_char_set mapped = map_(set);
      return mapped == set ? node : std::make_shared<ast_chars>(node->offset, mapped);
    }
    const auto found = done_.find(node.get());
    if (found != done_.end()) return found->second;
    ast_ptr result = with_children(node, *this);
    done_.emplace(node.get(), result);
    return result;
  }

 private:
  Map map_;
  std::unordered_map<const ast*, ast_ptr> done_;
};

template <typename Map>
ast_ptr rewrite_sets(const ast_ptr& node, Map map) {
  set_rewriter<Map> rewriter(std::move(map));
  return rewriter(node);
}

// A folded set: its non-letters as they are, then one unified element per
// target letter in ascending order.
ast_ptr fold_set(const ast_ptr& node, bool upper) {
  const ascii_char_set set = static_cast<const ast_chars&>(*node).chars;
  if (!set.intersects(letters)) return node;
  std::vector<ast_ptr> alternatives;
  const ascii_char_set others = set.minus(letters);
  if (!others.empty()) alternatives.push_back(std::make_shared<ast_chars>(node->offset, others));
  const ascii_char_set targets = in_target_case(set.intersect(letters), upper);
  for (int i = 0; i < targets.size(); ++i) {
    const ascii_char_set target = ascii_char_set::single(targets.at(i));
    alternatives.push_back(std::make_shared<ast_unified>(node->offset,
                                                         std::make_shared<ast_chars>(node->offset, closed_under_case(target)),
                                                         std::make_shared<ast_chars>(node->offset, target), form_fold));
  }
  if (alternatives.size() == 1) return std::move(alternatives.front());
  return std::make_shared<ast_alternation>(node->offset, std::move(alternatives));
}

}  // namespace

std::shared_ptr<ast> folding::apply(const std::shared_ptr<ast>& node, bool upper) {
  switch (node->kind) {
    case ast_kind::chars:
      return fold_set(node, upper);
    case ast_kind::unified: {
      const auto& unified = static_cast<const ast_unified&>(*node);
      ast_ptr subject = rewrite_sets(unified.subject, closed_under_case);
      ast_ptr rendering = rewrite_sets(unified.rendering, [upper](ascii_char_set set) { return in_target_case(set, upper); });
      if (subject == unified.subject && rendering == unified.rendering) return node;
      return std::make_shared<ast_unified>(node->offset, std::move(subject), std::move(rendering), unified.form);
    }
    default:
      return with_children(node, [upper](const ast_ptr& child) { return apply(child, upper); });
  }
}

}  // namespace velto::detail
