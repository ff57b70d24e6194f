// Building the walking table of a state map, and the two walks over it.
#include "acceptor/dense_map.hpp"

#include <cstdint>
#include <vector>

#include "acceptor/codec.hpp"

namespace velto::detail {

// Flattens a state map into tables of row offsets and ranks texts by walking them. The constructor
// fills next_ and, when ranked, rank_ in one pass over the states, then derives the pair table
// from next_ and, where narrow ranks are allowed and fit, the 32-bit ranks and the pair ranks.
// That order matters, as each stage reads tables that the earlier ones filled. Row 0 is the dead
// row, so a zero cell means that no transition takes the byte. encode picks one of three walks by
// which tables are filled.
dense_map::dense_map(const state_map& map, bool ranked, bool narrow)
    : layout_(walk_layout::sets_of(map)), start_(0) {
  const std::size_t columns = layout_.columns();
  const byte_classes& classes = layout_.classes();
  const auto row = [this](const state* s) { return layout_.row(static_cast<std::size_t>(s->index)); };
  next_.assign(layout_.cells(map.states.size() + 1), 0);
  if (ranked) rank_.assign(next_.size(), 0);
  for (const auto& s : map.states) {
    const std::uint32_t r = row(s.get());
    if (s->accepting()) next_[r + byte_classes::end_column] = 1;
    if (ranked) rank_[r + byte_classes::end_column] = s->count;
    std::uint64_t before = 0;  // what the transitions passed so far add
    for (const transition& t : s->transitions) {
      if (!t.chars.empty()) {
        for (std::size_t k = 2; k < columns; ++k) {
          const char first = classes.first(k);
          // As in the map, the first transition that holds a byte takes it.
          if (!t.chars.contains(first) || next_[r + k] != 0) continue;
          next_[r + k] = row(t.target);
          // The cell holds the contribution of the class's first byte; the walk adds the distance
          // within the class. With 10 values passed, a set of a to f, a class starting at c and a
          // target count of 1, the cell holds 10 + 2 * 1 = 12, and the byte d adds 1 more.
          if (ranked)
            rank_[r + k] = before + static_cast<std::uint64_t>(t.chars.count_below(first)) * t.target->count;
        }
      }
      // Added only after the columns are filled, so that a cell counts earlier transitions alone.
      // The end transition fills no column but still takes its share here.
      before += codec::width(t) * t.target->count;
    }
  }
  start_ = row(map.start);
  build_pairs();
  // The value of an accepted text is at most the start count, so this bound keeps sum + 1 within
  // 32 bits too.
  if (ranked && narrow && map.start->count <= UINT32_MAX) {
    narrow_rank_.resize(rank_.size());
    for (std::size_t cell = 0; cell < rank_.size(); ++cell)
      narrow_rank_[cell] = {static_cast<std::uint32_t>(rank_[cell]),
                            static_cast<std::uint32_t>(rank_[next_[cell] + byte_classes::end_column])};
    // The swap releases the storage, which clear() would keep and memory() would go on counting.
    std::vector<std::uint64_t>().swap(rank_);
    build_pair_ranks();
  }
}

// Leaves pair_rank_ empty when there is no pair table or it has too many cells, and encode then
// goes byte by byte. With 5 columns a row takes 25 pair cells, so at most 20 rows, the dead one
// included, get ranks.
void dense_map::build_pair_ranks() {
  if (pairs_.empty() || pairs_.size() > ranked_pair_cell_limit) return;
  const std::size_t columns = layout_.columns();
  const std::size_t rows = next_.size() / columns;
  const std::size_t width = layout_.pair_cells(1);
  pair_rank_.assign(pairs_.size(), narrow_pair_step{0, 0, 0});
  for (std::size_t r = 0; r < rows; ++r) {
    narrow_pair_step* paired = &pair_rank_[r * width];
    for (std::size_t first = 2; first < columns; ++first) {
      const std::size_t cell = r * columns + first;
      const std::uint32_t middle = next_[cell];
      if (middle == 0) continue;
      const narrow_step one = narrow_rank_[cell];
      paired[layout_.pair_column(first, byte_classes::end_column)] = {one.base, one.multiplier, 0};
      for (std::size_t second = 2; second < columns; ++second) {
        const narrow_step two = narrow_rank_[middle + second];
        // Both contributions are fixed by the pair of classes and fold into one base, while each
        // byte's distance is known only during the walk and keeps its own multiplier.
        paired[layout_.pair_column(first, second)] = {one.base + two.base, one.multiplier, two.multiplier};
      }
    }
  }
}

// Beyond the limit pairs_ stays empty, which is what accepts tests to choose its walk. With 5
// columns the limit allows 81 rows of 25 cells.
void dense_map::build_pairs() {
  const std::size_t columns = layout_.columns();
  const std::size_t rows = next_.size() / columns;
  const std::size_t width = layout_.pair_cells(1);
  if (layout_.pair_cells(rows) > pair_cell_limit) return;
  pairs_.assign(layout_.pair_cells(rows), 0);
  // A single-step cell holds a row offset of next_; the same row of pairs_
  // lies `columns` times further on.
  for (std::size_t r = 0; r < rows; ++r) {
    const std::uint32_t* single = &next_[r * columns];
    std::uint32_t* paired = &pairs_[r * width];
    // This is the accept flag, not a row offset, so it is copied unscaled.
    paired[byte_classes::end_column] = single[byte_classes::end_column];
    for (std::size_t first = 2; first < columns; ++first) {
      const std::uint32_t middle = single[first];
      if (middle == 0) continue;
      paired[layout_.pair_column(first, byte_classes::end_column)] =
          static_cast<std::uint32_t>(layout_.pair_row(middle));
      // A second byte that fails gives offset 0, which scales to 0 and so stays the dead row. With
      // 5 columns, offset 10 becomes 50.
      for (std::size_t second = 2; second < columns; ++second)
        paired[layout_.pair_column(first, second)] = static_cast<std::uint32_t>(layout_.pair_row(next_[middle + second]));
    }
  }
  pair_start_ = static_cast<std::uint32_t>(layout_.pair_row(start_));
}

// Needs a ranked build: without one both tests fall through to encode_wide, which would index an
// empty rank_.
std::uint64_t dense_map::encode(std::string_view text) const noexcept {
  if (!pair_rank_.empty()) return encode_narrow_pairs(text);
  return narrow_rank_.empty() ? encode_wide(text) : encode_narrow(text);
}

std::uint64_t dense_map::encode_narrow_pairs(std::string_view text) const noexcept {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const std::uint32_t* pairs = pairs_.data();
  const narrow_pair_step* steps = pair_rank_.data();
  const byte_classes& classes = layout_.classes();
  std::size_t r = pair_start_;
  std::uint32_t sum = 0;
  const auto take_pair = [&](std::size_t i) {
    const unsigned char a = bytes[i];
    const unsigned char b = bytes[i + 1];
    const std::size_t cell = r + layout_.pair_column(classes.column(a), classes.column(b));
    r = pairs[cell];
    // For a pattern of two digits the bases are 0 and the multipliers 10 and 1, so "47" adds 10 *
    // 4 + 1 * 7 = 47 and its value is 48.
    sum += steps[cell].base + steps[cell].first * classes.offset(a) + steps[cell].second * classes.offset(b);
  };
  if (!walk_layout::walk_blocks<2>(n - n % 2, r, take_pair)) return 0;
  // An odd last byte is walked through the (c, end) column, whose second multiplier is 0.
  if (n % 2 != 0) {
    const unsigned char last = bytes[n - 1];
    const std::size_t cell = r + layout_.pair_column(classes.column(last), byte_classes::end_column);
    r = pairs[cell];
    sum += steps[cell].base + steps[cell].first * classes.offset(last);
  }
  const std::uint32_t value = sum + 1;
  // The flag sits in the first column of a pair row, so pairs[r] reads it directly. The mask is
  // all ones for an accepting row and 0 otherwise, which also drops whatever sum a rejected text
  // gathered.
  return value & (std::uint64_t{0} - (pairs[r] != 0));
}

std::uint64_t dense_map::encode_narrow(std::string_view text) const noexcept {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::uint32_t* next = next_.data();
  const narrow_step* steps = narrow_rank_.data();
  const byte_classes& classes = layout_.classes();
  std::size_t r = start_;
  std::uint32_t sum = 0;
  const auto walk_byte = [&](std::size_t i) {
    const std::size_t cell = r + classes.column(bytes[i]);
    r = next[cell];
    sum += steps[cell].base + steps[cell].multiplier * classes.offset(bytes[i]);
  };
  if (!walk_layout::walk_blocks<1>(text.size(), r, walk_byte)) return 0;
  const std::uint32_t value = sum + 1;
  return value & (std::uint64_t{0} - (next[r + byte_classes::end_column] != 0));
}

std::uint64_t dense_map::encode_wide(std::string_view text) const noexcept {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::uint32_t* next = next_.data();
  const std::uint64_t* rank = rank_.data();
  const byte_classes& classes = layout_.classes();
  std::size_t r = start_;
  std::uint64_t sum = 0;
  const auto walk_byte = [&](std::size_t i) {
    const std::size_t cell = r + classes.column(bytes[i]);
    // The row moves on before the sum is taken, because the multiplier is the target's count,
    // found in the end column of the new row.
    r = next[cell];
    // In the dead row every term is 0; the sum is dropped anyway.
    sum += rank[cell] + classes.offset(bytes[i]) * rank[r + byte_classes::end_column];
  };
  if (!walk_layout::walk_blocks<1>(text.size(), r, walk_byte)) return 0;
  // Without a branch: whether the text is accepted is anyone's guess.
  return (sum + 1) & (std::uint64_t{0} - (next[r + byte_classes::end_column] != 0));
}

std::size_t dense_map::memory() const noexcept {
  return sizeof(*this) + (next_.capacity() + pairs_.capacity()) * sizeof(std::uint32_t) +
         rank_.capacity() * sizeof(std::uint64_t) + narrow_rank_.capacity() * sizeof(narrow_step) +
         pair_rank_.capacity() * sizeof(narrow_pair_step);
}

}  // namespace velto::detail
