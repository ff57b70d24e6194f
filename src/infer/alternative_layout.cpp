// Cutting groups into slots and gaps.
#include "infer/alternative_layout.hpp"

#include <algorithm>

namespace velto::detail {

namespace {

// The lengths of the runs of equal class in a key.
std::vector<int> run_lengths(const std::string& key) {
  // The runs of "9AA99" have lengths 1, 2 and 2. An empty key gives no runs.
  std::vector<int> lengths;
  for (std::size_t i = 0; i < key.size(); ++i) {
    // The test for i == 0 keeps the read of key[i - 1] in bounds and makes sure that back() has an
    // element to raise.
    if (i == 0 || key[i] != key[i - 1]) lengths.push_back(0);
    ++lengths.back();
  }
  return lengths;
}

}  // namespace

// Slots and gaps are taken over one to one from each text's shape, so the lengths are 1 throughout
// and a slot string holds exactly one character.
alternative_layout alternative_layouts::of_group(const shape_group& group) {
  alternative_layout layout;
  layout.slot_classes = group.key;
  layout.min_lengths.assign(group.key.size(), 1);
  layout.max_lengths.assign(group.key.size(), 1);
  layout.count = group.count;
  layout.members.reserve(group.members.size());
  for (const column_text* t : group.members) {
    layout_member member;
    member.count = t->count;
    member.gaps = t->shape.gaps;
    for (char c : t->shape.core) member.slots.emplace_back(1, c);
    layout.members.push_back(std::move(member));
  }
  return layout;
}

// An empty result means that the group has to stay on its own. "9AA999" and "99A9" both give "9A9"
// and could share a layout.
std::string alternative_layouts::merge_signature(const shape_group& group) {
  if (group.key.empty() || group.key.find('X') != std::string::npos) return {};
  std::string signature;
  for (std::size_t i = 0; i < group.key.size(); ++i)
    if (i == 0 || group.key[i] != group.key[i - 1]) signature += group.key[i];
  // gaps[i] stands before core position i. One text with a separator between two positions of the
  // same class is enough to rule out the whole group, because a run that becomes one slot has
  // nowhere to keep it.
  for (const column_text* t : group.members)
    for (std::size_t i = 1; i < group.key.size(); ++i)
      if (group.key[i] == group.key[i - 1] && !t->shape.gaps[i].empty()) return {};
  return signature;
}

// Needs at least one group, and the same merge_signature for all: the run count comes from the
// first group and indexes the run lengths of the others. With keys "9AA" and "9AAA" the first run
// is fixed at one slot, and the second becomes one slot of 2 to 3 characters.
alternative_layout alternative_layouts::of_merged(const std::vector<const shape_group*>& groups) {
  const std::size_t runs = run_lengths(groups.front()->key).size();
  std::vector<int> shortest(runs, 0);
  std::vector<int> longest(runs, 0);
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const std::vector<int> lengths = run_lengths(groups[g]->key);
    for (std::size_t r = 0; r < runs; ++r) {
      // The first group sets the minimum, since the initial 0 would otherwise win. The maximum can
      // start at 0 because a run has at least one character.
      shortest[r] = g == 0 ? lengths[r] : std::min(shortest[r], lengths[r]);
      longest[r] = std::max(longest[r], lengths[r]);
    }
  }
  alternative_layout layout;
  std::string signature_key = groups.front()->key;
  std::vector<bool> fixed(runs);
  {
    std::size_t at = 0;
    for (std::size_t r = 0; r < runs; ++r) {
      const char cls = signature_key[at];
      fixed[r] = shortest[r] == longest[r];
      const int slots = fixed[r] ? shortest[r] : 1;
      for (int s = 0; s < slots; ++s) {
        layout.slot_classes += cls;
        layout.min_lengths.push_back(fixed[r] ? 1 : shortest[r]);
        layout.max_lengths.push_back(fixed[r] ? 1 : longest[r]);
      }
      // Advances by the first group's own run length and not by the slots written, which are fewer
      // when a varying run collapses to one.
      at += static_cast<std::size_t>(run_lengths(signature_key)[r]);
    }
  }
  for (const shape_group* group : groups) {
    layout.count += group->count;
    const std::vector<int> lengths = run_lengths(group->key);
    for (const column_text* t : group->members) {
      layout_member member;
      member.count = t->count;
      // A member starts with the gap before its first slot, and each slot then adds the gap after
      // it, which keeps gaps one longer than slots.
      member.gaps.push_back(t->shape.gaps[0]);
      std::size_t at = 0;
      for (std::size_t r = 0; r < runs; ++r) {
        const auto length = static_cast<std::size_t>(lengths[r]);
        if (fixed[r]) {
          for (std::size_t i = 0; i < length; ++i) {
            // Inside a run the gap is known to be empty from merge_signature, so an empty one is
            // added to keep the count right.
            if (i > 0) member.gaps.emplace_back();
            member.slots.emplace_back(1, t->shape.core[at + i]);
          }
        } else {
          member.slots.push_back(t->shape.core.substr(at, length));
        }
        at += length;
        // at now points past the run, so this is the separator between it and the next run, or the
        // trailing one after the last.
        member.gaps.push_back(t->shape.gaps[at]);
      }
      layout.members.push_back(std::move(member));
    }
  }
  return layout;
}

}  // namespace velto::detail
