// Building the table of a canonicalising machine, with the checks that let
// its walk go without any, and the walk itself.
#include "canonical/dense_tx_machine.hpp"

#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "canonical/tx_machine_shape.hpp"

namespace velto::detail {

namespace {

constexpr std::size_t unreached = std::numeric_limits<std::size_t>::max();

// The fewest characters read on any path from the start to each state, by
// index; unreached for states the start does not reach.
std::vector<std::size_t> fewest_read(const tx_machine& machine) {
  std::vector<std::size_t> fewest(machine.states.size(), unreached);
  std::deque<const tx_state*> queue{machine.start};
  fewest[machine.start->id] = 0;
  while (!queue.empty()) {
    const tx_state* s = queue.front();
    queue.pop_front();
    for (const tx_transition& t : s->transitions)
      if (fewest[t.target->id] == unreached) {
        fewest[t.target->id] = fewest[s->id] + 1;
        queue.push_back(t.target);
      }
  }
  return fewest;
}

// The most characters any walk from the start can write. Every output
// counts fully, and an end output is counted wherever a text could stop: an
// upper bound.
std::size_t most_written(const std::vector<const tx_state*>& order, const std::vector<std::size_t>& units_of_end,
                         const std::vector<std::vector<std::size_t>>& units_of_step) {
  std::vector<std::size_t> most(units_of_end.size(), 0);
  for (const tx_state* s : order) {
    std::size_t m = units_of_end[s->id];
    for (std::size_t i = 0; i < s->transitions.size(); ++i)
      m = std::max(m, units_of_step[s->id][i] + most[s->transitions[i].target->id]);
    most[s->id] = m;
  }
  return order.empty() ? 0 : most[order.back()->id];
}

// Stores the eight bytes of a word in memory order, first byte lowest.
void store_word(char* at, std::uint64_t word) noexcept {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  std::memcpy(at, &word, sizeof word);
#else
  for (int i = 0; i < 8; ++i) at[i] = static_cast<char>(word >> (8 * i));
#endif
}

// Two bytes, the first in the low byte.
std::uint64_t load_pair(const unsigned char* at) noexcept {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  std::uint16_t both;
  std::memcpy(&both, at, sizeof both);
  return both;
#else
  return std::uint64_t{at[0]} | std::uint64_t{at[1]} << 8;
#endif
}

}  // namespace

dense_tx_machine::dense_tx_machine(walk_layout layout) : layout_(layout) {}

dense_tx_machine::packed_output dense_tx_machine::pack(const std::string& literals, const std::vector<int>& ages,
                                                      std::vector<unit>& units) {
  packed_output o;
  o.length = static_cast<std::uint32_t>(ages.size());
  // The word form: at most eight units, references among the last eight
  // bytes read, in at most two runs of consecutive input characters.
  bool fits = ages.size() <= 8;
  int runs = 0;
  for (std::size_t p = 0; fits && p < ages.size(); ++p) {
    const int age = ages[p];
    if (age < 0) {
      o.literals |= std::uint64_t{static_cast<unsigned char>(literals[p])} << (8 * p);
      continue;
    }
    if (age >= 8) {
      fits = false;
      break;
    }
    if (p > 0 && ages[p - 1] == age + 1) {
      // The run grows by one younger character: keep one more byte.
      o.mask[runs - 1] = o.mask[runs - 1] << 8 | 0xFF;
      continue;
    }
    if (runs == 2) {
      fits = false;
      break;
    }
    // A new run: its oldest byte, at bits 56 - 8 * age of the window, goes
    // to bits 8 * p of the word.
    o.right[runs] = static_cast<std::uint8_t>(56 - 8 * age);
    o.left[runs] = static_cast<std::uint8_t>(8 * p);
    o.mask[runs] = 0xFF;
    ++runs;
  }
  if (fits) return o;
  o = packed_output{};
  o.length = static_cast<std::uint32_t>(ages.size());
  o.spelt_out = true;
  o.first_unit = static_cast<std::uint32_t>(units.size());
  for (std::size_t u = 0; u < ages.size(); ++u) {
    const bool reference = ages[u] >= 0;
    units.push_back({literals[u], static_cast<std::uint8_t>(reference ? ages[u] : 0), reference});
  }
  return o;
}

std::unique_ptr<dense_tx_machine> dense_tx_machine::try_build(const tx_machine& machine, std::size_t pair_cells) {
  if (!tx_machine_shape::well_formed(machine)) return nullptr;
  const auto order = tx_machine_shape::post_order(machine);
  if (!order) return nullptr;
  const std::vector<std::size_t> fewest = fewest_read(machine);

  // Check every output's references against the characters surely read
  // when it is written: at a step from a state, the fewest read to reach it,
  // counting the current one; at the end, only those read.
  auto decoded = tx_machine_shape::decode_all(machine);
  if (!decoded) return nullptr;
  const std::vector<std::optional<output_units>>& end_units = decoded->end;
  const std::vector<std::vector<output_units>>& step_units = decoded->step;
  const std::size_t n = machine.states.size();
  std::vector<std::size_t> units_of_end(n, 0);
  std::vector<std::vector<std::size_t>> units_of_step(n);
  for (const auto& s : machine.states) {
    const std::size_t i = s->id;
    const bool reached = fewest[i] != unreached;
    if (end_units[i]) {
      if (reached && end_units[i]->oldest > fewest[i]) return nullptr;
      units_of_end[i] = end_units[i]->ages.size();
    }
    for (const output_units& d : step_units[i]) {
      if (reached && d.oldest > fewest[i] + 1) return nullptr;
      units_of_step[i].push_back(d.ages.size());
    }
  }
  if (most_written(*order, units_of_end, units_of_step) > tx_machine::buffer_size) return nullptr;

  std::unique_ptr<dense_tx_machine> table(new dense_tx_machine(walk_layout(tx_machine_shape::sets_of(machine))));
  const walk_layout& layout = table->layout_;
  const std::size_t columns = layout.columns();
  const auto row = [&layout](const tx_state* s) { return layout.row(s->id); };
  table->outputs_.push_back(packed_output{});
  const auto add_output = [&table](const output_units& d) {
    if (d.ages.empty()) return std::uint32_t{0};
    table->outputs_.push_back(pack(d.literals, d.ages, table->units_));
    return static_cast<std::uint32_t>(table->outputs_.size() - 1);
  };
  table->next_.assign(layout.cells(n + 1), 0);
  table->output_.assign(layout.cells(n + 1), 0);
  for (const auto& s : machine.states) {
    const std::uint32_t r = row(s.get());
    if (end_units[s->id]) {
      table->next_[r + byte_classes::end_column] = 1;
      table->output_[r + byte_classes::end_column] = add_output(*end_units[s->id]);
    }
    for (std::size_t t = 0; t < s->transitions.size(); ++t) {
      const tx_transition& tr = s->transitions[t];
      const std::uint32_t output = add_output(step_units[s->id][t]);
      // As in the machine, the first transition that holds a byte takes it.
      for (std::size_t k = 2; k < columns; ++k)
        if (tr.chars.contains(layout.classes().first(k)) && table->next_[r + k] == 0) {
          table->next_[r + k] = row(tr.target);
          table->output_[r + k] = output;
        }
    }
  }
  table->start_ = row(machine.start);
  table->build_pairs(pair_cells, *decoded, machine);
  if (table->has_pairs()) {
    // The walks of pairs: one group or two, and the end without the test
    // for an output spelt out when no end needs one.
    constexpr within_walk walks[2][2] = {{&within<1, false>, &within<1, true>}, {&within<2, false>, &within<2, true>}};
    table->within_ = walks[table->two_groups_][table->outputs_.size() > 1];
  }
  return table;
}

bool dense_tx_machine::fit_word(const std::string& literals, const std::vector<int>& ages, word_output& word) {
  word = word_output{};
  word.length = ages.size();
  if (ages.size() > 8) return false;
  // The window holds age a in byte 7 - a; a copy of it in place p needs a
  // rotation by p + a - 7 bytes. Copies that need the same rotation form one
  // group, taken from the window at once.
  std::array<int, 2> rotation{};
  std::size_t groups = 0;
  for (std::size_t p = 0; p < ages.size(); ++p) {
    if (ages[p] < 0) {
      word.literals |= std::uint64_t{static_cast<unsigned char>(literals[p])} << (8 * p);
      continue;
    }
    if (ages[p] > 7) return false;
    const int k = static_cast<int>(p) + ages[p];
    std::size_t g = 0;
    while (g < groups && rotation[g] != k) ++g;
    if (g == groups) {
      if (groups == rotation.size()) return false;
      rotation[groups++] = k;
    }
    word.keep[g] |= std::uint64_t{0xFF} << (8 * (7 - ages[p]));
    word.rotate[g] = static_cast<std::uint8_t>((8 * (k - 7) + 64) % 64);
  }
  return true;
}

void dense_tx_machine::build_pairs(std::size_t pair_cells, const machine_outputs& outputs, const tx_machine& machine) {
  const std::vector<std::optional<output_units>>& end_units = outputs.end;
  const std::vector<std::vector<output_units>>& step_units = outputs.step;
  const std::size_t columns = layout_.columns();
  const std::size_t rows = next_.size() / columns;
  const std::size_t width = layout_.pair_cells(1);
  // Cells are 16-bit, as are the offsets in them.
  if (layout_.pair_cells(rows) > std::min<std::size_t>(pair_cells, std::numeric_limits<std::uint16_t>::max())) return;
  // The transition of a state that takes the characters of a column.
  const auto taking = [this](const tx_state* s, std::size_t column) -> std::optional<std::size_t> {
    for (std::size_t t = 0; t < s->transitions.size(); ++t)
      if (s->transitions[t].chars.contains(layout_.classes().first(column))) return t;
    return std::nullopt;
  };
  std::vector<std::uint32_t> next(rows * width, 0);
  std::vector<std::uint32_t> output(rows * width, 0);
  std::vector<word_output> words(1);
  std::map<std::array<std::uint64_t, 6>, std::uint32_t> known;
  // The index of a word, or nothing when the output does not fit one.
  const auto add_word = [&](const std::string& literals, const std::vector<int>& ages) -> std::optional<std::uint32_t> {
    word_output w;
    if (!fit_word(literals, ages, w)) return std::nullopt;
    const auto [at, fresh] = known.emplace(
        std::array<std::uint64_t, 6>{w.literals, w.keep[0], w.keep[1], w.rotate[0], w.rotate[1], w.length},
        static_cast<std::uint32_t>(words.size()));
    if (fresh) words.push_back(w);
    return at->second;
  };
  // An end of the text, after the given units: a word when they fit one,
  // else an output spelt out, which replace those of the single table.
  std::vector<packed_output> ends(1);
  const std::size_t units_before = units_.size();
  const auto set_end = [&](std::size_t cell, const std::string& literals, const std::vector<int>& ages) {
    if (const auto word = add_word(literals, ages)) {
      next[cell] = 1;
      output[cell] = *word;
      return;
    }
    next[cell] = 2;
    output[cell] = static_cast<std::uint32_t>(ends.size());
    ends.push_back(pack(literals, ages, units_));
  };
  const auto pair_row = [width](const tx_state* s) { return static_cast<std::uint32_t>((s->id + 1) * width); };
  const auto build = [&] {
    for (const auto& s : machine.states) {
      const std::size_t paired = pair_row(s.get());
      if (const auto& end = end_units[s->id]) set_end(paired, end->literals, end->ages);
      for (std::size_t first = 2; first < columns; ++first) {
        const auto t1 = taking(s.get(), first);
        if (!t1) continue;
        const tx_transition& one = s->transitions[*t1];
        const output_units& a = step_units[s->id][*t1];
        // Column (first, end): the last byte of an odd text, then its end.
        if (const auto& end = end_units[one.target->id]) {
          std::vector<int> ages = a.ages;
          ages.insert(ages.end(), end->ages.begin(), end->ages.end());
          set_end(paired + layout_.pair_column(first, byte_classes::end_column), a.literals + end->literals, ages);
        }
        for (std::size_t second = 2; second < columns; ++second) {
          const auto t2 = taking(one.target, second);
          if (!t2) continue;
          // The first output's references count from one byte further back.
          const output_units& b = step_units[one.target->id][*t2];
          std::vector<int> ages;
          for (const int age : a.ages) ages.push_back(age < 0 ? age : age + 1);
          ages.insert(ages.end(), b.ages.begin(), b.ages.end());
          const auto both = add_word(a.literals + b.literals, ages);
          if (!both) return false;
          next[paired + layout_.pair_column(first, second)] = pair_row(one.target->transitions[*t2].target);
          output[paired + layout_.pair_column(first, second)] = *both;
        }
      }
    }
    return true;
  };
  // Cells hold a word's offset in bytes (see share_columns).
  if (!build() || words.size() * sizeof(word_output) > std::numeric_limits<std::uint16_t>::max() + std::size_t{1}) {
    units_.resize(units_before);
    return;
  }
  pair_start_ = static_cast<std::uint32_t>(layout_.pair_row(start_));
  pair_outputs_ = std::move(words);
  pair_outputs_.shrink_to_fit();
  share_columns(next, output, width);
  outputs_ = std::move(ends);
  outputs_.shrink_to_fit();
  units_.shrink_to_fit();
  next_ = std::vector<std::uint32_t>();
  output_ = std::vector<std::uint32_t>();
}

void dense_tx_machine::share_columns(std::vector<std::uint32_t>& next, std::vector<std::uint32_t>& output,
                                     std::size_t width) {
  const std::size_t rows = next.size() / width;
  // A column as its cells from row to row, rows still counted in `width`.
  std::map<std::vector<std::uint64_t>, std::uint16_t> known;
  std::vector<std::size_t> kept;  // the first pair column of each kind
  pair_columns_.assign(width, 0);
  for (std::size_t k = 0; k < width; ++k) {
    std::vector<std::uint64_t> cells(rows);
    for (std::size_t r = 0; r < rows; ++r)
      cells[r] = std::uint64_t{next[r * width + k]} << 32 | output[r * width + k];
    const auto [at, fresh] = known.emplace(std::move(cells), static_cast<std::uint16_t>(kept.size()));
    if (fresh) kept.push_back(k);
    pair_columns_[k] = at->second;
  }
  // Rows of kept.size() cells: a row offset of `width` cells becomes one of
  // that many; the codes 1 and 2 of the end columns stay as they are.
  const std::size_t shared = kept.size();
  const auto moved = [&](std::uint32_t offset, std::size_t k) {
    const bool end = k % layout_.columns() == byte_classes::end_column;
    return static_cast<std::uint16_t>(end ? offset : offset / width * shared);
  };
  // A word's cell holds its offset in bytes, which the walk adds to the
  // table's address as it is; an end output spelt out keeps its index.
  const auto word_offset = [&](std::uint32_t next_code, std::uint32_t index, std::size_t k) {
    const bool end = k % layout_.columns() == byte_classes::end_column;
    return static_cast<std::uint16_t>(end && next_code == 2 ? index : index * sizeof(word_output));
  };
  pair_next_.assign(rows * shared, 0);
  pair_output_.assign(rows * shared, 0);
  for (std::size_t r = 0; r < rows; ++r)
    for (std::size_t c = 0; c < shared; ++c) {
      pair_next_[r * shared + c] = moved(next[r * width + kept[c]], kept[c]);
      pair_output_[r * shared + c] = word_offset(next[r * width + kept[c]], output[r * width + kept[c]], kept[c]);
    }
  pair_start_ = static_cast<std::uint32_t>(pair_start_ / width * shared);
  pair_bytes_.resize(256);
  for (int b = 0; b < 256; ++b) {
    const std::size_t column = layout_.column(static_cast<unsigned char>(b));
    pair_bytes_[b] = {static_cast<std::uint16_t>(column * layout_.columns()), static_cast<std::uint16_t>(column)};
  }
  for (const word_output& w : pair_outputs_) two_groups_ = two_groups_ || w.keep[1] != 0;
}

std::size_t dense_tx_machine::write(const packed_output& o, std::string_view text, std::size_t last,
                                    std::uint64_t window, char* scratch, std::size_t written) const noexcept {
  // The checks at build time keep both the reads and the writes in bounds.
  if (o.spelt_out) {
    for (std::uint32_t u = o.first_unit; u < o.first_unit + o.length; ++u)
      scratch[written++] = units_[u].reference ? text[last - units_[u].age] : units_[u].literal;
    return written;
  }
  store_word(scratch + written, o.literals | ((window >> o.right[0]) & o.mask[0]) << o.left[0] |
                                    ((window >> o.right[1]) & o.mask[1]) << o.left[1]);
  return written + o.length;
}

int dense_tx_machine::write_bytes(std::string_view text, char* scratch) const noexcept {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const std::uint32_t* next = next_.data();
  const std::uint32_t* output = output_.data();
  const packed_output* outputs = outputs_.data();
  std::uint64_t window = 0;  // the last eight bytes read, the newest in the top byte
  std::size_t written = 0;
  std::size_t r = start_;  // full width: no zero extension in the chain of loads
  const auto walk_byte = [&](std::size_t i) {
    const std::size_t cell = r + layout_.column(bytes[i]);
    r = next[cell];
    window = window >> 8 | std::uint64_t{bytes[i]} << 56;
    written = write(outputs[output[cell]], text, i, window, scratch, written);
  };
  if (!walk_layout::walk_blocks<1>(n, r, walk_byte) || next[r + byte_classes::end_column] == 0) return -1;
  return static_cast<int>(write(outputs[output[r + byte_classes::end_column]], text, n - 1, window, scratch, written));
}

template <bool two_groups>
int dense_tx_machine::write_pairs(std::string_view text, char* scratch) const noexcept {
  return walk_pairs<two_groups, true>(text, scratch);
}

template <int walk, bool spelt_ends>
bool dense_tx_machine::within(const dense_tx_machine& table, std::string_view text, char* buffer,
                              std::size_t capacity, std::size_t& length) noexcept {
  char scratch[scratch_size];
  const int n = walk == 0 ? table.write_bytes(text, scratch) : table.walk_pairs<walk == 2, spelt_ends>(text, scratch);
  if (n < 0 || static_cast<std::size_t>(n) > capacity) {
    length = 0;
    return false;
  }
  copy_out(buffer, scratch, static_cast<std::size_t>(n));
  length = static_cast<std::size_t>(n);
  return true;
}

template <bool two_groups, bool spelt_ends>
int dense_tx_machine::walk_pairs(std::string_view text, char* scratch) const noexcept {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const std::uint16_t* next = pair_next_.data();
  const std::uint16_t* output = pair_output_.data();
  const std::uint16_t* columns = pair_columns_.data();
  const byte_columns* of_byte = pair_bytes_.data();
  const char* words = reinterpret_cast<const char*>(pair_outputs_.data());
  const auto word_at = [words](std::size_t offset) -> const word_output& {
    return *reinterpret_cast<const word_output*>(words + offset);
  };
  std::uint64_t window = 0;  // the last eight bytes read, the newest in the top byte
  std::size_t written = 0;
  std::size_t r = pair_start_;
  const auto put = [&](const word_output& w) {
    store_word(scratch + written, two_groups ? w.of(window) : w.of_one(window));
    written += w.length;
  };
  const auto take_pair = [&](std::size_t at) {
    const std::uint64_t both = load_pair(bytes + at);
    const std::size_t cell =
        r + columns[std::size_t{of_byte[bytes[at]].first} + std::size_t{of_byte[bytes[at + 1]].second}];
    r = next[cell];
    window = window >> 16 | both << 48;
    put(word_at(output[cell]));
  };
  // Pairs up to the last byte of an odd text.
  const std::size_t odd = n % 2;
  if (!walk_layout::walk_blocks<2>(n - odd, r, take_pair)) return -1;
  // The end: column (last, end) of an odd text, (end, end) of an even one,
  // chosen by arithmetic rather than a choice, which compilers turn into a
  // branch on the length's parity, anyone's guess. A row that may not end
  // there writes the empty word.
  // The last byte of an odd text, and a zero byte for an even one, read
  // through a pointer chosen without a branch.
  const unsigned char none = 0;
  const std::uint64_t last = *(odd != 0 ? bytes + n - 1 : &none);
  const std::size_t cell = r + columns[(of_byte[last].first + byte_classes::end_column) & (0 - odd)];
  window = window >> (8 * odd) | last << 56;
  if (spelt_ends && next[cell] == 2)
    written = write(outputs_[output[cell]], text, n - 1, window, scratch, written);
  else
    put(word_at(output[cell]));
  return static_cast<int>(written) | -static_cast<int>(next[cell] == 0);
}

int dense_tx_machine::canonicalise(std::string_view text, char* buffer) const noexcept {
  char scratch[scratch_size];
  const int n = write_canonical(text, scratch);
  if (n > 0) copy_out(buffer, scratch, static_cast<std::size_t>(n));
  return n;
}

std::size_t dense_tx_machine::memory() const noexcept {
  return sizeof(*this) + (next_.capacity() + output_.capacity()) * sizeof(std::uint32_t) +
         outputs_.capacity() * sizeof(packed_output) + units_.capacity() * sizeof(unit) +
         (pair_columns_.capacity() + pair_next_.capacity() + pair_output_.capacity()) * sizeof(std::uint16_t) +
         pair_bytes_.capacity() * sizeof(byte_columns) +
         pair_outputs_.capacity() * sizeof(word_output);
}

}  // namespace velto::detail
