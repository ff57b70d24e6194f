// Choosing literal, set, class or decimal range.
#include "infer/position_generaliser.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/ascii_char_set.hpp"
#include "infer/pattern_text.hpp"
#include "infer/text_shape.hpp"

namespace velto::detail {

namespace {

// A set is trusted without a huge sample only up to this part of its class.
constexpr int small_set_divisor = 2;
// Each member of a trusted set is seen at least this often...
constexpr std::uint64_t closed_set_repeats = 3;
// ... and a set near the size of its class needs this many texts per class member.
constexpr std::uint64_t texts_per_member = 20;
// A decimal range needs this many texts per value of the range.
constexpr std::uint64_t texts_per_value = 8;
// Counted in digits. All of 0000 to 9999 seen would already take 80000 texts at 8 per value.
constexpr int widest_range = 4;

const ascii_char_set digits = ascii_char_set::character_range('0', '9');
const ascii_char_set uppers = ascii_char_set::character_range('A', 'Z');
const ascii_char_set lowers = ascii_char_set::character_range('a', 'z');

// Letters join by the case seen, so an 'A' position holding both cases gets both, and an 'X'
// position without letters gets digits alone. A letter class with no letter seen falls back to
// upper case.
ascii_char_set class_set(char key_class, ascii_char_set seen) {
  ascii_char_set letters;
  if (seen.intersects(uppers)) letters = letters.union_with(uppers);
  if (seen.intersects(lowers)) letters = letters.union_with(lowers);
  if (key_class == '9') return digits;
  if (key_class == 'X') return digits.union_with(letters);
  return letters.empty() ? uppers : letters;
}

void append_class(std::string& out, ascii_char_set set) {
  if (set == digits) out += "\\9";
  else if (set == uppers) out += "\\A";
  else if (set == lowers) out += "\\a";
  else if (set == digits.union_with(uppers)) out += "\\X";
  else if (set == digits.union_with(lowers)) out += "\\x";
  else append_set(out, set);
}

// Example for digits, a class of 10: five different digits, each seen 3 times, stay a set since 5
// * 2 <= 10. Six different digits need 200 texts as well, or the position widens to the whole
// class.
ascii_char_set chosen_set(const character_tally& tally, char key_class, bool exact, bool lone) {
  ascii_char_set seen;
  std::uint64_t texts = 0;
  std::uint64_t rarest = 0;
  for (int c = 0; c < 128; ++c) {
    if (tally[c] == 0) continue;
    seen = seen.union_with(ascii_char_set::single(static_cast<char>(c)));
    texts += tally[c];
    // Zero means no minimum yet, which is unambiguous because characters with a zero tally were
    // skipped above.
    rarest = rarest == 0 ? tally[c] : std::min(rarest, tally[c]);
  }
  if (exact || (seen.size() <= 1 && !lone)) return seen;
  const ascii_char_set whole = class_set(key_class, seen);
  if (lone) return seen.is_subset_of(whole) ? whole : seen;
  // Widening must never drop a character that was seen, so a set reaching outside its class is
  // kept as it is.
  if (!seen.is_subset_of(whole)) return seen;
  const int k = seen.size();
  const int n = whole.size();
  const bool closed = rarest >= closed_set_repeats &&
                      (k * small_set_divisor <= n || texts >= texts_per_member * static_cast<std::uint64_t>(n));
  return closed ? seen : whole;
}

}  // namespace

generalised_element position_generaliser::characters(const character_tally& tally, char key_class, bool exact,
                                                     bool lone) {
  const ascii_char_set set = chosen_set(tally, key_class, exact, lone);
  generalised_element element;
  if (set.size() == 1) append_character(element.text, set.lowest());
  else append_class(element.text, set);
  element.log2_values = std::log2(static_cast<double>(set.size()));
  return element;
}

generalised_element position_generaliser::repeated(const character_tally& tally, char key_class, bool exact,
                                                   bool lone, int min_length, int max_length) {
  generalised_element element = characters(tally, key_class, exact, lone);
  // A single occurrence needs no braces, and its value count is already right.
  if (min_length == 1 && max_length == 1) return element;
  element.text += '{' + std::to_string(min_length);
  if (max_length != min_length) element.text += ',' + std::to_string(max_length);
  element.text += '}';
  double values = 0.0;
  // Each length adds size^length strings: one to two digits give 10 + 100 = 110, log2 about 6.78.
  // Length 0 adds 1 for the empty string.
  for (int length = min_length; length <= max_length; ++length) values += std::exp2(element.log2_values * length);
  element.log2_values = std::log2(values);
  return element;
}

std::optional<generalised_element> position_generaliser::decimal_range(const std::vector<std::uint64_t>& counts,
                                                                      int width, double positions_log2) {
  // One digit's range is a set, which the position has already.
  if (width < 2 || width > widest_range) return std::nullopt;
  // Starts above every index, so the first value seen always replaces it.
  std::uint64_t low = counts.size();
  std::uint64_t high = 0;
  std::uint64_t texts = 0;
  std::uint64_t seen = 0;
  for (std::uint64_t v = 0; v < counts.size(); ++v) {
    if (counts[v] == 0) continue;
    low = std::min(low, v);
    high = v;
    texts += counts[v];
    ++seen;
  }
  if (seen < 2) return std::nullopt;
  const std::uint64_t range = high - low + 1;
  // With as many distinct values as the range is wide, there are no holes: 03 to 12 needs all 10
  // values and at least 80 texts.
  if (seen != range || texts < texts_per_value * range) return std::nullopt;
  const double log2_range = std::log2(static_cast<double>(range));
  // The small margin makes a tie count as no gain despite rounding, so 00-99 does not replace two
  // full digit positions.
  if (log2_range >= positions_log2 - 1e-9) return std::nullopt;
  // Pads to the fixed width, as 7 to 007 for width 3. A value with more digits than width would
  // wrap the unsigned subtraction.
  auto padded = [width](std::uint64_t v) {
    std::string digits_text = std::to_string(v);
    return std::string(static_cast<std::size_t>(width) - digits_text.size(), '0') + digits_text;
  };
  return generalised_element{"#[" + padded(low) + '-' + padded(high) + ']', log2_range};
}

}  // namespace velto::detail
