// alternative_layout: the texts of one alternative of the inferred pattern,
// cut into the same slots and gaps.
//
// A slot holds characters of one class: one position of a group's core, or,
// where groups that differ only in the lengths of their segments merge, a
// whole segment of varying length. A gap holds the separators before,
// between and after the slots. Every member text is its slots and gaps in
// order.
//
// A group's segments are the runs of one class in its key, also cut where
// most of its texts have a separator; groups with the same segments but
// other lengths, and the same separators printed between them, may merge
// ("A9 9AA" with "A99 9AA").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "infer/shape_grouper.hpp"

namespace velto::detail {

// A column text, which outlives the layout, and how it is cut.
struct layout_member {
  const column_text* text = nullptr;
  std::uint32_t cut = 0;  // in the layout's cuts
  std::uint64_t count() const noexcept { return text->count; }
};

// How the texts of one group are cut: per slot its first core character
// and length, per gap the core character it comes before, or none.
struct member_cut {
  std::vector<std::pair<std::uint16_t, std::uint16_t>> slots;
  std::vector<int> gaps;  // slots.size() + 1; -1: an empty gap inside a segment
};

struct alternative_layout {
  std::string slot_classes;  // per slot: '9', 'A', 'a' or 'X'
  std::vector<int> min_lengths;
  std::vector<int> max_lengths;
  std::vector<layout_member> members;  // in no order that matters
  std::vector<member_cut> cuts;        // none: each slot is one core character
  std::uint64_t count = 0;

  std::string_view slot(const layout_member& m, std::size_t s) const noexcept {
    if (cuts.empty()) return m.text->shape.core_run(s, 1);
    const auto& [first, length] = cuts[m.cut].slots[s];
    return m.text->shape.core_run(first, length);
  }
  std::string_view gap(const layout_member& m, std::size_t g) const noexcept {
    if (cuts.empty()) return m.text->shape.gap(g);
    const int before = cuts[m.cut].gaps[g];
    return before < 0 ? std::string_view() : m.text->shape.gap(static_cast<std::size_t>(before));
  }
};

// How often each separator occurs in one gap (repeats counted): a short
// list, faster than a map for the few separators a gap usually holds, with
// an index once it grows long (columns of no format have many). Sorting
// the list ends adding to it.
struct gap_tally : std::vector<std::pair<std::string_view, std::uint64_t>> {
  std::unordered_map<std::string_view, std::size_t> index;  // complete from short_length entries on
  static constexpr std::size_t short_length = 8;
};
inline void add_to(gap_tally& tally, std::string_view gap, std::uint64_t count) {
  if (tally.size() < gap_tally::short_length) {
    for (auto& entry : tally)
      if (entry.first == gap) {
        entry.second += count;
        return;
      }
    tally.emplace_back(gap, count);
    if (tally.size() == gap_tally::short_length)
      for (std::size_t i = 0; i < tally.size(); ++i) tally.index.emplace(tally[i].first, i);
    return;
  }
  const auto at = tally.index.find(gap);
  if (at != tally.index.end()) {
    tally[at->second].second += count;
    return;
  }
  tally.index.emplace(gap, tally.size());
  tally.emplace_back(gap, count);
}

struct group_segments {
  std::string signature;     // the segments' classes and the majority's separators around them
  std::string classes;       // per segment
  std::vector<int> lengths;  // per segment
};

class alternative_layouts {
 public:
  // One slot per core position.
  static alternative_layout of_group(const shape_group& group);
  // The segments of a group that may merge with others: none for a key
  // with 'X' positions or with a separator inside a segment in some text.
  static std::optional<group_segments> segments(const shape_group& group);
  // Groups of one signature as one layout: segments whose length is the
  // same in every group keep one slot per position, the others become one
  // slot of varying length.
  static alternative_layout of_merged(const std::vector<const shape_group*>& groups);
};

}  // namespace velto::detail
