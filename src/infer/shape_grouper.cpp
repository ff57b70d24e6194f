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
  if (is_ascii_digit(c)) return '9';
  if (unify || is_ascii_upper(c)) return 'A';
  return 'a';
}

// The key of a text into `key`, reused so that keys cost no allocation.
void key_of(const text_shape& shape, bool unify, const std::vector<bool>& mixed, std::string& key) {
  key.resize(shape.core_size);
  for (std::size_t i = 0; i < shape.core_size; ++i) key[i] = mixed[i] ? 'X' : class_of(shape.core(i), unify);
}

// Marks mixed positions of one core length, the most mixed first, until the
// texts of that length fall into few keys.
std::vector<bool> mixed_positions(const std::vector<const column_text*>& texts, std::size_t length, bool unify) {
  std::vector<double> shares(length, 0.0);
  for (std::size_t i = 0; i < length; ++i) {
    std::size_t digits = 0;
    for (const column_text* t : texts) digits += is_ascii_digit(t->shape.core(i)) ? 1 : 0;
    const std::size_t minority = std::min(digits, texts.size() - digits);
    shares[i] = static_cast<double>(minority) / static_cast<double>(texts.size());
  }
  std::vector<bool> mixed(length, false);
  bool any = false;
  std::string key;
  for (;;) {
    // Only whether the keys are few matters, so counting stops past that.
    std::set<std::string> keys;
    for (const column_text* t : texts) {
      key_of(t->shape, unify, mixed, key);
      if (keys.count(key) == 0) keys.insert(key);
      if (keys.size() > keys_per_length) break;
    }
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
  for (const column_text& t : texts) by_length[t.shape.core_size].push_back(&t);
  std::map<std::string, shape_group> groups;
  std::string key;
  for (const auto& [length, members] : by_length) {
    const std::vector<bool> mixed = mixed_positions(members, length, unify);
    shape_group* last = nullptr;  // texts of one key often come in runs
    for (const column_text* t : members) {
      key_of(t->shape, unify, mixed, key);
      if (last == nullptr || last->key != key) {
        last = &groups[key];
        last->key = key;
      }
      last->members.push_back(t);
      last->count += t->count;
    }
  }
  std::vector<shape_group> result;
  result.reserve(groups.size());
  for (auto& entry : groups) result.push_back(std::move(entry.second));
  std::stable_sort(result.begin(), result.end(),
                   [](const shape_group& a, const shape_group& b) { return a.count > b.count; });
  return result;
}

}  // namespace velto::detail
