// Inference: grouping, leaving out rare shapes, writing, compiling, and
// falling back to coarser candidates until one compiles.
#include "infer/column_inferrer.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

#include "compile/compiler.hpp"
#include "infer/alternative_layout.hpp"
#include "infer/alternative_writer.hpp"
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

// The groups kept as formats: the rare ones are left out, rarest first, as
// long as the texts left out stay within `allowance`.
std::vector<const shape_group*> supported(const std::vector<shape_group>& groups, std::uint64_t texts,
                                          double allowance) {
  const auto min_support = std::max<std::uint64_t>(
      min_support_texts, static_cast<std::uint64_t>(std::ceil(min_support_share * static_cast<double>(texts))));
  std::vector<const shape_group*> rare;
  for (const shape_group& g : groups)
    if (g.count < min_support) rare.push_back(&g);
  std::stable_sort(rare.begin(), rare.end(), [](const shape_group* a, const shape_group* b) {
    return a->count != b->count ? a->count < b->count : a->key < b->key;
  });
  std::vector<const shape_group*> dropped;
  double left_out = 0.0;
  for (const shape_group* g : rare) {
    if (left_out + static_cast<double>(g->count) > allowance) break;
    left_out += static_cast<double>(g->count);
    dropped.push_back(g);
  }
  std::vector<const shape_group*> kept;
  for (const shape_group& g : groups)
    if (std::find(dropped.begin(), dropped.end(), &g) == dropped.end()) kept.push_back(&g);
  return kept;
}

alternative written(const alternative_layout& layout, const std::string& key, bool unify) {
  written_alternative w = alternative_writer::write(layout, unify, false);
  if (w.log2_values > widest_alternative) w = alternative_writer::write(layout, unify, true);
  if (w.log2_values > widest_alternative) w = alternative_writer::literals(layout);
  return {std::move(w.text), layout.count, key};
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

// One candidate: the supported groups, merged by run lengths when `merge`.
std::string candidate(const std::vector<column_text>& texts, std::uint64_t total, double allowance, bool unify,
                      bool merge) {
  const std::vector<shape_group> groups = shape_grouper::group(texts, unify);
  const std::vector<const shape_group*> kept = supported(groups, total, allowance);
  std::map<std::string, std::vector<const shape_group*>> by_signature;
  std::map<std::string, bool> blocked;
  if (merge) {
    for (const shape_group* g : kept) {
      const std::string signature = alternative_layouts::merge_signature(*g);
      if (!signature.empty()) {
        by_signature[signature].push_back(g);
        continue;
      }
      // A group whose runs have the same classes but cannot merge would
      // overlap a merged alternative.
      std::string runs;
      for (std::size_t i = 0; i < g->key.size(); ++i)
        if (i == 0 || g->key[i] != g->key[i - 1]) runs += g->key[i];
      blocked[runs] = true;
    }
  }
  std::vector<alternative> alternatives;
  for (const shape_group* g : kept) {
    const std::string signature = merge ? alternative_layouts::merge_signature(*g) : std::string();
    if (!signature.empty() && !blocked[signature] && by_signature[signature].size() > 1) {
      const auto& members = by_signature[signature];
      if (members.front() == g)
        alternatives.push_back(written(alternative_layouts::of_merged(members), g->key, unify));
      continue;
    }
    alternatives.push_back(written(alternative_layouts::of_group(*g), g->key, unify));
  }
  return joined(std::move(alternatives));
}

// The most frequent texts, literally, as many as compile together.
std::string literal_candidate(const std::vector<column_text>& texts) {
  std::vector<const column_text*> order;
  for (const column_text& t : texts) order.push_back(&t);
  std::stable_sort(order.begin(), order.end(),
                   [](const column_text* a, const column_text* b) { return a->count > b->count; });
  auto first = [&](std::size_t n) {
    std::string pattern;
    for (std::size_t i = 0; i < n; ++i) {
      if (i > 0) pattern += " | ";
      if (order[i]->text.empty()) pattern += "()";
      else append_literal(pattern, order[i]->text);
    }
    return pattern;
  };
  std::size_t good = 1;
  std::size_t bad = order.size() + 1;
  if (compiled(first(order.size()))) return first(order.size());
  bad = order.size();
  while (bad - good > 1) {
    const std::size_t mid = good + (bad - good) / 2;
    if (compiled(first(mid))) good = mid;
    else bad = mid;
  }
  return first(good);
}

}  // namespace

column_pattern column_inferrer::infer(std::vector<text_count> column, double max_outliers, bool unify) {
  column_pattern result;
  std::sort(column.begin(), column.end(), [](const text_count& a, const text_count& b) { return a.text < b.text; });
  std::uint64_t total = 0;
  std::uint64_t unholdable = 0;
  std::vector<column_text> texts;
  for (const text_count& entry : column) {
    total += entry.count;
    if (!holdable_text(entry.text)) {
      unholdable += entry.count;
      result.outliers.push_back({std::string(entry.text), entry.count});
      continue;
    }
    texts.push_back({entry.text, entry.count, shape_of(entry.text)});
  }
  if (texts.empty()) return result;
  const double allowance = max_outliers * static_cast<double>(total) - static_cast<double>(unholdable);

  std::unique_ptr<compilation> pattern;
  for (const bool unified : {true, false}) {
    if (unified && !unify) continue;
    for (const bool merge : {true, false}) {
      result.pattern = candidate(texts, total, allowance, unified, merge);
      pattern = compiled(result.pattern);
      if (pattern) break;
    }
    if (pattern) break;
  }
  if (!pattern) {
    result.pattern = literal_candidate(texts);
    pattern = compiled(result.pattern);
  }
  if (!pattern) return column_pattern{};
  result.found = true;
  for (const column_text& t : texts) {
    if (pattern->accepts(t.text)) result.accepted += t.count;
    else result.outliers.push_back({std::string(t.text), t.count});
  }
  std::sort(result.outliers.begin(), result.outliers.end(), [](const column_outlier& a, const column_outlier& b) {
    return a.count != b.count ? a.count > b.count : a.text < b.text;
  });
  return result;
}

}  // namespace velto::detail
