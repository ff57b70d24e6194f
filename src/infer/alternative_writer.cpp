// Writing an alternative: slots, gaps and case folds.
#include "infer/alternative_writer.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "infer/pattern_text.hpp"
#include "infer/position_generaliser.hpp"
#include "infer/text_shape.hpp"

namespace velto::detail {

namespace {

// Fewer texts (repeats counted) than this at a slot or gap are too few to
// tell its majority's spelling; the column's is printed instead.
constexpr std::uint64_t well_seen = 20;

// Upper case unless most letters of the slot (repeats counted) are lower case.
struct slot_case {
  std::uint64_t upper = 0;
  std::uint64_t lower = 0;
  bool has_letters() const { return upper + lower > 0; }
  bool column_upper = true;
  // A tie goes to upper case. 12 upper and 9 lower letters make 21, enough to decide for upper
  // here; 5 lower ones alone follow the column.
  bool target_upper() const { return upper + lower < well_seen ? column_upper : upper >= lower; }
};

std::string escaped(std::string_view text) {
  std::string out;
  append_literal(out, text);
  return out;
}

// The separators seen in one gap: how often each (repeats counted), the
// empty one meaning none.
std::string gap_element(const gap_tally& seen, bool unify, const spelling_habits& habits,
                        double& log2_values) {
  std::uint64_t missing = 0;
  bool may_miss = false;
  std::vector<std::pair<std::string, std::uint64_t>> variants;
  for (const auto& [text, count] : seen) {
    if (text.empty()) {
      missing = count;
      may_miss = true;
    } else {
      variants.emplace_back(std::string(text), count);
    }
  }
  // A gap that showed no separator here prints nothing, whatever the column's habits are. The
  // digit ranges in write rely on this when they skip the gaps inside a run.
  if (variants.empty()) return {};
  // variants[0] is the majority from here on. The callers sort the tally by text, so the stable
  // sort settles equal counts by bytes and not by member order.
  std::stable_sort(variants.begin(), variants.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::uint64_t weight = missing;
  for (const auto& v : variants) weight += v.second;
  // With few texts, the most frequent separator that is a majority elsewhere in the column moves
  // to the front, and missing drops to 0 so that it also outweighs the texts without one. Three
  // texts with none and one with a known x give x!! and not x!?.
  if (unify && weight < well_seen) {
    const auto known = std::find_if(variants.begin(), variants.end(),
                                    [&](const auto& v) { return habits.majorities.count(v.first) > 0; });
    if (known != variants.end()) {
      std::rotate(variants.begin(), known, known + 1);
      missing = 0;
    }
  }
  // Applies only where the separator is at least as frequent as its absence; a gap that is mostly
  // empty accepts just what it showed.
  if (unify && variants[0].second >= missing) {
    // The column's habits for the majority's separator, seen or not here.
    const std::string majority = variants[0].first;
    if (habits.droppable.count(majority) > 0) may_miss = true;
    const auto others = habits.replacements.find(majority);
    if (others != habits.replacements.end())
      for (const std::string& v : others->second)
        if (std::none_of(seen.begin(), seen.end(), [&](const auto& e) { return e.first == v; }))
          variants.emplace_back(v, 0);
  }
  // Separators of one character each fit in a set; a longer one among them needs a bracketed list
  // of alternatives.
  const bool single_characters = std::all_of(variants.begin(), variants.end(),
                                             [](const auto& v) { return v.first.size() == 1; });
  std::string subject;
  if (variants.size() == 1) {
    append_literal_atom(subject, variants[0].first);
  } else if (single_characters) {
    ascii_char_set set;
    for (const auto& v : variants) set = set.union_with(ascii_char_set::single(v.first[0]));
    append_set(subject, set);
  } else {
    std::vector<std::string> texts;
    for (const auto& v : variants) texts.push_back(v.first);
    // Sorted by bytes, so the list reads the same whichever separator is the majority.
    std::sort(texts.begin(), texts.end());
    subject = "(";
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (i > 0) subject += '|';
      subject += texts[i].empty() ? "()" : escaped(texts[i]);
    }
    subject += ')';
  }
  if (!unify) {
    // Without unification each spelling is a different value: two separators and the option of
    // none count as log2 of 3. With it they all stand for one canonical text, so nothing is added.
    log2_values += std::log2(static_cast<double>(variants.size() + (may_miss ? 1 : 0)));
    if (!may_miss) return variants.size() == 1 ? escaped(variants[0].first) : subject;
    return subject + '?';
  }
  const std::string majority = variants[0].first;
  std::string rendering;
  append_literal_atom(rendering, majority);
  if (!may_miss) return variants.size() == 1 ? escaped(majority) : subject + '!' + rendering;
  // Here the gap may be empty. x in 5 texts and none in 15 gives x!?; the reverse gives x!!. A tie
  // prints the separator.
  if (missing > variants[0].second) return subject + "!?";
  if (variants.size() == 1) return subject + "!!";
  return subject + "?!" + rendering;
}

}  // namespace

spelling_habits alternative_writer::habits_of(const std::vector<alternative_layout>& layouts) {
  spelling_habits habits;
  std::uint64_t upper = 0;
  std::uint64_t lower = 0;
  // One walk over each layout's texts: its letters' cases per slot and its
  // separators per gap.
  for (const alternative_layout& layout : layouts) {
    const std::size_t slots = layout.slot_classes.size();
    std::vector<std::pair<bool, bool>> cases(slots);  // upper seen, lower seen
    std::vector<gap_tally> gaps(slots + 1);
    for (const layout_member& m : layout.members) {
      for (std::size_t s = 0; s < slots; ++s)
        for (char c : layout.slot(m, s)) {
          if (is_ascii_upper(c)) {
            upper += m.count();
            cases[s].first = true;
          }
          if (is_ascii_lower(c)) {
            lower += m.count();
            cases[s].second = true;
          }
        }
      for (std::size_t g = 0; g <= slots; ++g) add_to(gaps[g], layout.gap(m, g), m.count());
    }
    // One slot has to show both cases. Texts like "aB", whose slots each keep to one case, do not
    // make the column fold.
    habits.folds = habits.folds || std::any_of(cases.begin(), cases.end(), [](const auto& c) { return c.first && c.second; });
    for (gap_tally& seen : gaps) {
      // Sorting puts the empty text first, and the strict comparison below keeps the first of
      // equal counts. A gap where absence ties with a separator therefore has an empty majority.
      std::sort(seen.begin(), seen.end());
      std::string_view majority;
      std::uint64_t most = 0;
      std::uint64_t weight = 0;
      for (const auto& [text, count] : seen) {
        weight += count;
        if (count > most) {
          majority = text;
          most = count;
        }
      }
      // A gap that is mostly empty teaches no habit, as habits are filed under the majority's
      // separator.
      if (majority.empty()) continue;
      const std::string printed(majority);
      // Only a well-seen gap can name a majority for others to borrow, while dropped and replaced
      // separators are recorded from gaps with any number of texts.
      if (weight >= well_seen) habits.majorities.insert(printed);
      for (const auto& entry : seen) {
        if (entry.first.empty()) habits.droppable.insert(printed);
        else if (entry.first != majority) habits.replacements[printed].insert(std::string(entry.first));
      }
    }
  }
  habits.upper = upper >= lower;
  return habits;
}

// Works in passes whose order matters: letter cases and separators first, because a slot's fold
// target must be known before its characters are tallied; then elements and digit ranges; last the
// text, from left to right. The log2 values of the parts add up, as their choices multiply.
written_alternative alternative_writer::write(const alternative_layout& layout, bool unify, bool exact,
                                              const spelling_habits& habits, bool lone_generalises) {
  const bool lone = lone_generalises && layout.members.size() == 1 && layout.members[0].count() == 1;
  const std::size_t slots = layout.slot_classes.size();
  std::vector<slot_case> cases(slots);
  for (slot_case& c : cases) c.column_upper = habits.upper;
  std::vector<gap_tally> gaps(slots + 1);
  for (const layout_member& m : layout.members) {
    for (std::size_t s = 0; s < slots; ++s)
      for (char c : layout.slot(m, s)) {
        if (is_ascii_upper(c)) cases[s].upper += m.count();
        if (is_ascii_lower(c)) cases[s].lower += m.count();
      }
    for (std::size_t g = 0; g <= slots; ++g) add_to(gaps[g], layout.gap(m, g), m.count());
  }
  // gap_element depends on this order to settle equal counts, and the range search reads the first
  // entry.
  for (gap_tally& g : gaps) std::sort(g.begin(), g.end());
  const bool fold = unify && (habits.folds || std::any_of(cases.begin(), cases.end(),
                                         [](const slot_case& c) { return c.upper > 0 && c.lower > 0; }));

  // Each slot's element, from one tally per distinct text.
  std::vector<character_tally> tallies(slots, character_tally{});
  // Characters are folded before they are tallied, so a, A and b in an upper case slot count as A
  // twice and B once. Repeats do not weigh here, unlike in the choice of the target case.
  std::vector<bool> upper_target(slots);
  for (std::size_t s = 0; s < slots; ++s) upper_target[s] = cases[s].target_upper();
  for (const layout_member& m : layout.members)
    for (std::size_t s = 0; s < slots; ++s)
      for (char c : layout.slot(m, s)) ++tallies[s][static_cast<unsigned char>(fold ? to_case(c, upper_target[s]) : c)];
  std::vector<generalised_element> elements(slots);
  for (std::size_t s = 0; s < slots; ++s)
    elements[s] = position_generaliser::repeated(tallies[s], layout.slot_classes[s], exact, lone, layout.min_lengths[s],
                                                 layout.max_lengths[s]);

  // Runs of single digit slots with no separator between them may become ranges.
  std::vector<std::optional<generalised_element>> ranges(slots);
  std::vector<std::size_t> range_end(slots, 0);
  if (!exact) {
    for (std::size_t s = 0; s < slots;) {
      auto single_digit = [&](std::size_t i) {
        return layout.slot_classes[i] == '9' && layout.max_lengths[i] == 1;
      };
      if (!single_digit(s)) {
        ++s;
        continue;
      }
      // The run ends at the first slot that is not a single digit, or at a gap where some text has
      // a separator, since the digits must be adjacent in every text to be read as one number.
      std::size_t e = s + 1;
      while (e < slots && single_digit(e) && gaps[e].size() == 1 && gaps[e].begin()->first.empty()) ++e;
      double positions_log2 = 0.0;
      for (std::size_t i = s; i < e; ++i) positions_log2 += elements[i].log2_values;
      // The table has one entry per possible number, 100 to 10000 of them. Single digits and runs
      // of five or more keep their separate elements.
      if (e - s >= 2 && e - s <= 4) {
        std::vector<std::uint64_t> values(e - s == 2 ? 100 : e - s == 3 ? 1000 : 10000, 0);
        for (const layout_member& m : layout.members) {
          // The digits 0, 4 and 2 give entry 42 of 1000. The width is fixed, so leading zeros
          // cause no clash between texts.
          std::size_t v = 0;
          for (std::size_t i = s; i < e; ++i) v = v * 10 + static_cast<std::size_t>(layout.slot(m, i)[0] - '0');
          ++values[v];
        }
        // Without a range the optional stays empty and the slots are written from their elements;
        // range_end is read only when there is one.
        ranges[s] = position_generaliser::decimal_range(values, static_cast<int>(e - s), positions_log2);
        range_end[s] = e;
      }
      s = e;
    }
  }

  written_alternative out;
  // Empty while no fold is open, otherwise the case of the open one. An empty optional differs
  // from both cases, so the first letter slot opens a fold.
  std::optional<bool> open_fold;
  // A set or class repeated in adjacent slots is written once with a count.
  std::string pending;
  int repeats = 0;
  auto flush = [&] {
    if (repeats == 0) return;
    out.text += pending;
    if (repeats > 1) out.text += '{' + std::to_string(repeats) + '}';
    repeats = 0;
  };
  // An empty text returns before the flush, so an empty gap between two equal slots does not break
  // their count.
  auto item = [&](const std::string& text) {
    if (text.empty()) return;
    flush();
    out.text += text;
  };
  for (std::size_t s = 0; s <= slots; ++s) {
    item(gap_element(gaps[s], unify, habits, out.log2_values));
    if (s == slots) break;
    // A fold stays open across digits and separators until a letter slot wants the other case.
    if (fold && cases[s].has_letters() && open_fold != cases[s].target_upper()) {
      // The pending element belongs to the fold before, so it has to be written ahead of the
      // closing bracket.
      flush();
      if (open_fold) out.text += ')';
      open_fold = cases[s].target_upper();
      out.text += *open_fold ? "(\\C" : "(\\c";
    }
    if (ranges[s]) {
      item(ranges[s]->text);
      out.log2_values += ranges[s]->log2_values;
      // The loop's own increment then lands on the slot after the range, whose gap is still
      // written. The gaps skipped inside the range are empty.
      s = range_end[s] - 1;
      continue;
    }
    out.log2_values += elements[s].log2_values;
    const bool countable = elements[s].log2_values > 0.0 && layout.max_lengths[s] == 1;
    // Three equal slots end up as the element followed by {3}. Once the count reaches
    // longest_count, the next equal slot starts a new one.
    if (countable && repeats > 0 && repeats < longest_count && pending == elements[s].text) {
      ++repeats;
      continue;
    }
    if (countable) {
      flush();
      pending = elements[s].text;
      repeats = 1;
      continue;
    }
    item(elements[s].text);
  }
  flush();
  if (open_fold) out.text += ')';
  // Happens for a layout without slots whose only text is empty; an alternative needs some text to
  // stand for it.
  if (out.text.empty()) out.text = "()";
  return out;
}

// Needs at least one member, as the logarithm of 0 is not finite. The member texts are distinct
// values, so 8 of them count as 3.0.
written_alternative alternative_writer::literals(const alternative_layout& layout) {
  written_alternative out;
  std::vector<std::string> texts;
  // A member's slots and gaps in order are its text.
  for (const layout_member& m : layout.members) texts.push_back(escaped(m.text->text()));
  std::sort(texts.begin(), texts.end());
  out.text = "(";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out.text += '|';
    out.text += texts[i].empty() ? "()" : texts[i];
  }
  out.text += ')';
  out.log2_values = std::log2(static_cast<double>(texts.size()));
  return out;
}

}  // namespace velto::detail
