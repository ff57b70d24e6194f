// Cutting groups into slots and gaps.
#include "infer/alternative_layout.hpp"

#include <algorithm>
#include <map>

#include "infer/pattern_text.hpp"

namespace velto::detail {

namespace {

// The separators of each gap of a group's texts, repeats counted, in one
// walk over its texts.
std::vector<gap_tally> gap_tallies(const shape_group& group) {
  // One tally more than the key has positions: gap i lies before core character i, and the last
  // one follows the final character.
  std::vector<gap_tally> seen(group.key.size() + 1);
  for (const column_text* t : group.members)
    for (std::size_t i = 0; i < seen.size(); ++i) add_to(seen[i], t->shape.gap(i), t->count);
  return seen;
}

// A tally holds each separator once, so the first empty entry already carries the full count. With
// no such entry every text has a separator here, and the result is 0.
std::uint64_t without_separator(const gap_tally& seen) {
  for (const auto& [text, count] : seen)
    if (text.empty()) return count;
  return 0;
}

// Whether most of the group's texts (repeats counted) have a separator in the gap.
bool mostly_separated(const shape_group& group, const gap_tally& seen) {
  // A strict majority: with 10 texts, 4 of them without a separator, 6 * 2 > 10 holds; with 5
  // without, 10 > 10 does not, so a tie makes no cut.
  return (group.count - without_separator(seen)) * 2 > group.count;
}

// The separator most of the group's texts have in the gap (the first in
// byte order among equals), marked off for a signature.
std::string majority_mark(const gap_tally& tally) {
  // Sorts a copy, because sorting the tally itself would leave its index pointing at the wrong
  // entries. With the strict comparison below, the first in byte order wins among equal counts.
  // The empty separator competes like the others.
  std::vector<std::pair<std::string_view, std::uint64_t>> seen(tally.begin(), tally.end());
  std::sort(seen.begin(), seen.end());
  std::string_view majority;
  std::uint64_t most = 0;
  for (const auto& [text, count] : seen)
    if (count > most) {
      majority = text;
      most = count;
    }
  // The two marks keep a separator's own characters apart from the class letters and the '.' that
  // also appear in a signature.
  return '\x01' + std::string(majority) + '\x02';
}

}  // namespace

// Leaves cuts empty, which makes slot() and gap() read positions straight from the text's shape;
// the cut index 0 given to the members is then not looked up.
alternative_layout alternative_layouts::of_group(const shape_group& group) {
  alternative_layout layout;
  layout.slot_classes = group.key;
  layout.min_lengths.assign(group.key.size(), 1);
  layout.max_lengths.assign(group.key.size(), 1);
  layout.count = group.count;
  layout.members.reserve(group.members.size());
  for (const column_text* t : group.members) layout.members.push_back({t, 0});
  return layout;
}

std::optional<group_segments> alternative_layouts::segments(const shape_group& group) {
  const std::string& key = group.key;
  if (key.empty() || key.find('X') != std::string::npos) return std::nullopt;
  const std::vector<gap_tally> gaps = gap_tallies(group);
  group_segments out;
  out.signature += majority_mark(gaps[0]);
  for (std::size_t i = 0; i < key.size(); ++i) {
    const bool cut = i > 0 && mostly_separated(group, gaps[i]);
    // A segment starts at a change of class or at a majority separator. Key "A999AA" with most
    // texts written like "A99 9AA" gives classes "A99A" and lengths 1, 2, 1, 2.
    if (i == 0 || key[i] != key[i - 1] || cut) {
      if (i > 0) out.signature += cut ? majority_mark(gaps[i]) : std::string(1, '.');
      out.signature += key[i];
      out.classes += key[i];
      out.lengths.push_back(0);
    } else {
      // Inside a segment even one text with a separator rejects the group: a merged segment is
      // read as one core run, which has no place for the separator.
      if (without_separator(gaps[i]) != group.count) return std::nullopt;
    }
    ++out.lengths.back();
  }
  out.signature += majority_mark(gaps[key.size()]);
  // A count is at most 99, so longer segments keep one slot per position.
  if (std::any_of(out.lengths.begin(), out.lengths.end(), [](int n) { return n > longest_count; }))
    return std::nullopt;
  return out;
}

// Needs at least one group, and segments() must succeed for each, as its result is dereferenced
// unchecked. The shared signature gives all groups the same number of segments, so index s means
// the same segment throughout.
alternative_layout alternative_layouts::of_merged(const std::vector<const shape_group*>& groups) {
  std::vector<group_segments> cuts;
  for (const shape_group* g : groups) cuts.push_back(*segments(*g));
  const std::size_t count = cuts.front().lengths.size();
  std::vector<int> shortest = cuts.front().lengths;
  std::vector<int> longest = cuts.front().lengths;
  for (const group_segments& c : cuts)
    for (std::size_t s = 0; s < count; ++s) {
      shortest[s] = std::min(shortest[s], c.lengths[s]);
      longest[s] = std::max(longest[s], c.lengths[s]);
    }
  alternative_layout layout;
  for (std::size_t s = 0; s < count; ++s) {
    // Lengths 1, 1, 1, 2 ("A9 9AA") and 1, 2, 1, 2 ("A99 9AA") differ only in the second segment.
    // The layout becomes five slots: A, a 9 of length 1 to 2, 9, A, A.
    const bool fixed = shortest[s] == longest[s];
    const int slots = fixed ? shortest[s] : 1;
    for (int i = 0; i < slots; ++i) {
      layout.slot_classes += cuts.front().classes[s];
      layout.min_lengths.push_back(fixed ? 1 : shortest[s]);
      layout.max_lengths.push_back(fixed ? 1 : longest[s]);
    }
  }
  // Every text of a group is cut the same way.
  for (std::size_t g = 0; g < groups.size(); ++g) {
    layout.count += groups[g]->count;
    member_cut cut;
    cut.gaps.push_back(0);
    std::size_t at = 0;
    for (std::size_t s = 0; s < count; ++s) {
      const auto length = static_cast<std::size_t>(cuts[g].lengths[s]);
      if (shortest[s] == longest[s]) {
        for (std::size_t i = 0; i < length; ++i) {
          // segments() has shown this gap to be empty in every text, so it refers to no core
          // character.
          if (i > 0) cut.gaps.push_back(-1);
          cut.slots.emplace_back(static_cast<std::uint16_t>(at + i), std::uint16_t{1});
        }
      } else {
        cut.slots.emplace_back(static_cast<std::uint16_t>(at), static_cast<std::uint16_t>(length));
      }
      at += length;
      // The gap after the segment is the one before the next core character; after the last
      // segment, at equals the key length and names the trailing gap. This keeps one gap more than
      // slots.
      cut.gaps.push_back(static_cast<int>(at));
    }
    const auto index = static_cast<std::uint32_t>(layout.cuts.size());
    layout.cuts.push_back(std::move(cut));
    for (const column_text* t : groups[g]->members) layout.members.push_back({t, index});
  }
  return layout;
}

}  // namespace velto::detail
