// The reference comparison: plain set operations over the expanded
// relations of two patterns.
#include "support/reference_relations.hpp"

#include <algorithm>
#include <utility>

namespace velto::detail {

// Ranks are taken within the canonical language, so several accepted texts may share a value:
// [Aa]!a gives 1 to both A and a. For a text with two canonical forms emplace would keep only the
// first.
std::map<std::string, std::uint64_t> reference_encoding(const reference_language& language) {
  const reference_ranking ranking(language.canonical());
  std::map<std::string, std::uint64_t> values;
  for (const auto& [text, form] : language.relation()) values.emplace(text, ranking.rank(form));
  return values;
}

reference_comparison compare_reference(const reference_language& left, const reference_language& right) {
  reference_comparison result{};
  result.accepted_text = relate_sets(left.accepted(), right.accepted());
  result.canonical_forms = relate_sets(left.canonical(), right.canonical());
  const auto left_values = reference_encoding(left);
  const auto right_values = reference_encoding(right);
  // Text and value must both agree. For [ab] against b, the text b has value 2 on the left and 1
  // on the right, so the encodings are incomparable although the accepted texts are a superset.
  const std::set<std::pair<std::string, std::uint64_t>> left_pairs(left_values.begin(), left_values.end());
  const std::set<std::pair<std::string, std::uint64_t>> right_pairs(right_values.begin(), right_values.end());
  result.encoding = relate_sets(left_pairs, right_pairs);

  const reference_ranking left_ranking(left.canonical());
  const reference_ranking right_ranking(right.canonical());
  const std::uint64_t shared = std::min(left_ranking.size(), right_ranking.size());
  // Stays 0 when the shared ranks agree, even if one side has further values.
  result.first_divergent_value = 0;
  for (std::uint64_t v = 1; v <= shared; ++v)
    if (left_ranking.ordered()[v - 1] != right_ranking.ordered()[v - 1]) {
      result.first_divergent_value = v;
      break;
    }
  return result;
}

}  // namespace velto::detail
