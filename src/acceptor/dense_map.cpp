// Building the walking table of a state map, and the two walks over it.
#include "acceptor/dense_map.hpp"

#include <vector>

#include "acceptor/codec.hpp"

namespace velto::detail {

namespace {

byte_classes classes_of(const state_map& map) {
  std::vector<ascii_char_set> sets;
  for (const auto& s : map.states)
    for (const transition& t : s->transitions)
      if (!t.chars.empty()) sets.push_back(t.chars);
  return byte_classes(sets);
}

}  // namespace

dense_map::dense_map(const state_map& map, bool ranked) : classes_(classes_of(map)), start_(0) {
  const std::size_t columns = classes_.columns();
  // Row 0 is dead; state i has row i + 1.
  const auto row = [columns](const state* s) { return static_cast<std::uint32_t>((s->index + 1) * columns); };
  next_.assign((map.states.size() + 1) * columns, 0);
  if (ranked) rank_.assign(next_.size(), 0);
  for (const auto& s : map.states) {
    const std::uint32_t r = row(s.get());
    if (s->accepting()) next_[r + byte_classes::end_column] = 1;
    if (ranked) rank_[r + byte_classes::end_column] = s->count;
    std::uint64_t before = 0;  // what the transitions passed so far add
    for (const transition& t : s->transitions) {
      if (!t.chars.empty()) {
        for (std::size_t k = 2; k < columns; ++k) {
          const char first = classes_.first(k);
          // As in the map, the first transition that holds a byte takes it.
          if (!t.chars.contains(first) || next_[r + k] != 0) continue;
          next_[r + k] = row(t.target);
          if (ranked)
            rank_[r + k] = before + static_cast<std::uint64_t>(t.chars.count_below(first)) * t.target->count;
        }
      }
      before += codec::width(t) * t.target->count;
    }
  }
  start_ = row(map.start);
  build_pairs();
}

void dense_map::build_pairs() {
  const std::size_t columns = classes_.columns();
  const std::size_t rows = next_.size() / columns;
  const std::size_t width = columns * columns;
  if (rows * width > pair_cell_limit) return;
  pairs_.assign(rows * width, 0);
  // A single-step cell holds a row offset of next_; the same row of pairs_
  // lies `columns` times further on.
  for (std::size_t r = 0; r < rows; ++r) {
    const std::uint32_t* single = &next_[r * columns];
    std::uint32_t* paired = &pairs_[r * width];
    paired[byte_classes::end_column] = single[byte_classes::end_column];
    for (std::size_t first = 2; first < columns; ++first) {
      const std::uint32_t middle = single[first];
      if (middle == 0) continue;
      paired[first * columns + byte_classes::end_column] = static_cast<std::uint32_t>(middle * columns);
      for (std::size_t second = 2; second < columns; ++second)
        paired[first * columns + second] = static_cast<std::uint32_t>(next_[middle + second] * columns);
    }
  }
  pair_start_ = static_cast<std::uint32_t>(start_ * columns);
}

std::uint64_t dense_map::encode(std::string_view text) const noexcept {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const std::uint32_t* next = next_.data();
  const std::uint64_t* rank = rank_.data();
  std::size_t r = start_;
  std::uint64_t sum = 0;
  const auto walk_byte = [&](unsigned char byte) {
    const std::size_t cell = r + classes_.column(byte);
    r = next[cell];
    // In the dead row every term is 0; the sum is dropped anyway.
    sum += rank[cell] + classes_.offset(byte) * rank[r + byte_classes::end_column];
  };
  // As in accepts: no look for the dead row in the last block.
  std::size_t i = 0;
  for (; n - i > block; i += block) {
    for (std::size_t j = 0; j < block; ++j) walk_byte(bytes[i + j]);
    if (r == 0) return 0;
  }
  for (; i < n; ++i) walk_byte(bytes[i]);
  // Without a branch: whether the text is accepted is anyone's guess.
  return (sum + 1) & (std::uint64_t{0} - (next[r + byte_classes::end_column] != 0));
}

std::size_t dense_map::memory() const noexcept {
  return sizeof(*this) + (next_.capacity() + pairs_.capacity()) * sizeof(std::uint32_t) +
         rank_.capacity() * sizeof(std::uint64_t);
}

}  // namespace velto::detail
