// Building the one-walk ranking table of a canonicalising machine with its
// canonical map, by exploring the rows reachable from the start.
#include "canonical/dense_encoder.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "acceptor/codec.hpp"
#include "canonical/tx_machine_shape.hpp"
#include "foundation/flat_index.hpp"

namespace velto::detail {

namespace {

// Ages the window holds: the character just read and seven before it.
constexpr std::size_t window_ages = 8;

// A row: the machine's state, the canonical map's state, and the canonical
// columns of the characters still to be copied, the newest first.
struct row_key {
  const tx_state* machine;
  const state* canonical;
  std::string recent;

  std::string packed() const {
    std::string key(sizeof machine + sizeof canonical, '\0');
    std::memcpy(&key[0], &machine, sizeof machine);
    std::memcpy(&key[sizeof machine], &canonical, sizeof canonical);
    return key + recent;
  }
};

// What one output adds, walked through the canonical map.
struct output_rank {
  const state* canonical = nullptr;  // null when the map refuses the output
  std::uint64_t base = 0;
  std::uint64_t current = 0;                        // multiplier of the character just read
  std::array<std::uint64_t, window_ages> older{};  // multipliers by age
  std::array<bool, window_ages> used{};
};

}  // namespace

std::unique_ptr<dense_encoder> dense_encoder::try_build(const tx_machine& machine, const state_map& canonical,
                                                        std::size_t pair_cells, bool narrow,
                                                        std::size_t indexed_cells) {
  if (!tx_machine_shape::well_formed(machine) || canonical.start == nullptr) return nullptr;
  if (longest_text(canonical) > tx_machine::buffer_size) return nullptr;
  const auto order = tx_machine_shape::post_order(machine);
  if (!order) return nullptr;

  // Find per state how many of the characters read before the next one its
  // outputs and those after it still copy.
  auto decoded = tx_machine_shape::decode_all(machine);
  if (!decoded) return nullptr;
  const std::vector<std::optional<output_units>>& end_units = decoded->end;
  const std::vector<std::vector<output_units>>& step_units = decoded->step;
  std::vector<std::size_t> needed(machine.states.size(), 0);
  for (const tx_state* s : *order) {
    std::size_t need = 0;
    if (end_units[s->id]) {
      if (end_units[s->id]->oldest > window_ages) return nullptr;
      need = end_units[s->id]->oldest;
    }
    for (std::size_t i = 0; i < s->transitions.size(); ++i) {
      const output_units& d = step_units[s->id][i];
      if (d.oldest > window_ages) return nullptr;
      // Age k of a step is the k-th character before the one it reads.
      const std::size_t after = needed[s->transitions[i].target->id];
      need = std::max({need, d.oldest > 0 ? d.oldest - 1 : 0, after > 0 ? after - 1 : 0});
    }
    needed[s->id] = need;
  }

  std::vector<ascii_char_set> sets = walk_layout::sets_of(canonical);
  const byte_classes canonical_classes(sets);
  const std::vector<ascii_char_set> machine_sets = tx_machine_shape::sets_of(machine);
  sets.insert(sets.end(), machine_sets.begin(), machine_sets.end());
  std::unique_ptr<dense_encoder> table(new dense_encoder(walk_layout(sets)));
  const std::size_t columns = table->layout_.columns();
  for (int b = 0; b < 256; ++b)
    table->distance_[static_cast<std::size_t>(b)] = canonical_classes.offset(static_cast<unsigned char>(b));

  // The first character of the canonical class in `column`, standing for
  // every character of it; nothing for characters the map never takes.
  const auto representative = [&canonical_classes](char column) -> std::optional<char> {
    const auto k = static_cast<std::uint8_t>(column);
    if (k == byte_classes::refused_column) return std::nullopt;
    return canonical_classes.first(k);
  };

  // Walks an output through the canonical map from q. `current` is the
  // canonical column of the character just read (for a step), `recent` the
  // columns of the characters before it; at the end of the text, age 0 is
  // recent[0]. False when a reference reaches past what `recent` holds.
  const auto walk_output = [&](const output_units& units, const state* q, std::optional<char> current,
                               const std::string& recent, output_rank& out) {
    out.canonical = q;
    for (std::size_t u = 0; u < units.ages.size(); ++u) {
      if (out.canonical == nullptr) return true;
      const int age = units.ages[u];
      if (age < 0) {
        out.canonical = codec::step(out.canonical, units.literals[u], out.base);
        continue;
      }
      const std::size_t back = current ? static_cast<std::size_t>(age) - 1 : static_cast<std::size_t>(age);
      if (current && age == 0) {
        const auto c = representative(*current);
        out.canonical = c ? codec::step(out.canonical, *c, out.base) : nullptr;
        if (out.canonical != nullptr) out.current += out.canonical->count;
        continue;
      }
      if (back >= recent.size()) return false;
      const auto c = representative(recent[back]);
      out.canonical = c ? codec::step(out.canonical, *c, out.base) : nullptr;
      if (out.canonical != nullptr) {
        out.older[static_cast<std::size_t>(age)] += out.canonical->count;
        out.used[static_cast<std::size_t>(age)] = true;
      }
    }
    return true;
  };

  std::unordered_map<std::string, std::uint32_t> rows;
  std::vector<row_key> keys;
  std::deque<std::uint32_t> queue;
  std::vector<std::pair<std::size_t, output_rank>> copying;  // cells whose outputs copy older characters
  // The offset of the row for `key`, made and queued when new; nothing
  // beyond the row limit.
  const auto intern = [&](row_key key) -> std::optional<std::uint32_t> {
    const auto [at, fresh] = rows.emplace(key.packed(), static_cast<std::uint32_t>(keys.size() + 1));
    if (fresh) {
      if (keys.size() + 1 >= row_limit) return std::nullopt;
      keys.push_back(std::move(key));
      queue.push_back(at->second);
      table->next_.resize(table->next_.size() + columns, 0);
      table->steps_.resize(table->steps_.size() + columns, step{0, 0});
    }
    return static_cast<std::uint32_t>(at->second * columns);
  };
  const auto record = [&](std::size_t cell, const output_rank& out) {
    table->steps_[cell] = {out.base, out.current};
    if (std::find(out.used.begin(), out.used.end(), true) != out.used.end()) copying.emplace_back(cell, out);
  };

  table->next_.assign(columns, 0);  // the dead row
  table->steps_.assign(columns, step{0, 0});
  const auto start = intern({machine.start, canonical.start, {}});
  if (!start) return nullptr;
  table->start_ = *start;
  while (!queue.empty()) {
    const std::uint32_t index = queue.front();
    queue.pop_front();
    const row_key key = keys[index - 1];
    const std::size_t row = index * columns;
    const tx_state* s = key.machine;
    if (end_units[s->id]) {
      output_rank out;
      if (!walk_output(*end_units[s->id], key.canonical, std::nullopt, key.recent, out)) return nullptr;
      if (out.canonical != nullptr && out.canonical->accepting()) {
        out.base += 1;
        table->next_[row + byte_classes::end_column] = 1;
        record(row + byte_classes::end_column, out);
      }
    }
    for (std::size_t k = 2; k < columns; ++k) {
      const char c = table->layout_.classes().first(k);
      const auto t = std::find_if(s->transitions.begin(), s->transitions.end(),
                                  [c](const tx_transition& x) { return x.chars.contains(c); });
      if (t == s->transitions.end()) continue;
      const char current = static_cast<char>(canonical_classes.column(static_cast<unsigned char>(c)));
      output_rank out;
      if (!walk_output(step_units[s->id][static_cast<std::size_t>(t - s->transitions.begin())], key.canonical,
                       current, key.recent, out))
        return nullptr;
      if (out.canonical == nullptr) continue;
      std::string recent = current + key.recent;
      recent.resize(std::min(recent.size(), needed[t->target->id]));
      const auto target = intern({t->target, out.canonical, std::move(recent)});
      if (!target) return nullptr;
      table->next_[row + k] = *target;
      record(row + k, out);
    }
  }

  // Terms of older characters, laid out once all cells are known.
  table->windowed_ = !copying.empty();
  if (table->windowed_) {
    table->previous_.assign(table->next_.size(), 0);
    table->older_.assign(table->next_.size(), 0);
    table->ends_.assign(1, end_terms{});
    for (const auto& [cell, out] : copying) {
      if (cell % columns == byte_classes::end_column) {
        table->older_[cell] = static_cast<std::uint32_t>(table->ends_.size());
        table->ends_.push_back(out.older);
        continue;
      }
      table->previous_[cell] = out.older[1];
      const std::size_t first = table->terms_.size();
      for (std::size_t age = 2; age < window_ages; ++age)
        if (out.used[age]) table->terms_.push_back({out.older[age], static_cast<std::uint32_t>(8 * age), false});
      if (table->terms_.size() == first) continue;
      table->terms_.back().last = true;
      table->older_[cell] = static_cast<std::uint32_t>(first + 1);
    }
  }
  if (!narrow || !table->build_narrow(canonical.start->count, pair_cells, indexed_cells))
    table->build_pairs(pair_cells);
  table->walk_ = table->chosen_walk();
  return table;
}

bool dense_encoder::build_narrow(std::uint64_t largest_value, std::size_t pair_cells, std::size_t indexed_cells) {
  // Values below 2^32, and no copies older than the character before the
  // one just read (or, at the end, before the last).
  if (largest_value > UINT32_MAX) return false;
  if (std::any_of(terms_.begin(), terms_.end(), [](const older_term& t) { return t.multiplier != 0; }) ||
      std::any_of(ends_.begin(), ends_.end(), [](const end_terms& terms) {
        return std::any_of(terms.begin() + 2, terms.end(), [](std::uint64_t m) { return m != 0; });
      }))
    return build_deep();

  const std::size_t columns = layout_.columns();
  const std::size_t rows = next_.size() / columns;
  const auto cell_of = [&](std::size_t cell) {
    narrow_cell c{next_[cell] * static_cast<std::uint32_t>(sizeof(narrow_cell)),
                  static_cast<std::uint32_t>(steps_[cell].base), static_cast<std::uint32_t>(steps_[cell].multiplier),
                  windowed_ ? static_cast<std::uint32_t>(previous_[cell]) : 0};
    if (cell % columns == byte_classes::end_column) {
      c.next = next_[cell];
      if (windowed_) {
        const end_terms& terms = ends_[older_[cell]];
        c.previous = static_cast<std::uint32_t>(terms[0]);
        c.current = static_cast<std::uint32_t>(terms[1]);
      }
    }
    return c;
  };
  std::vector<narrow_cell> cells(next_.size());
  for (std::size_t cell = 0; cell < cells.size(); ++cell) cells[cell] = cell_of(cell);

  const std::size_t width = layout_.pair_cells(1);
  // A table has the dead row and the start's, so a row of pairs spans at
  // most half the limit: its offsets fit 16 bits, as do all the offsets and
  // step indices of an indexed table.
  static_assert(narrow_pair_cell_limit / 2 * sizeof(narrow_pair) <= UINT16_MAX);
  static_assert(narrow_indexed_cell_limit * sizeof(narrow_pair_cell) <= UINT16_MAX);
  const std::size_t pair_table = layout_.pair_cells(rows);
  const bool in_place = pair_table <= std::min(pair_cells, narrow_pair_cell_limit);
  if (in_place || pair_table <= std::min(indexed_cells, narrow_indexed_cell_limit)) {
    const bool indexed = !in_place;
    const std::size_t cell_size = indexed ? sizeof(narrow_pair_cell) : sizeof(narrow_pair);
    const auto pair_row = [&](std::size_t single) {
      return static_cast<std::uint32_t>(single / columns * width * cell_size);
    };
    std::vector<narrow_pair> pairs(rows * width, narrow_pair{0, 0, 0, 0, 0});
    for (std::size_t row = 0; row < rows; ++row) {
      const std::size_t single = row * columns;
      narrow_pair* paired = &pairs[row * width];
      const narrow_cell& end = cells[single + byte_classes::end_column];
      paired[byte_classes::end_column] = {end.next, end.base, end.previous, end.current, 0};
      for (std::size_t first = 2; first < columns; ++first) {
        const std::size_t middle = next_[single + first];
        if (middle == 0) continue;
        const narrow_cell& one = cells[single + first];
        const narrow_cell& then_end = cells[middle + byte_classes::end_column];
        if (then_end.next != 0)
          paired[layout_.pair_column(first, byte_classes::end_column)] = {
              1, one.base + then_end.base, one.previous + then_end.current, one.current + then_end.previous, 0};
        for (std::size_t second = 2; second < columns; ++second) {
          const std::size_t target = next_[middle + second];
          if (target == 0) continue;
          const narrow_cell& two = cells[middle + second];
          paired[layout_.pair_column(first, second)] = {pair_row(target), one.base + two.base, one.previous,
                                                        one.current + two.previous, two.current};
        }
      }
    }
    if (indexed) {
      // Each distinct step once: most cells repeat the step of another.
      flat_index known;  // of narrow_steps_
      const auto hash = [](const narrow_pair_step& t) {
        return (std::uint64_t{t.base} << 32 | t.before) * 0x9E3779B97F4A7C15ULL ^
               (std::uint64_t{t.first} << 32 | t.second);
      };
      const auto same = [](const narrow_pair_step& x, const narrow_pair_step& y) {
        return x.base == y.base && x.before == y.before && x.first == y.first && x.second == y.second;
      };
      narrow_steps_.assign(1, narrow_pair_step{0, 0, 0, 0});
      known.insert(hash(narrow_steps_[0]), 0);
      narrow_indexed_.resize(pairs.size());
      for (std::size_t cell = 0; cell < pairs.size(); ++cell) {
        const narrow_pair& p = pairs[cell];
        const narrow_pair_step step{p.base, p.before, p.first, p.second};
        const std::uint64_t h = hash(step);
        std::uint32_t index = known.find(h, [&](std::uint32_t i) { return same(narrow_steps_[i], step); });
        if (index == flat_index::absent) {
          index = static_cast<std::uint32_t>(narrow_steps_.size());
          known.insert(h, index);
          narrow_steps_.push_back(step);
        }
        narrow_indexed_[cell] = {static_cast<std::uint16_t>(p.next), static_cast<std::uint16_t>(index)};
      }
      narrow_steps_.shrink_to_fit();
    } else {
      narrow_pairs_ = std::move(pairs);
    }
    narrow_start_ = pair_row(start_);
    for (std::size_t b = 0; b < 256; ++b) {
      const std::size_t column = layout_.column(static_cast<unsigned char>(b));
      first_offset_[b] = static_cast<std::uint16_t>(layout_.pair_column(column, 0) * cell_size);
      second_offset_[b] = static_cast<std::uint16_t>(column * cell_size);
    }
  } else {
    narrow_cells_ = std::move(cells);
    narrow_start_ = start_ * static_cast<std::uint32_t>(sizeof(narrow_cell));
    for (std::size_t b = 0; b < 256; ++b)
      second_offset_[b] =
          static_cast<std::uint16_t>(layout_.column(static_cast<unsigned char>(b)) * sizeof(narrow_cell));
  }
  release_wide();
  return true;
}

bool dense_encoder::build_deep() {
  if (std::any_of(terms_.begin(), terms_.end(),
                  [](const older_term& t) { return t.multiplier != 0 && t.shift / 8 >= deep_ages; }))
    return false;
  for (const end_terms& terms : ends_)
    if (std::any_of(terms.begin() + deep_ages, terms.end(), [](std::uint64_t m) { return m != 0; })) return false;
  const std::size_t columns = layout_.columns();
  deep_cells_.resize(next_.size());
  for (std::size_t cell = 0; cell < next_.size(); ++cell) {
    deep_cell& c = deep_cells_[cell];
    c.base = static_cast<std::uint32_t>(steps_[cell].base);
    if (cell % columns == byte_classes::end_column) {
      c.next = next_[cell];
      if (windowed_)
        for (std::size_t age = 0; age < deep_ages; ++age)
          c.by_age[age] = static_cast<std::uint32_t>(ends_[older_[cell]][age]);
      continue;
    }
    c.next = next_[cell] * static_cast<std::uint32_t>(sizeof(deep_cell));
    c.by_age[0] = static_cast<std::uint32_t>(steps_[cell].multiplier);
    if (!windowed_) continue;
    c.by_age[1] = static_cast<std::uint32_t>(previous_[cell]);
    if (older_[cell] != 0)
      for (const older_term* t = terms_.data() + older_[cell] - 1;; ++t) {
        if (t->shift / 8 < deep_ages) c.by_age[t->shift / 8] += static_cast<std::uint32_t>(t->multiplier);
        if (t->last) break;
      }
  }
  narrow_start_ = start_ * static_cast<std::uint32_t>(sizeof(deep_cell));
  for (std::size_t b = 0; b < 256; ++b)
    second_offset_[b] = static_cast<std::uint16_t>(layout_.column(static_cast<unsigned char>(b)) * sizeof(deep_cell));
  release_wide();
  return true;
}

void dense_encoder::release_wide() {
  std::vector<std::uint32_t>().swap(next_);
  std::vector<step>().swap(steps_);
  std::vector<std::uint64_t>().swap(previous_);
  std::vector<std::uint32_t>().swap(older_);
  std::vector<older_term>().swap(terms_);
  std::vector<end_terms>().swap(ends_);
}

void dense_encoder::build_pairs(std::size_t pair_cells) {
  const std::size_t columns = layout_.columns();
  const std::size_t rows = next_.size() / columns;
  const std::size_t width = layout_.pair_cells(1);
  if (layout_.pair_cells(rows) > pair_cells) return;

  // The multipliers of a single step by age, and which ages it copies.
  struct by_age {
    std::array<std::uint64_t, window_ages + 1> multiplier{};
    std::array<bool, window_ages + 1> used{};
  };
  const auto ages_of = [this](std::size_t cell) {
    by_age a;
    a.multiplier[0] = steps_[cell].multiplier;
    if (!windowed_) return a;
    a.multiplier[1] = previous_[cell];
    if (older_[cell] != 0)
      for (const older_term* t = terms_.data() + older_[cell] - 1;; ++t) {
        a.multiplier[t->shift / 8] = t->multiplier;
        a.used[t->shift / 8] = true;
        if (t->last) break;
      }
    return a;
  };
  // A pair step from the multipliers by age from its second byte; false
  // when it would copy beyond the window.
  const std::size_t ends_before = ends_.size();
  std::vector<std::vector<older_term>> older_of_step(1);  // by pair step
  const auto add_step = [&](std::uint64_t base, const by_age& a, std::uint32_t& index) {
    if (a.used[window_ages]) return false;
    std::vector<older_term> terms;
    for (std::size_t age = 3; age < window_ages; ++age)
      if (a.used[age]) terms.push_back({a.multiplier[age], static_cast<std::uint32_t>(8 * age), false});
    index = static_cast<std::uint32_t>(pair_steps_.size());
    pair_steps_.push_back({base, a.multiplier[0], a.multiplier[1], a.multiplier[2], 0});
    older_of_step.push_back(std::move(terms));
    return true;
  };

  pair_cells_.assign(rows * width, pair_cell{0, 0});
  pair_steps_.assign(1, pair_step{0, 0, 0, 0, 0});
  bool fits = true;
  for (std::size_t row = 0; fits && row < rows; ++row) {
    const std::size_t single = row * columns;
    const std::size_t paired = row * width;
    if (next_[single + byte_classes::end_column] != 0) {
      pair_cells_[paired] = {1, static_cast<std::uint32_t>(pair_steps_.size())};
      pair_steps_.push_back({steps_[single].base, 0, 0, 0, windowed_ ? older_[single] : 0});
      older_of_step.emplace_back();
    }
    for (std::size_t first = 2; fits && first < columns; ++first) {
      const std::size_t cell = single + first;
      const std::uint32_t middle = next_[cell];
      if (middle == 0) continue;
      const by_age one = ages_of(cell);
      // Column (first, end): the last byte of an odd text, then its end.
      const std::size_t end = middle + byte_classes::end_column;
      if (next_[end] != 0) {
        pair_step s{steps_[cell].base + steps_[end].base, one.multiplier[0], 0, 0, 0};
        if (windowed_) {
          // Everything by age from the last byte, evaluated as an end.
          end_terms terms = ends_[older_[end]];
          for (std::size_t age = 0; age < window_ages; ++age) terms[age] += one.multiplier[age];
          s.second = 0;
          s.older = static_cast<std::uint32_t>(ends_.size());
          ends_.push_back(terms);
        }
        pair_cells_[paired + layout_.pair_column(first, byte_classes::end_column)] = {1, static_cast<std::uint32_t>(pair_steps_.size())};
        pair_steps_.push_back(s);
        older_of_step.emplace_back();
      }
      for (std::size_t second = 2; fits && second < columns; ++second) {
        const std::size_t cell2 = middle + second;
        if (next_[cell2] == 0) continue;
        const by_age two = ages_of(cell2);
        by_age both = two;
        for (std::size_t age = 1; age <= window_ages; ++age) {
          both.multiplier[age] += one.multiplier[age - 1];
          both.used[age] = both.used[age] || one.used[age - 1];
        }
        pair_cell& at = pair_cells_[paired + layout_.pair_column(first, second)];
        fits = add_step(steps_[cell].base + steps_[cell2].base, both, at.step);
        at.next = static_cast<std::uint32_t>(layout_.pair_row(next_[cell2]));
      }
    }
  }
  if (!fits) {
    if (windowed_) ends_.resize(ends_before);
    pair_cells_.clear();
    pair_steps_.clear();
    pair_cells_.shrink_to_fit();
    pair_steps_.shrink_to_fit();
    return;
  }
  // The same number of older terms for every step, padded with zeros, so
  // that the walk's loop over them always runs alike.
  for (const auto& terms : older_of_step) pair_older_count_ = std::max(pair_older_count_, terms.size());
  pair_older_.assign(pair_steps_.size() * pair_older_count_, older_term{0, 0, false});
  for (std::size_t step = 0; step < older_of_step.size(); ++step)
    std::copy(older_of_step[step].begin(), older_of_step[step].end(), pair_older_.data() + step * pair_older_count_);
  pair_start_ = static_cast<std::uint32_t>(layout_.pair_row(start_));
}

std::size_t dense_encoder::memory() const noexcept {
  return sizeof(*this) + (next_.capacity() + older_.capacity()) * sizeof(std::uint32_t) +
         steps_.capacity() * sizeof(step) + previous_.capacity() * sizeof(std::uint64_t) +
         terms_.capacity() * sizeof(older_term) + ends_.capacity() * sizeof(end_terms) +
         pair_cells_.capacity() * sizeof(pair_cell) + pair_steps_.capacity() * sizeof(pair_step) +
         pair_older_.capacity() * sizeof(older_term) + narrow_cells_.capacity() * sizeof(narrow_cell) +
         narrow_pairs_.capacity() * sizeof(narrow_pair) + narrow_indexed_.capacity() * sizeof(narrow_pair_cell) +
         narrow_steps_.capacity() * sizeof(narrow_pair_step) +
         deep_cells_.capacity() * sizeof(deep_cell);
}

std::uint64_t dense_encoder::walk_narrow_bytes(std::string_view text) const noexcept {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const auto* cells = reinterpret_cast<const char*>(narrow_cells_.data());
  const auto at = [cells](std::size_t offset) -> const narrow_cell& {
    return *reinterpret_cast<const narrow_cell*>(cells + offset);
  };
  std::size_t r = narrow_start_;
  // Arithmetic modulo 2^32 is exact: the table is narrow only when every
  // value is below 2^32.
  std::uint32_t sum = 0;
  std::uint32_t waiting = 0;   // the multiplier of the last character so far
  std::uint32_t previous = 0;  // its distance
  const auto walk_byte = [&](std::size_t i) {
    const unsigned char byte = bytes[i];
    const narrow_cell& cell = at(r + second_offset_[byte]);
    r = cell.next;
    sum += cell.base + (waiting + cell.previous) * previous;
    waiting = cell.current;
    previous = distance_[byte];
  };
  if (!walk_layout::walk_blocks<1>(n, r, walk_byte)) return 0;
  const narrow_cell& end = at(r);
  sum += end.base + (waiting + end.previous) * previous;
  if (n >= 2) sum += end.current * distance_[bytes[n - 2]];
  return sum & (std::uint64_t{0} - (end.next != 0));
}

template <typename Cell>
std::uint64_t dense_encoder::walk_narrow_pairs(const Cell* table, std::string_view text) const noexcept {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const auto* cells = reinterpret_cast<const char*>(table);
  const auto at = [cells](std::size_t offset) -> const Cell& {
    return *reinterpret_cast<const Cell*>(cells + offset);
  };
  std::size_t r = narrow_start_;
  std::uint32_t sum = 0;
  std::uint32_t waiting = 0;
  std::uint32_t previous = 0;
  const auto take_pair = [&](std::size_t i) {
    const unsigned char a = bytes[i];
    const unsigned char b = bytes[i + 1];
    const Cell& cell = at(first_offset_[a] + second_offset_[b] + r);
    r = cell.next;
    const auto& s = step_of(cell);
    sum += s.base + (waiting + s.before) * previous + s.first * distance_[a];
    waiting = s.second;
    previous = distance_[b];
  };
  const std::size_t odd = n % 2;
  if (!walk_layout::walk_blocks<2>(n - odd, r, take_pair)) return 0;
  // Column (last, end) of an odd text, (end, end) of an even one, without a
  // branch on the parity; `first` multiplies the last byte of an odd text
  // and the byte before the last of an even one.
  const std::size_t last = n != 0 ? bytes[n - 1] : 0;
  const Cell& end = at(r + (first_offset_[last] & (0 - odd)));
  const auto& s = step_of(end);
  const std::uint32_t d = n >= 2 - odd ? distance_[bytes[n - 2 + odd]] : 0;
  sum += s.base + (waiting + s.before) * previous + s.first * d;
  return sum & (std::uint64_t{0} - (end.next != 0));
}

// Out of line, as encode calls them: one per layout of the cells.
template std::uint64_t dense_encoder::walk_narrow_pairs(const narrow_pair*, std::string_view) const noexcept;
template std::uint64_t dense_encoder::walk_narrow_pairs(const narrow_pair_cell*, std::string_view) const noexcept;

std::uint64_t dense_encoder::walk_deep_bytes(std::string_view text) const noexcept {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const auto* cells = reinterpret_cast<const char*>(deep_cells_.data());
  const auto at = [cells](std::size_t offset) -> const deep_cell& {
    return *reinterpret_cast<const deep_cell*>(cells + offset);
  };
  std::size_t r = narrow_start_;
  std::uint32_t sum = 0;
  // The multipliers gathered so far and the distances of the last three
  // characters, the newest first.
  std::uint32_t w0 = 0, w1 = 0, w2 = 0;
  std::uint32_t d0 = 0, d1 = 0, d2 = 0;
  const auto walk_byte = [&](std::size_t i) {
    const unsigned char byte = bytes[i];
    const deep_cell& cell = at(r + second_offset_[byte]);
    r = cell.next;
    // The character three back gets its last multiplier.
    sum += cell.base + (w2 + cell.by_age[3]) * d2;
    w2 = w1 + cell.by_age[2];
    w1 = w0 + cell.by_age[1];
    w0 = cell.by_age[0];
    d2 = d1;
    d1 = d0;
    d0 = distance_[byte];
  };
  if (!walk_layout::walk_blocks<1>(n, r, walk_byte)) return 0;
  const deep_cell& end = at(r);
  sum += end.base + (w0 + end.by_age[0]) * d0 + (w1 + end.by_age[1]) * d1 + (w2 + end.by_age[2]) * d2;
  if (n >= 4) sum += end.by_age[3] * distance_[bytes[n - 4]];
  return sum & (std::uint64_t{0} - (end.next != 0));
}

template <int layout>
std::uint64_t dense_encoder::walk_of(const dense_encoder& table, std::string_view text) noexcept {
  switch (layout) {
    case 0: return table.walk_narrow_pairs(table.narrow_pairs_.data(), text);
    case 1: return table.walk_narrow_pairs(table.narrow_indexed_.data(), text);
    case 2: return table.walk_narrow_bytes(text);
    case 3: return table.walk_deep_bytes(text);
    case 4: return table.walk_bytes<true>(text);
    case 5: return table.walk_bytes<false>(text);
    case 6: return table.walk_pairs<true>(text);
    default: return table.walk_pairs<false>(text);
  }
}

dense_encoder::walk_function dense_encoder::chosen_walk() const noexcept {
  if (!narrow_pairs_.empty()) return &walk_of<0>;
  if (!narrow_indexed_.empty()) return &walk_of<1>;
  if (!narrow_cells_.empty()) return &walk_of<2>;
  if (!deep_cells_.empty()) return &walk_of<3>;
  if (pair_cells_.empty()) return windowed_ ? &walk_of<4> : &walk_of<5>;
  return windowed_ ? &walk_of<6> : &walk_of<7>;
}

}  // namespace velto::detail
