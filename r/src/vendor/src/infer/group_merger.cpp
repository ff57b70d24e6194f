// Merging groups by segments, kept apart where merged alternatives overlap.
#include "infer/group_merger.hpp"

#include <algorithm>
#include <map>
#include <unordered_set>
#include <optional>
#include <string>

#include "infer/alternative_layout.hpp"

namespace velto::detail {

namespace {

// More combinations of lengths than this are not enumerated: the cluster is
// taken to overlap.
constexpr std::size_t enumerated_keys = 512;

// The segments shared by a cluster's groups, with the range of lengths seen for each. The three
// per-segment members run in parallel.
struct span {
  std::string signature;
  std::string classes;
  std::vector<int> shortest;
  std::vector<int> longest;
};

// 'X' in either place matches every class, so a possible overlap counts as one.
bool class_matches(char key_char, char cls) { return key_char == cls || key_char == 'X' || cls == 'X'; }

// Whether a key can be cut into the span's segments.
bool covers(const span& s, const std::string& key) {
  // reach[p] says whether the first p characters can be cut into the segments handled so far. For
  // classes "A9" with lengths 1 and 1 to 2, key "A99" reaches {0}, then {1}, then {2, 3}; 3 is the
  // key's length, so it is covered.
  std::vector<bool> reach(key.size() + 1, false);
  reach[0] = true;
  for (std::size_t seg = 0; seg < s.classes.size(); ++seg) {
    std::vector<bool> next(key.size() + 1, false);
    for (std::size_t at = 0; at <= key.size(); ++at) {
      if (!reach[at]) continue;
      for (int length = 1; length <= s.longest[seg] && at + static_cast<std::size_t>(length) <= key.size(); ++length) {
        // Longer runs from the same start would include this mismatch too.
        if (!class_matches(key[at + static_cast<std::size_t>(length) - 1], s.classes[seg])) break;
        if (length >= s.shortest[seg]) next[at + static_cast<std::size_t>(length)] = true;
      }
    }
    reach = std::move(next);
  }
  return reach[key.size()];
}

// The keys a span stands for, or nullopt when there are too many.
std::optional<std::vector<std::string>> keys_of(const span& s) {
  std::vector<std::string> keys{std::string()};
  for (std::size_t seg = 0; seg < s.classes.size(); ++seg) {
    std::vector<std::string> next;
    for (const std::string& k : keys)
      for (int length = s.shortest[seg]; length <= s.longest[seg]; ++length)
        next.push_back(k + std::string(static_cast<std::size_t>(length), s.classes[seg]));
    // Each segment has at least one length, so the number of keys never shrinks and stopping early
    // loses nothing.
    if (next.size() > enumerated_keys) return std::nullopt;
    keys = std::move(next);
  }
  return keys;
}

struct candidate_cluster {
  group_cluster cluster;
  std::optional<span> merged;  // set when it holds several groups
};

// Two merged spans overlap when some key of b can also be cut into a's segments.
bool overlap(const candidate_cluster& a, const candidate_cluster& b) {
  if (!a.merged && !b.merged) return false;  // distinct keys, the same 'X' positions
  if (!a.merged) return covers(*b.merged, a.cluster.groups.front()->key);
  if (!b.merged) return covers(*a.merged, b.cluster.groups.front()->key);
  const auto keys = keys_of(*b.merged);
  if (!keys) return true;
  return std::any_of(keys->begin(), keys->end(), [&](const std::string& k) { return covers(*a.merged, k); });
}

}  // namespace

std::vector<group_cluster> group_merger::clusters(const std::vector<const shape_group*>& groups) {
  std::vector<candidate_cluster> found;
  // Holds indexes into found rather than pointers, as found may reallocate while it grows.
  std::map<std::string, std::vector<std::size_t>> by_signature;
  for (const shape_group* g : groups) {
    const auto cut = alternative_layouts::segments(*g);
    bool joined = false;
    if (cut) {
      for (std::size_t index : by_signature[cut->signature]) {
        candidate_cluster& c = found[index];
        span& s = *c.merged;
        bool near = true;
        // Each length may lie at most one outside the range so far: a range of 2 to 3 takes 1 to
        // 4. The order of the groups therefore matters: lengths 1, 3, 2 give the clusters {1, 2}
        // and {3}, while 1, 2, 3 give one.
        for (std::size_t i = 0; i < cut->lengths.size(); ++i)
          near = near && cut->lengths[i] >= s.shortest[i] - 1 && cut->lengths[i] <= s.longest[i] + 1;
        if (!near) continue;
        for (std::size_t i = 0; i < cut->lengths.size(); ++i) {
          s.shortest[i] = std::min(s.shortest[i], cut->lengths[i]);
          s.longest[i] = std::max(s.longest[i], cut->lengths[i]);
        }
        c.cluster.groups.push_back(g);
        c.cluster.count += g->count;
        joined = true;
        break;
      }
    }
    if (joined) continue;
    candidate_cluster c;
    c.cluster.groups.push_back(g);
    c.cluster.count = g->count;
    if (cut) {
      // Set for a lone group as well, so that later groups have a range to compare with; it is
      // reset below if none joins.
      c.merged = span{cut->signature, cut->classes, cut->lengths, cut->lengths};
      by_signature[cut->signature].push_back(found.size());
    }
    found.push_back(std::move(c));
  }
  // A lone group is no merged span.
  std::vector<std::size_t> merged;
  std::unordered_set<std::string> single_keys;
  std::vector<std::string> mixed_keys;  // single keys with 'X' positions
  for (std::size_t i = 0; i < found.size(); ++i) {
    candidate_cluster& c = found[i];
    if (c.cluster.groups.size() == 1) c.merged.reset();
    if (c.merged) {
      merged.push_back(i);
      continue;
    }
    const std::string& key = c.cluster.groups.front()->key;
    if (key.find('X') == std::string::npos) single_keys.insert(key);
    else mixed_keys.push_back(key);
  }
  // Split merged clusters that overlap others, the least frequent first.
  auto overlaps_singles = [&](const candidate_cluster& c) {
    // Keys without 'X' need only an exact lookup among the enumerated ones; keys with 'X' can
    // match several classes and go through covers().
    const auto keys = keys_of(*c.merged);
    if (!keys) return true;
    for (const std::string& k : *keys)
      if (single_keys.count(k) > 0) return true;
    return std::any_of(mixed_keys.begin(), mixed_keys.end(),
                       [&](const std::string& k) { return covers(*c.merged, k); });
  };
  std::vector<bool> split(found.size(), false);
  for (std::size_t m = merged.size(); m-- > 0;) {
    const std::size_t i = merged[m];
    bool clash = overlaps_singles(found[i]);
    // Clusters already split are passed over here, because their groups' keys now stand among the
    // single ones that overlaps_singles() checks.
    for (std::size_t other : merged)
      clash = clash || (other != i && !split[other] && overlap(found[i], found[other]));
    if (!clash) continue;
    split[i] = true;
    // The clusters still to be tested must also keep clear of these groups. Those already kept
    // need no second test: they did not overlap the whole cluster, so they share no key with its
    // groups.
    for (const shape_group* g : found[i].cluster.groups) {
      if (g->key.find('X') == std::string::npos) single_keys.insert(g->key);
      else mixed_keys.push_back(g->key);
    }
  }
  std::vector<group_cluster> out;
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (!split[i]) {
      out.push_back(std::move(found[i].cluster));
      continue;
    }
    // Each group of a split cluster stands alone again, with its own count.
    for (const shape_group* g : found[i].cluster.groups) out.push_back({{g}, g->count});
  }
  // Most frequent first; the first group's key settles ties.
  std::stable_sort(out.begin(), out.end(), [](const group_cluster& a, const group_cluster& b) {
    return a.count != b.count ? a.count > b.count : a.groups.front()->key < b.groups.front()->key;
  });
  return out;
}

}  // namespace velto::detail
