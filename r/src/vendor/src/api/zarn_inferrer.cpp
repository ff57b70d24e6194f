// The public face of inference: counting a column's texts, then handing the
// distinct texts to the inference layer.
#include <cmath>

#include <velto/zarn.hpp>

#include "infer/column_inferrer.hpp"

namespace velto {

void zarn_inferrer::add(std::string_view text, std::uint64_t count) {
  if (count == 0) return;
  counts_[std::string(text)] += count;
  texts_ += count;
}

std::optional<inference> zarn_inferrer::infer(const infer_options& options) const {
  if (!(options.max_outliers >= 0.0 && options.max_outliers <= 1.0))
    throw std::invalid_argument("max_outliers must be a share from 0 to 1.");
  std::vector<detail::text_count> column;
  column.reserve(counts_.size());
  for (const auto& [text, count] : counts_) column.push_back({text, count});
  auto found = detail::column_inferrer::infer(std::move(column), options.max_outliers, options.unify);
  if (!found.found) return std::nullopt;
  inference result;
  result.pattern = std::move(found.pattern);
  result.texts = texts_;
  result.distinct = counts_.size();
  result.accepted = found.accepted;
  result.outliers.reserve(found.outliers.size());
  for (auto& outlier : found.outliers) result.outliers.push_back({std::move(outlier.text), outlier.count});
  return result;
}

std::optional<inference> infer(const std::vector<std::string_view>& texts, const infer_options& options) {
  zarn_inferrer inferrer;
  for (auto text : texts) inferrer.add(text);
  return inferrer.infer(options);
}

std::optional<inference> infer(const std::vector<std::string>& texts, const infer_options& options) {
  zarn_inferrer inferrer;
  for (const auto& text : texts) inferrer.add(text);
  return inferrer.infer(options);
}

}  // namespace velto
