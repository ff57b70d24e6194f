// The public face of inference: counting a column's texts, then handing the
// distinct texts to the inference layer.
#include <cmath>
#include <functional>
#include <limits>

#include <velto/zarn.hpp>

#include "infer/column_inferrer.hpp"

namespace velto {

namespace {

// Blocks of the text store grow from the first to the largest size; a text
// longer than that gets a block of its own.
constexpr std::size_t first_block = 4096;
constexpr std::size_t largest_block = std::size_t{1} << 20;

std::size_t hash_of(std::string_view text) { return std::hash<std::string_view>{}(text); }

}  // namespace

void zarn_inferrer::add(std::string_view text, std::uint64_t count) {
  if (count == 0) return;
  // The table stays at most half full, so probes are short.
  if ((entries_.size() + 1) * 2 > table_.size()) {
    if (entries_.size() >= std::numeric_limits<std::uint32_t>::max() / 2)
      throw std::length_error("Too many distinct texts to infer from.");
    std::vector<std::uint32_t> grown(table_.empty() ? 64 : table_.size() * 2, 0);
    const std::size_t mask = grown.size() - 1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      std::size_t at = hash_of(text_of(entries_[i])) & mask;
      while (grown[at] != 0) at = (at + 1) & mask;
      grown[at] = static_cast<std::uint32_t>(i + 1);
    }
    table_ = std::move(grown);
  }
  const std::size_t mask = table_.size() - 1;
  std::size_t at = hash_of(text) & mask;
  for (; table_[at] != 0; at = (at + 1) & mask) {
    counted_text& entry = entries_[table_[at] - 1];
    if (entry.length == text.size() && text_of(entry) == text) {
      entry.count += count;
      texts_ += count;
      return;
    }
  }
  if (blocks_.empty() || blocks_.back().size() + text.size() > blocks_.back().capacity()) {
    const std::size_t next = blocks_.empty() ? first_block : std::min(largest_block, blocks_.back().capacity() * 2);
    blocks_.emplace_back();
    blocks_.back().reserve(std::max(next, text.size()));
  }
  std::string& block = blocks_.back();
  counted_text entry;
  entry.block = static_cast<std::uint32_t>(blocks_.size() - 1);
  entry.offset = static_cast<std::uint32_t>(block.size());
  entry.length = text.size();
  entry.count = count;
  block.append(text);
  entries_.push_back(entry);
  table_[at] = static_cast<std::uint32_t>(entries_.size());
  texts_ += count;
}

std::optional<inference> zarn_inferrer::infer(const infer_options& options) const {
  if (!(options.max_outliers >= 0.0 && options.max_outliers <= 1.0))
    throw std::invalid_argument("max_outliers must be a share from 0 to 1.");
  std::vector<detail::text_count> column;
  column.reserve(entries_.size());
  for (const counted_text& entry : entries_) column.push_back({text_of(entry), entry.count});
  auto found = detail::column_inferrer::infer(std::move(column), options.max_outliers, options.unify);
  if (!found.found) return std::nullopt;
  inference result;
  result.pattern = std::move(found.pattern);
  result.texts = texts_;
  result.distinct = entries_.size();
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
