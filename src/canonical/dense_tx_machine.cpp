// Building the table of a canonicalising machine, with the checks that let
// its walk go without any, and the walk itself.
#include "canonical/dense_tx_machine.hpp"

#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "canonical/tx.hpp"

namespace velto::detail {

namespace {

// Bytes walked between two looks for the dead row.
constexpr std::size_t block = 16;

constexpr std::size_t unreached = std::numeric_limits<std::size_t>::max();

// One output decoded into units, or nothing when it holds a malformed
// reference (a marker at the end, or an age byte below '!').
struct decoded {
  std::string literals;
  std::vector<int> ages;  // -1 for a literal
  std::size_t oldest = 0;  // largest age plus one, 0 without references
};

std::optional<decoded> decode(const std::string& output) {
  decoded d;
  for (std::size_t i = 0; i < output.size(); ++i) {
    if (output[i] != copy_marker) {
      d.literals += output[i];
      d.ages.push_back(-1);
      continue;
    }
    if (++i == output.size()) return std::nullopt;
    const int age = static_cast<signed char>(output[i]) - 33;
    if (age < 0) return std::nullopt;
    d.literals += '\0';
    d.ages.push_back(age);
    d.oldest = std::max(d.oldest, static_cast<std::size_t>(age) + 1);
  }
  return d;
}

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

// The most characters any walk from the start can write, or nothing when
// the machine has a cycle. Every output counts fully, and an end output is
// counted wherever a text could stop: an upper bound.
std::optional<std::size_t> most_written(const tx_machine& machine, const std::vector<std::size_t>& units_of_end,
                                        const std::vector<std::vector<std::size_t>>& units_of_step) {
  enum class mark { new_, open, done };
  std::vector<mark> marks(machine.states.size(), mark::new_);
  std::vector<std::size_t> most(machine.states.size(), 0);
  std::vector<std::pair<const tx_state*, std::size_t>> stack{{machine.start, 0}};
  marks[machine.start->id] = mark::open;
  while (!stack.empty()) {
    auto& [s, next] = stack.back();
    if (next < s->transitions.size()) {
      const tx_state* target = s->transitions[next++].target;
      if (marks[target->id] == mark::open) return std::nullopt;
      if (marks[target->id] == mark::new_) {
        marks[target->id] = mark::open;
        stack.emplace_back(target, 0);
      }
      continue;
    }
    std::size_t m = units_of_end[s->id];
    for (std::size_t i = 0; i < s->transitions.size(); ++i)
      m = std::max(m, units_of_step[s->id][i] + most[s->transitions[i].target->id]);
    most[s->id] = m;
    marks[s->id] = mark::done;
    stack.pop_back();
  }
  return most[machine.start->id];
}

// The machine's shape is sound: a start, ids matching positions, targets in
// the machine.
bool well_formed(const tx_machine& machine) {
  if (machine.start == nullptr) return false;
  std::unordered_map<const tx_state*, bool> member;
  for (std::size_t i = 0; i < machine.states.size(); ++i) {
    if (machine.states[i] == nullptr || machine.states[i]->id != i) return false;
    member.emplace(machine.states[i].get(), true);
  }
  if (member.count(machine.start) == 0) return false;
  for (const auto& s : machine.states)
    for (const tx_transition& t : s->transitions)
      if (t.target == nullptr || member.count(t.target) == 0) return false;
  return true;
}

// Stores the eight bytes of a word in memory order, first byte lowest.
void store_word(char* at, std::uint64_t word) noexcept {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  std::memcpy(at, &word, sizeof word);
#else
  for (int i = 0; i < 8; ++i) at[i] = static_cast<char>(word >> (8 * i));
#endif
}

byte_classes classes_of(const tx_machine& machine) {
  std::vector<ascii_char_set> sets;
  for (const auto& s : machine.states)
    for (const tx_transition& t : s->transitions) sets.push_back(t.chars);
  return byte_classes(sets);
}

}  // namespace

dense_tx_machine::dense_tx_machine(byte_classes classes) : classes_(classes) {}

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

std::unique_ptr<dense_tx_machine> dense_tx_machine::try_build(const tx_machine& machine) {
  if (!well_formed(machine)) return nullptr;
  const std::vector<std::size_t> fewest = fewest_read(machine);

  // Decode every output and check its references against the characters
  // surely read when it is written: at a step from a state, the fewest read
  // to reach it, counting the current one; at the end, only those read.
  const std::size_t n = machine.states.size();
  std::vector<std::optional<decoded>> end_units(n);
  std::vector<std::vector<decoded>> step_units(n);
  std::vector<std::size_t> units_of_end(n, 0);
  std::vector<std::vector<std::size_t>> units_of_step(n);
  for (const auto& s : machine.states) {
    const std::size_t i = s->id;
    const bool reached = fewest[i] != unreached;
    if (s->end_output) {
      end_units[i] = decode(*s->end_output);
      if (!end_units[i] || (reached && end_units[i]->oldest > fewest[i])) return nullptr;
      units_of_end[i] = end_units[i]->ages.size();
    }
    for (const tx_transition& t : s->transitions) {
      auto d = decode(t.output);
      if (!d || (reached && d->oldest > fewest[i] + 1)) return nullptr;
      units_of_step[i].push_back(d->ages.size());
      step_units[i].push_back(std::move(*d));
    }
  }
  const auto most = most_written(machine, units_of_end, units_of_step);
  if (!most || *most > tx_machine::buffer_size) return nullptr;

  std::unique_ptr<dense_tx_machine> table(new dense_tx_machine(classes_of(machine)));
  const std::size_t columns = table->classes_.columns();
  const auto row = [columns](const tx_state* s) { return static_cast<std::uint32_t>((s->id + 1) * columns); };
  table->outputs_.push_back(packed_output{});
  const auto add_output = [&table](const decoded& d) {
    if (d.ages.empty()) return std::uint32_t{0};
    table->outputs_.push_back(pack(d.literals, d.ages, table->units_));
    return static_cast<std::uint32_t>(table->outputs_.size() - 1);
  };
  table->next_.assign((n + 1) * columns, 0);
  table->output_.assign((n + 1) * columns, 0);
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
        if (tr.chars.contains(table->classes_.first(k)) && table->next_[r + k] == 0) {
          table->next_[r + k] = row(tr.target);
          table->output_[r + k] = output;
        }
    }
  }
  table->start_ = row(machine.start);
  return table;
}

int dense_tx_machine::write_canonical(std::string_view text, char* scratch) const noexcept {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const std::uint32_t* next = next_.data();
  const std::uint32_t* output = output_.data();
  const packed_output* outputs = outputs_.data();
  std::uint64_t window = 0;  // the last eight bytes read, the newest in the top byte
  std::size_t written = 0;
  // Writes one output whose references count back from position `last`;
  // the checks at build time keep both the reads and the writes in bounds.
  const auto write = [&](const packed_output& o, std::size_t last) {
    if (o.spelt_out) {
      for (std::uint32_t u = o.first_unit; u < o.first_unit + o.length; ++u)
        scratch[written++] = units_[u].reference ? text[last - units_[u].age] : units_[u].literal;
      return;
    }
    store_word(scratch + written, o.literals | ((window >> o.right[0]) & o.mask[0]) << o.left[0] |
                                      ((window >> o.right[1]) & o.mask[1]) << o.left[1]);
    written += o.length;
  };
  std::size_t r = start_;  // full width: no zero extension in the chain of loads
  for (std::size_t i = 0; i < n;) {
    const std::size_t stop = n - i > block ? i + block : n;
    for (; i < stop; ++i) {
      const std::size_t cell = r + classes_.column(bytes[i]);
      r = next[cell];
      window = window >> 8 | std::uint64_t{bytes[i]} << 56;
      write(outputs[output[cell]], i);
    }
    if (r == 0) return -1;
  }
  if (next[r + byte_classes::end_column] == 0) return -1;
  write(outputs[output[r + byte_classes::end_column]], n - 1);
  return static_cast<int>(written);
}

int dense_tx_machine::canonicalise(std::string_view text, char* buffer) const noexcept {
  char scratch[scratch_size];
  const int n = write_canonical(text, scratch);
  if (n > 0) std::memcpy(buffer, scratch, static_cast<std::size_t>(n));
  return n;
}

std::size_t dense_tx_machine::memory() const noexcept {
  return sizeof(*this) + (next_.capacity() + output_.capacity()) * sizeof(std::uint32_t) +
         outputs_.capacity() * sizeof(packed_output) +
         units_.capacity() * sizeof(unit);
}

}  // namespace velto::detail
