// Decimal-range expansion: a range whose lower bound has marked leading
// zeros becomes one alternative per count of significant digits, each with
// the zeros that the lower bound's form puts in front of such numbers.
#include "front_end/padding.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "foundation/value_helpers.hpp"

namespace velto::detail {

namespace {

// The zero at one position of the lower bound: required without a mark,
// optional and printed with '!', optional and never printed with '?'.
ast_ptr zero(char mark, std::size_t offset) {
  auto digit = std::make_shared<ast_chars>(offset, ascii_char_set::single('0'));
  if (mark == 0) return digit;
  auto accepted = std::make_shared<ast_optional>(offset, digit);
  if (mark == '!') return std::make_shared<ast_unified>(offset, std::move(accepted), std::move(digit), form_keep);
  return std::make_shared<ast_unified>(offset, std::move(accepted), std::make_shared<ast_empty>(offset), form_delete);
}

}  // namespace

std::shared_ptr<ast> padding::expand(std::uint64_t low, int low_digits, std::uint64_t high, int high_digits,
                                     array_view<char> marks, std::uint64_t offset) {
  const auto at = static_cast<std::size_t>(offset);
  std::vector<ast_ptr> alternatives;
  for (int i = 1; i <= high_digits; ++i) {
    const std::uint64_t first = i == 1 ? low : std::max(low, power_of_ten(i - 1));
    const std::uint64_t last = std::min(high, power_of_ten(i) - 1);
    if (last < first) continue;
    auto range = std::make_shared<ast_decimal_range>(at, first, i, last, i);
    const int zeros = low_digits - i;
    if (zeros <= 0) {
      alternatives.push_back(std::move(range));
      continue;
    }
    std::vector<ast_ptr> parts;
    for (int j = 0; j < zeros; ++j) parts.push_back(zero(marks[static_cast<std::size_t>(j)], at));
    parts.push_back(std::move(range));
    alternatives.push_back(std::make_shared<ast_sequence>(at, std::move(parts)));
  }
  if (alternatives.size() == 1) return std::move(alternatives.front());
  return std::make_shared<ast_alternation>(at, std::move(alternatives));
}

}  // namespace velto::detail
