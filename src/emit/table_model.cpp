// Building the tables of the tables layout from the numbered models.
#include "emit/table_model.hpp"

#include <map>
#include <string>

#include "acceptor/byte_classes.hpp"
#include "emit/emitter.hpp"

namespace velto::detail {

namespace {

// Flattens the numbered state models into the arrays that generated code walks. Each machine's
// character sets are first merged into columns, then every cell is filled by testing just the
// first character of its column, which is enough because a set holds a whole class or none of it.
// Row offsets are already multiplied by the width, and 0 doubles as the dead row and as the mark
// of an unfilled cell. The constructor at the end chooses which model feeds which table.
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
  // Columns 0 and 1 stand for no class and keep the null character. Walking downwards lets the
  // lowest character of a column write last and stay.
  std::vector<char> first(columns.count, '\0');
  for (int c = 127; c >= 0; --c) {
    const std::uint8_t k = columns.column[static_cast<std::size_t>(c)];
    if (k >= 2) first[k] = static_cast<char>(c);
  }
  return first;
}

// The added 1 skips the dead row: with 5 columns, state 0 starts at 5 and state 2 at 15. A live
// row is thus never at 0, which the tests for a filled cell depend on.
std::uint64_t row_of(std::size_t state, std::size_t columns) { return (state + 1) * columns; }

// The rows of a state model; with `ranked`, the ranks of its cells too.
void fill_rows(const std::vector<state_model>& states, walk_rows& rows, rank_rows* ranks) {
  std::vector<ascii_char_set> sets;
  for (const auto& s : states)
    for (const auto& arc : s.arcs) sets.push_back(arc.chars);
  rows.columns = columns_of(sets);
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
          // The values before the cell's first character: with arc offset 5, count 10 and the set
          // a to z, a class starting at d has base 5 + 3 * 10 = 35. Reading e, one further on,
          // adds the multiplier once and gives 45.
          ranks->base[r + k] = arc.offset + static_cast<std::uint64_t>(arc.chars.count_below(first[k])) * arc.count;
          ranks->multiplier[r + k] = arc.count;
        }
      }
    }
  }
  rows.start = row_of(0, width);
}

// Pieces keep the order of arcs and, within an arc, of characters. An arc of count 5 over a to c
// and x becomes two pieces, of widths 15 and 5.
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
  // The closing entry gives the last state an end, so its pieces are bounded like those of the
  // others.
  out.first.push_back(out.width.size());
  return out;
}

canonical_rows canonical_of(const std::vector<tx_state_model>& states) {
  canonical_rows rows;
  std::vector<ascii_char_set> sets;
  for (const auto& s : states)
    for (const auto& arc : s.arcs) sets.push_back(arc.chars);
  rows.columns = columns_of(sets);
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
  std::map<std::vector<std::int64_t>, std::uint64_t> index;
  rows.begin.push_back(0);
  // The empty output is number 0, so cells left at their initial 0 write nothing.
  index[{}] = 0;
  rows.begin.push_back(0);
  // The units of an output; `read` characters are known to lie behind it.
  const auto output_of = [&](const std::string& output, int read) {
    std::vector<std::int64_t> units;
    for (std::size_t i = 0; i < output.size(); ++i) {
      // A byte 0xFF followed by another byte is a copy, with the age stored as that byte less 33:
      // a second byte of 35 means age 2 and unit -3. A 0xFF at the very end has no partner and is
      // kept as a literal.
      if (static_cast<unsigned char>(output[i]) != 0xFF || i + 1 == output.size()) {
        units.push_back(static_cast<unsigned char>(output[i]));
        continue;
      }
      const int age = static_cast<unsigned char>(output[++i]) - 33;
      // Age 0 is the latest character, so a copy needs age + 1 characters read: with 2 read, age 1
      // still fits and age 2 reaches before the start.
      if (age >= read) rows.reaches_before_start = true;
      units.push_back(-1 - age);
    }
    const auto found = index.find(units);
    if (found != index.end()) return found->second;
    const std::uint64_t o = index.size();
    index.emplace(units, o);
    rows.units.insert(rows.units.end(), units.begin(), units.end());
    rows.begin.push_back(rows.units.size());
    return o;
  };
  rows.next.assign((states.size() + 1) * width, 0);
  rows.output.assign(rows.next.size(), 0);
  for (std::size_t s = 0; s < states.size(); ++s) {
    const std::uint64_t r = row_of(s, width);
    if (states[s].end_output) {
      rows.next[r] = 1;
      // Ending reads no further character, so the depth is passed without the 1 that transitions
      // add.
      rows.output[r] = output_of(*states[s].end_output, depth[s]);
    }
    for (const auto& arc : states[s].arcs) {
      for (std::size_t k = 2; k < width; ++k) {
        if (!arc.chars.contains(first[k]) || rows.next[r + k] != 0) continue;
        rows.next[r + k] = row_of(static_cast<std::size_t>(arc.target), width);
        // The character being read counts as read for its own output.
        rows.output[r + k] = output_of(arc.output, depth[s] + 1);
      }
    }
  }
  rows.start = row_of(0, width);
  return rows;
}

}  // namespace

table_model::table_model(const emit_context& context) {
  if (context.has_canonicaliser) {
    fill_rows(context.states, acceptor, nullptr);
    canonicaliser = canonical_of(context.tx_states);
  }
  // The ranker is passed twice, as the rows to fill and as the owner of base and multiplier, so
  // that all three arrays share one cell index. Ranker and decoder come from the same canonical
  // states, which keeps their numbering of strings in step.
  fill_rows(context.canonical_states, ranker, &ranker);
  decoder = pieces_of(context.canonical_states);
}

}  // namespace velto::detail
