// Grouping by core shape, with mixed positions widened to 'X'.
#include "infer/shape_grouper.hpp"

#include <algorithm>
#include <map>
#include <set>

namespace velto::detail {

namespace {

// More keys than this for one core length suggests positions in no fixed
// class rather than that many formats of one length.
constexpr std::size_t keys_per_length = 6;
// A position counts as mixed when its less frequent class (letter or digit)
// holds at least this share of the distinct texts.
constexpr double mixed_share = 0.05;
// Once a length has mixed positions, every other position mixed this much joins them.
constexpr double also_mixed_share = 0.2;

char class_of(char c, bool unify) {
  if (is_digit(c)) return '9';
  if (unify || is_upper(c)) return 'A';
  return 'a';
}

std::string key_of(const std::string& core, bool unify, const std::vector<bool>& mixed) {
  std::string key(core.size(), '9');
  for (std::size_t i = 0; i < core.size(); ++i) key[i] = mixed[i] ? 'X' : class_of(core[i], unify);
  return key;
}

// Marks mixed positions of one core length, the most mixed first, until the
// texts of that length fall into few keys.
std::vector<bool> mixed_positions(const std::vector<const column_text*>& texts, std::size_t length, bool unify) {
  std::vector<double> shares(length, 0.0);
  for (std::size_t i = 0; i < length; ++i) {
    std::size_t digits = 0;
    for (const column_text* t : texts) digits += is_digit(t->shape.core[i]) ? 1 : 0;
    const std::size_t minority = std::min(digits, texts.size() - digits);
    shares[i] = static_cast<double>(minority) / static_cast<double>(texts.size());
  }
  std::vector<bool> mixed(length, false);
  bool any = false;
  for (;;) {
    std::set<std::string> keys;
    for (const column_text* t : texts) keys.insert(key_of(t->shape.core, unify, mixed));
    if (keys.size() <= keys_per_length) break;
    std::size_t best = length;
    for (std::size_t i = 0; i < length; ++i)
      if (!mixed[i] && shares[i] >= mixed_share && (best == length || shares[i] > shares[best])) best = i;
    if (best == length) break;
    mixed[best] = true;
    any = true;
  }
  if (any)
    for (std::size_t i = 0; i < length; ++i) mixed[i] = mixed[i] || shares[i] >= also_mixed_share;
  return mixed;
}

}  // namespace

std::vector<shape_group> shape_grouper::group(const std::vector<column_text>& texts, bool unify) {
  std::map<std::size_t, std::vector<const column_text*>> by_length;
  for (const column_text& t : texts) by_length[t.shape.core.size()].push_back(&t);
  std::map<std::string, shape_group> groups;
  for (const auto& [length, members] : by_length) {
    const std::vector<bool> mixed = mixed_positions(members, length, unify);
    for (const column_text* t : members) {
      shape_group& g = groups[key_of(t->shape.core, unify, mixed)];
      g.members.push_back(t);
      g.count += t->count;
    }
  }
  std::vector<shape_group> result;
  result.reserve(groups.size());
  for (auto& [key, g] : groups) {
    g.key = key;
    std::sort(g.members.begin(), g.members.end(), [](const column_text* a, const column_text* b) {
      return a->count != b->count ? a->count > b->count : a->text < b->text;
    });
    result.push_back(std::move(g));
  }
  std::stable_sort(result.begin(), result.end(),
                   [](const shape_group& a, const shape_group& b) { return a.count > b.count; });
  return result;
}

}  // namespace velto::detail
