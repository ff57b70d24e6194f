// Appending sets without repeats: a scan while the appended part is short,
// a hash set once it is long.
#include "foundation/distinct_sets.hpp"

#include <algorithm>

namespace velto::detail {

namespace {

constexpr std::size_t scan_limit = 16;

}  // namespace

void distinct_sets::add(ascii_char_set set) {
  if (seen_.empty()) {
    const auto appended = [this] { return out_.begin() + static_cast<std::ptrdiff_t>(from_); };
    if (std::find(appended(), out_.end(), set) != out_.end()) return;
    out_.push_back(set);
    if (out_.size() - from_ > scan_limit) seen_.insert(appended(), out_.end());
    return;
  }
  if (seen_.insert(set).second) out_.push_back(set);
}

void distinct_sets::add_all(const std::vector<ascii_char_set>& sets) {
  for (const ascii_char_set set : sets) add(set);
}

}  // namespace velto::detail
