// Inference: grouping, leaving out rare shapes, writing, compiling, and
// falling back to coarser candidates until one compiles.
#include "infer/column_inferrer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_set>

#include "compile/compiler.hpp"
#include "infer/alternative_layout.hpp"
#include "infer/alternative_writer.hpp"
#include "infer/group_merger.hpp"
#include "infer/pattern_text.hpp"
#include "infer/shape_grouper.hpp"
#include "infer/text_shape.hpp"

namespace velto::detail {

namespace {

// A shape is a format of its own from this share of the texts, and at least
// this many of them.
constexpr double min_support_share = 0.005;
constexpr std::uint64_t min_support_texts = 5;
// Values of one alternative beyond this (log2) would leave no room for the others.
constexpr double widest_alternative = 62.0;
// A candidate of more alternatives than this describes no format, and
// compiling it would only spend time on reaching the state limit.
constexpr std::size_t most_alternatives = 400;
// The states a literal fallback may take, well below the compiler's limit:
// a column that needs it has no format, and a larger automaton of its
// texts would only cost more time to build.
constexpr std::size_t literal_states = 1000;
// A character or separator is a rare spelling where it stands when at most
// this many texts show it, and this many times fewer than the average there.
constexpr std::uint64_t rare_feature_texts = 2;
constexpr std::uint64_t rare_feature_factor = 50;

struct alternative {
  std::string text;
  std::uint64_t count = 0;
  std::string key;
};

std::unique_ptr<compilation> compiled(const std::string& pattern) {
  std::unique_ptr<compilation> result;
  std::optional<zarn_error> error;
  if (!compiler::try_compile(pattern, result, error)) return nullptr;
  return result;
}

// The clusters kept as formats: the rare ones are left out, rarest first, as
// long as the texts left out stay within `allowance`, which shrinks by them.
std::vector<const group_cluster*> supported(const std::vector<group_cluster>& clusters, std::uint64_t texts,
                                            double& allowance) {
  const auto min_support = std::max<std::uint64_t>(
      min_support_texts, static_cast<std::uint64_t>(std::ceil(min_support_share * static_cast<double>(texts))));
  // A cluster is as well supported as its best group, so that rare groups
  // count when they merge into a larger one, not when they merge with each
  // other; texts without letters or digits are each a shape of their own.
  auto support = [](const group_cluster& c) {
    std::uint64_t best = 0;
    for (const shape_group* g : c.groups) {
      if (!g->key.empty()) best = std::max(best, g->count);
      else
        for (const column_text* t : g->members) best = std::max(best, t->count);
    }
    return best;
  };
  std::vector<const group_cluster*> rare;
  for (const group_cluster& c : clusters)
    if (support(c) < min_support) rare.push_back(&c);
  std::stable_sort(rare.begin(), rare.end(), [](const group_cluster* a, const group_cluster* b) {
    return a->count != b->count ? a->count < b->count : a->groups.front()->key < b->groups.front()->key;
  });
  std::unordered_set<const group_cluster*> dropped;
  for (const group_cluster* c : rare) {
    if (static_cast<double>(c->count) > allowance) break;
    allowance -= static_cast<double>(c->count);
    dropped.insert(c);
  }
  std::vector<const group_cluster*> kept;
  for (const group_cluster& c : clusters)
    if (dropped.count(&c) == 0) kept.push_back(&c);
  return kept;
}

// Leaves out, within `allowance`, member texts holding a character or a
// separator that is rare where it stands: seen in at most two texts, and
// far below the share of the others there.
void prune_rare_spellings(std::vector<alternative_layout>& layouts, double& allowance) {
  struct marked {
    alternative_layout* layout;
    std::size_t member;
  };
  std::vector<marked> rare;
  for (alternative_layout& layout : layouts) {
    const std::size_t n = layout.members.size();
    const std::size_t slots = layout.slot_classes.size();
    // One walk over the texts for the tallies (one per distinct text) of
    // each single-character slot, upper case, and of each gap.
    std::vector<std::array<std::uint64_t, 128>> characters(slots, std::array<std::uint64_t, 128>{});
    std::vector<gap_tally> gaps(slots + 1);
    for (const layout_member& m : layout.members) {
      for (std::size_t p = 0; p < slots; ++p)
        if (layout.max_lengths[p] == 1) ++characters[p][static_cast<unsigned char>(to_case(layout.slot(m, p)[0], true))];
      for (std::size_t p = 0; p <= slots; ++p) add_to(gaps[p], layout.gap(m, p), 1);
    }
    auto is_rare = [&](std::uint64_t seen, std::uint64_t kinds) {
      return seen > 0 && seen <= rare_feature_texts && seen * rare_feature_factor * kinds <= n;
    };
    std::vector<std::array<bool, 128>> rare_characters(slots, std::array<bool, 128>{});
    std::vector<std::size_t> checked_slots;
    for (std::size_t p = 0; p < slots; ++p) {
      if (layout.max_lengths[p] != 1) continue;
      const auto kinds = static_cast<std::uint64_t>(
          std::count_if(characters[p].begin(), characters[p].end(), [](std::uint64_t c) { return c > 0; }));
      bool any = false;
      for (std::size_t c = 0; c < 128; ++c)
        if (is_rare(characters[p][c], kinds)) rare_characters[p][c] = any = true;
      if (any) checked_slots.push_back(p);
    }
    std::vector<std::vector<std::string_view>> rare_gaps(slots + 1);
    std::vector<std::size_t> checked_gaps;
    for (std::size_t p = 0; p <= slots; ++p) {
      for (const auto& [f, seen] : gaps[p])
        if (is_rare(seen, gaps[p].size())) rare_gaps[p].push_back(f);
      if (!rare_gaps[p].empty()) checked_gaps.push_back(p);
    }
    if (checked_slots.empty() && checked_gaps.empty()) continue;
    for (std::size_t i = 0; i < n; ++i) {
      const layout_member& m = layout.members[i];
      const bool flagged =
          std::any_of(checked_slots.begin(), checked_slots.end(),
                      [&](std::size_t p) {
                        return rare_characters[p][static_cast<unsigned char>(to_case(layout.slot(m, p)[0], true))];
                      }) ||
          std::any_of(checked_gaps.begin(), checked_gaps.end(), [&](std::size_t p) {
            const std::string_view gap = layout.gap(m, p);
            return std::find(rare_gaps[p].begin(), rare_gaps[p].end(), gap) != rare_gaps[p].end();
          });
      if (flagged) rare.push_back({&layout, i});
    }
  }
  // Rarest first, then by layout and bytes, as the members come in no fixed order.
  std::sort(rare.begin(), rare.end(), [](const marked& a, const marked& b) {
    const column_text& x = *a.layout->members[a.member].text;
    const column_text& y = *b.layout->members[b.member].text;
    if (x.count != y.count) return x.count < y.count;
    if (a.layout != b.layout) return a.layout < b.layout;
    return x.text() < y.text();
  });
  std::map<alternative_layout*, std::vector<bool>> removed;
  for (const marked& r : rare) {
    const auto count = static_cast<double>(r.layout->members[r.member].count());
    if (count > allowance) break;
    allowance -= count;
    auto& flags = removed[r.layout];
    flags.resize(r.layout->members.size(), false);
    flags[r.member] = true;
  }
  for (auto& [layout, flags] : removed) {
    std::vector<layout_member> kept;
    for (std::size_t i = 0; i < layout->members.size(); ++i) {
      if (flags[i]) layout->count -= layout->members[i].count();
      else kept.push_back(std::move(layout->members[i]));
    }
    layout->members = std::move(kept);
  }
}

// The number of states of the minimal automaton of a set of texts (the
// final state counted), from their trie with equal subtrees shared: what
// compiling their literal alternation would build, without compiling it.
// Counting stops past `limit`, as only whether the texts fit matters.
class minimal_states {
 public:
  minimal_states(std::vector<std::string_view> texts, std::size_t limit)
      : texts_(std::move(texts)), limit_(limit) {
    std::sort(texts_.begin(), texts_.end());
    texts_.erase(std::unique(texts_.begin(), texts_.end()), texts_.end());
  }
  // At most limit + 1.
  std::size_t count() {
    if (!texts_.empty()) node(0, texts_.size(), 0);
    return std::min(states_.size(), limit_ + 1);
  }

 private:
  std::size_t node(std::size_t low, std::size_t high, std::size_t depth) {
    if (states_.size() > limit_) return 0;
    std::vector<std::size_t> signature;
    signature.push_back(texts_[low].size() == depth ? 1 : 0);
    std::size_t at = signature[0] != 0 ? low + 1 : low;
    while (at < high) {
      const char c = texts_[at][depth];
      std::size_t end = at;
      while (end < high && texts_[end][depth] == c) ++end;
      signature.push_back(static_cast<unsigned char>(c));
      signature.push_back(node(at, end, depth + 1));
      if (states_.size() > limit_) return 0;
      at = end;
    }
    return states_.emplace(std::move(signature), states_.size()).first->second;
  }

  std::vector<std::string_view> texts_;
  std::size_t limit_;
  std::map<std::vector<std::size_t>, std::size_t> states_;
};

// The alternative of a layout, narrowed until its values fit; nullopt when
// only its texts themselves would, and they are too many for the state limit.
std::optional<alternative> written(const alternative_layout& layout, const std::string& key, bool unify,
                                   const spelling_habits& habits, bool lone_generalises) {
  written_alternative w = alternative_writer::write(layout, unify, false, habits, lone_generalises);
  if (w.log2_values > widest_alternative) w = alternative_writer::write(layout, unify, true, habits);
  if (w.log2_values > widest_alternative) {
    std::vector<std::string_view> texts;
    for (const layout_member& m : layout.members) texts.push_back(m.text->text());
    if (minimal_states(std::move(texts), literal_states).count() > literal_states)
      return std::nullopt;
    w = alternative_writer::literals(layout);
  }
  return alternative{std::move(w.text), layout.count, key};
}

std::string joined(std::vector<alternative> alternatives) {
  std::stable_sort(alternatives.begin(), alternatives.end(), [](const alternative& a, const alternative& b) {
    return a.count != b.count ? a.count > b.count : a.key < b.key;
  });
  std::string pattern;
  for (std::size_t i = 0; i < alternatives.size(); ++i) {
    if (i > 0) pattern += " | ";
    pattern += alternatives[i].text;
  }
  return pattern;
}

// One candidate: the supported clusters, groups merged by segment lengths
// when `merge`; empty when there are too many to be a format, or an
// alternative cannot be written within the limits.
std::string candidate(const std::vector<column_text>& texts, std::uint64_t total, double allowance, bool unify,
                      bool merge) {
  const std::vector<shape_group> groups = shape_grouper::group(texts, unify);
  std::vector<group_cluster> clusters;
  if (merge) {
    std::vector<const shape_group*> all;
    for (const shape_group& g : groups) all.push_back(&g);
    clusters = group_merger::clusters(all);
  } else {
    for (const shape_group& g : groups) clusters.push_back({{&g}, g.count});
  }
  const std::vector<const group_cluster*> kept = supported(clusters, total, allowance);
  if (kept.size() > most_alternatives) return {};
  std::vector<alternative_layout> layouts;
  std::vector<std::string> keys;
  for (const group_cluster* c : kept) {
    layouts.push_back(c->groups.size() == 1 ? alternative_layouts::of_group(*c->groups.front())
                                            : alternative_layouts::of_merged(c->groups));
    keys.push_back(c->groups.front()->key);
  }
  prune_rare_spellings(layouts, allowance);
  const spelling_habits habits = unify ? alternative_writer::habits_of(layouts) : spelling_habits{};
  std::vector<alternative> alternatives;
  for (std::size_t i = 0; i < layouts.size(); ++i) {
    if (layouts[i].members.empty()) continue;
    auto written_one = written(layouts[i], keys[i], unify, habits, texts.size() > 1);
    if (!written_one) return {};
    alternatives.push_back(std::move(*written_one));
  }
  return joined(std::move(alternatives));
}

// The most frequent texts, literally, as many as fit in the states allowed
// to it; `pattern` gets its compilation.
std::string literal_candidate(const std::vector<column_text>& texts, std::unique_ptr<compilation>& pattern) {
  std::vector<const column_text*> order;
  for (const column_text& t : texts) order.push_back(&t);
  std::sort(order.begin(), order.end(), [](const column_text* a, const column_text* b) {
    return a->count != b->count ? a->count > b->count : a->text() < b->text();
  });
  auto fits = [&](std::size_t n) {
    std::vector<std::string_view> chosen;
    for (std::size_t i = 0; i < n; ++i) chosen.push_back(order[i]->text());
    return minimal_states(std::move(chosen), literal_states).count() <= literal_states;
  };
  auto first = [&](std::size_t n) {
    std::string pattern;
    for (std::size_t i = 0; i < n; ++i) {
      if (i > 0) pattern += " | ";
      if (order[i]->text().empty()) pattern += "()";
      else append_literal(pattern, order[i]->text());
    }
    return pattern;
  };
  std::size_t good = 1;
  std::size_t bad = order.size() + 1;
  while (good < order.size()) {
    const std::size_t next = std::min(good * 2, order.size());
    if (!fits(next)) {
      bad = next;
      break;
    }
    good = next;
  }
  while (bad - good > 1) {
    const std::size_t mid = good + (bad - good) / 2;
    if (fits(mid)) good = mid;
    else bad = mid;
  }
  for (;;) {
    pattern = compiled(first(good));
    if (pattern || good == 1) return first(good);
    good /= 2;
  }
}

}  // namespace

column_pattern column_inferrer::infer(std::vector<text_count> column, double max_outliers, bool unify) {
  // Nothing below depends on the order of the column: groups, alternatives
  // and outliers are all sorted by count and bytes, and nothing else looks
  // at the order of a group's members.
  column_pattern result;
  std::uint64_t total = 0;
  std::uint64_t unholdable = 0;
  std::vector<column_text> texts;
  // The core characters of every text in one store, sized first so that
  // the shapes may point into it.
  std::vector<std::uint16_t> offsets;
  std::size_t core_characters = 0;
  for (const text_count& entry : column)
    if (holdable_text(entry.text))
      core_characters += static_cast<std::size_t>(std::count_if(
          entry.text.begin(), entry.text.end(), [](char c) { return is_ascii_digit(c) || is_ascii_letter(c); }));
  offsets.reserve(core_characters);
  texts.reserve(column.size());
  for (const text_count& entry : column) {
    total += entry.count;
    if (!holdable_text(entry.text)) {
      unholdable += entry.count;
      result.outliers.push_back({std::string(entry.text), entry.count});
      continue;
    }
    const std::size_t from = offsets.size();
    const std::size_t core = append_core_offsets(entry.text, offsets);
    texts.push_back({text_shape{entry.text, offsets.data() + from, core}, entry.count});
  }
  std::vector<text_count>().swap(column);  // the texts hold what it told
  if (texts.empty()) return result;
  const double allowance = max_outliers * static_cast<double>(total) - static_cast<double>(unholdable);

  std::unique_ptr<compilation> pattern;
  std::set<std::string> tried;  // a coarser candidate is often the same text
  for (const bool unified : {true, false}) {
    if (unified && !unify) continue;
    for (const bool merge : {true, false}) {
      result.pattern = candidate(texts, total, allowance, unified, merge);
      if (result.pattern.empty() || !tried.insert(result.pattern).second) continue;
      pattern = compiled(result.pattern);
      if (pattern) break;
    }
    if (pattern) break;
  }
  if (!pattern) {
    result.pattern = literal_candidate(texts, pattern);
  }
  if (!pattern) return column_pattern{};
  result.found = true;
  for (const column_text& t : texts) {
    if (pattern->accepts(t.text())) result.accepted += t.count;
    else result.outliers.push_back({std::string(t.text()), t.count});
  }
  std::sort(result.outliers.begin(), result.outliers.end(), [](const column_outlier& a, const column_outlier& b) {
    return a.count != b.count ? a.count > b.count : a.text < b.text;
  });
  return result;
}

}  // namespace velto::detail
