// Building the tables of the tables layout from the numbered models.
#include "emit/table_model.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "acceptor/byte_classes.hpp"
#include "emit/emitter.hpp"

namespace velto::detail {

namespace {

table_columns columns_of(const std::vector<ascii_char_set>& sets) {
  const byte_classes classes(sets);
  table_columns out;
  out.count = classes.columns();
  for (int c = 0; c < 128; ++c) {
    out.column[static_cast<std::size_t>(c)] = classes.column(static_cast<unsigned char>(c));
    out.offset[static_cast<std::size_t>(c)] = classes.offset(static_cast<unsigned char>(c));
  }
  return out;
}

// The first character of each column from 2 on.
std::vector<char> first_characters(const table_columns& columns) {
  std::vector<char> first(columns.count, '\0');
  for (int c = 127; c >= 0; --c) {
    const std::uint8_t k = columns.column[static_cast<std::size_t>(c)];
    if (k >= 2) first[k] = static_cast<char>(c);
  }
  return first;
}

std::uint64_t row_of(std::size_t state, std::size_t columns) { return (state + 1) * columns; }

// The columns of the arcs' sets, with more sets where given.
template <typename Model>
table_columns columns_of_arcs(const std::vector<Model>& states, std::vector<ascii_char_set> sets = {}) {
  for (const auto& s : states)
    for (const auto& arc : s.arcs) sets.push_back(arc.chars);
  return columns_of(sets);
}

// The rows of a state model; with `ranked`, the ranks of its cells too.
void fill_rows(const std::vector<state_model>& states, walk_rows& rows, rank_rows* ranks) {
  rows.columns = columns_of_arcs(states);
  const std::size_t width = rows.columns.count;
  const std::vector<char> first = first_characters(rows.columns);
  rows.next.assign((states.size() + 1) * width, 0);
  if (ranks) {
    ranks->base.assign(rows.next.size(), 0);
    ranks->multiplier.assign(rows.next.size(), 0);
  }
  for (std::size_t s = 0; s < states.size(); ++s) {
    const std::uint64_t r = row_of(s, width);
    if (states[s].accepting) rows.next[r] = 1;
    for (const auto& arc : states[s].arcs) {
      for (std::size_t k = 2; k < width; ++k) {
        // As in the machine, the first arc that holds a character takes it.
        if (!arc.chars.contains(first[k]) || rows.next[r + k] != 0) continue;
        rows.next[r + k] = row_of(static_cast<std::size_t>(arc.target), width);
        if (ranks) {
          ranks->base[r + k] = arc.offset + static_cast<std::uint64_t>(arc.chars.count_below(first[k])) * arc.count;
          ranks->multiplier[r + k] = arc.count;
        }
      }
    }
  }
  rows.start = row_of(0, width);
}

decode_pieces pieces_of(const std::vector<state_model>& states) {
  decode_pieces out;
  for (const auto& s : states) {
    out.accepting.push_back(s.accepting ? 1 : 0);
    out.first.push_back(out.width.size());
    for (const auto& arc : s.arcs) {
      for (const char_run& run : emitter::get_runs(arc.chars)) {
        const auto characters = static_cast<std::uint64_t>(run.last - run.first) + 1;
        out.width.push_back(arc.count * characters);
        out.count.push_back(arc.count);
        out.character.push_back(static_cast<std::uint8_t>(run.first));
        out.target.push_back(static_cast<std::uint64_t>(arc.target));
      }
    }
  }
  out.first.push_back(out.width.size());
  return out;
}

// The units of an output: a literal byte (0 and up) or a copy of the
// character `age` places back (-1 - age).
std::vector<int> units_of(const std::string& output) {
  std::vector<int> units;
  for (std::size_t i = 0; i < output.size(); ++i) {
    if (static_cast<unsigned char>(output[i]) != 0xFF || i + 1 == output.size()) {
      units.push_back(static_cast<unsigned char>(output[i]));
      continue;
    }
    units.push_back(-1 - (static_cast<unsigned char>(output[++i]) - 33));
  }
  return units;
}

canonical_rows canonical_of(const std::vector<tx_state_model>& states) {
  canonical_rows rows;
  rows.columns = columns_of_arcs(states);
  const std::size_t width = rows.columns.count;
  const std::vector<char> first = first_characters(rows.columns);
  // Fewest characters read on a path to each state: the breadth-first
  // numbering meets every state first on a shortest path.
  std::vector<int> depth(states.size(), -1);
  depth[0] = 0;
  for (std::size_t s = 0; s < states.size(); ++s)
    for (const auto& arc : states[s].arcs) {
      int& d = depth[static_cast<std::size_t>(arc.target)];
      if (d < 0 || d > depth[s] + 1) d = depth[s] + 1;
    }
  // Where each distinct output's units begin and end; the empty output, of
  // every cell that writes nothing, is the first.
  std::map<std::vector<int>, std::pair<std::uint64_t, std::uint64_t>> placed{{{}, {0, 0}}};
  // Sets a cell's units; `read` characters are known to lie behind them.
  const auto write = [&](std::uint64_t cell, const std::string& output, int read) {
    const std::vector<int> units = units_of(output);
    for (int u : units)
      if (u < 0 && -1 - u >= read) rows.reaches_before_start = true;
    auto found = placed.find(units);
    if (found == placed.end()) {
      const std::uint64_t from = rows.units.size();
      rows.units.insert(rows.units.end(), units.begin(), units.end());
      found = placed.emplace(units, std::make_pair(from, std::uint64_t{rows.units.size()})).first;
    }
    rows.first_unit[cell] = found->second.first;
    rows.end_unit[cell] = found->second.second;
  };
  rows.next.assign((states.size() + 1) * width, 0);
  rows.first_unit.assign(rows.next.size(), 0);
  rows.end_unit.assign(rows.next.size(), 0);
  for (std::size_t s = 0; s < states.size(); ++s) {
    const std::uint64_t r = row_of(s, width);
    if (states[s].end_output) {
      rows.next[r] = 1;
      write(r, *states[s].end_output, depth[s]);
    }
    for (const auto& arc : states[s].arcs) {
      for (std::size_t k = 2; k < width; ++k) {
        if (!arc.chars.contains(first[k]) || rows.next[r + k] != 0) continue;
        rows.next[r + k] = row_of(static_cast<std::size_t>(arc.target), width);
        // The character being read counts as read for its own output.
        write(r + k, arc.output, depth[s] + 1);
      }
    }
  }
  rows.start = row_of(0, width);
  return rows;
}

std::optional<encode_rows> encoder_of(const std::vector<tx_state_model>& machine, const rank_rows& rank) {
  const std::size_t states = machine.size();
  // held[t]: how many of the characters read before state t later outputs
  // may still copy, computed from the targets back (the machine is acyclic).
  std::vector<int> held(states, -1);
  int deepest = 0;
  std::vector<std::size_t> order;
  std::vector<int> mark(states, 0);
  std::vector<std::pair<std::size_t, std::size_t>> stack{{0, 0}};
  mark[0] = 1;
  while (!stack.empty()) {
    auto& [t, next_arc] = stack.back();
    if (next_arc < machine[t].arcs.size()) {
      const auto target = static_cast<std::size_t>(machine[t].arcs[next_arc++].target);
      if (mark[target] == 0) {
        mark[target] = 1;
        stack.emplace_back(target, 0);
      }
      continue;
    }
    order.push_back(t);
    stack.pop_back();
  }
  for (std::size_t t : order) {
    int h = 0;
    if (machine[t].end_output)
      for (int u : units_of(*machine[t].end_output)) {
        if (u < 0) h = std::max(h, -u);
        deepest = std::max(deepest, -1 - u);
      }
    for (const auto& arc : machine[t].arcs) {
      for (int u : units_of(arc.output)) {
        if (u < 0) h = std::max(h, -1 - u);
        deepest = std::max(deepest, -1 - u);
      }
      h = std::max(h, held[static_cast<std::size_t>(arc.target)] - 1);
    }
    held[t] = h;
  }
  if (held[0] > 0 || deepest >= static_cast<int>(encode_rows::ages)) return std::nullopt;

  encode_rows rows;
  // The machine's sets and the canonical language's classes together.
  std::vector<ascii_char_set> classes;
  for (std::size_t k = 2; k < rank.columns.count; ++k) {
    ascii_char_set c;
    for (int ch = 0; ch < 128; ++ch)
      if (rank.columns.column[static_cast<std::size_t>(ch)] == k)
        c = c.union_with(ascii_char_set::single(static_cast<char>(ch)));
    classes.push_back(c);
  }
  rows.columns = columns_of_arcs(machine, classes);
  const std::size_t width = rows.columns.count;
  const std::vector<char> first = first_characters(rows.columns);
  // A row: machine state, canonical row, canonical columns of the held characters (newest first).
  using key = std::tuple<std::size_t, std::uint64_t, std::vector<std::uint8_t>>;
  std::map<key, std::size_t> index;
  std::vector<key> keys;
  const auto row_of_key = [&](const key& k) -> std::optional<std::uint64_t> {
    if (std::get<1>(k) == 0) return 0;
    auto found = index.find(k);
    if (found == index.end()) {
      if (keys.size() >= encode_rows::row_limit) return std::nullopt;
      found = index.emplace(k, keys.size()).first;
      keys.push_back(k);
    }
    return row_of(found->second, width);
  };
  struct step_sum {
    std::uint64_t base = 0;
    std::array<std::uint64_t, encode_rows::ages> multiplier{};
  };
  // Feeds the units to the canonical language from row q; false where it refuses them.
  const auto feed = [&](const std::vector<int>& units, std::uint64_t& q, const std::vector<std::uint8_t>& columns_back,
                        std::uint8_t current, step_sum& sum) {
    for (int u : units) {
      std::uint8_t column;
      std::size_t age = 0;
      std::uint64_t offset = 0;
      if (u >= 0) {
        column = rank.columns.column[static_cast<std::size_t>(u)];
        offset = rank.columns.offset[static_cast<std::size_t>(u)];
      } else {
        age = static_cast<std::size_t>(-1 - u);
        column = current == 0 ? columns_back[age] : age == 0 ? current : columns_back[age - 1];
      }
      const std::uint64_t cell = q + column;
      q = rank.next[cell];
      if (q == 0) return false;
      sum.base += rank.base[cell] + rank.multiplier[cell] * offset;
      if (u < 0) sum.multiplier[age] += rank.multiplier[cell];
    }
    return true;
  };
  if (!row_of_key({0, rank.start, {}})) return std::nullopt;
  for (std::size_t r = 0; r < keys.size(); ++r) {
    const auto [t, q0, back] = keys[r];
    const std::uint64_t row = row_of(r, width);
    // The rows are made in order, each one after the last.
    rows.next.resize(row + width, 0);
    rows.base.resize(row + width, 0);
    rows.multiplier.resize(encode_rows::ages);
    for (auto& m : rows.multiplier) m.resize(row + width, 0);
    if (machine[t].end_output) {
      std::uint64_t q = q0;
      step_sum sum;
      // At the end, age 0 is the last character read: the newest held.
      if (feed(units_of(*machine[t].end_output), q, back, 0, sum) && rank.next[q] != 0) {
        rows.next[row] = 1;
        rows.base[row] = sum.base + 1;
        for (std::size_t a = 0; a < encode_rows::ages; ++a) rows.multiplier[a][row] = sum.multiplier[a];
      }
    }
    for (std::size_t k = 2; k < width; ++k) {
      const tx_arc_model* taken = nullptr;
      for (const auto& arc : machine[t].arcs)
        if (arc.chars.contains(first[k])) {
          taken = &arc;
          break;
        }
      if (!taken) continue;
      const std::uint8_t current = rank.columns.column[static_cast<unsigned char>(first[k])];
      std::uint64_t q = q0;
      step_sum sum;
      if (!feed(units_of(taken->output), q, back, current, sum)) continue;
      const auto target = static_cast<std::size_t>(taken->target);
      std::vector<std::uint8_t> kept{current};
      kept.insert(kept.end(), back.begin(), back.end());
      kept.resize(static_cast<std::size_t>(std::max(held[target], 0)));
      const auto next = row_of_key({target, q, kept});
      if (!next) return std::nullopt;
      rows.next[row + k] = *next;
      rows.base[row + k] = sum.base;
      for (std::size_t a = 0; a < encode_rows::ages; ++a) rows.multiplier[a][row + k] = sum.multiplier[a];
    }
  }
  rows.start = row_of(0, width);
  for (std::size_t a = 1; a < encode_rows::ages; ++a)
    for (std::uint64_t m : rows.multiplier[a])
      if (m != 0) rows.used_ages = a + 1;
  rows.multiplier.resize(rows.used_ages);
  return rows;
}

}  // namespace

table_model::table_model(const emit_context& context) {
  if (context.has_canonicaliser) {
    fill_rows(context.states, acceptor, nullptr);
    canonicaliser = canonical_of(context.tx_states);
  }
  fill_rows(context.canonical_states, ranker, &ranker);
  decoder = pieces_of(context.canonical_states);
  if (context.has_canonicaliser) encoder = encoder_of(context.tx_states, ranker);
}

}  // namespace velto::detail
