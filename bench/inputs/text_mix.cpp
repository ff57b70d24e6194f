// The text mix: decoded values re-spelt by weighted, seeded mutations.
#include "text_mix.hpp"

#include <algorithm>
#include <random>
#include <utility>

namespace velto::detail {

namespace {

// std::mt19937_64 is fully specified, but the standard distributions are
// not; drawing by remainder keeps the mix identical across libraries.
class draw {
 public:
  explicit draw(std::uint64_t seed) : engine_(seed) {}
  // A number from 0 to n - 1 (n above 0).
  std::uint64_t below(std::uint64_t n) { return engine_() % n; }
  bool one_in(std::uint64_t n) { return below(n) == 0; }
  char from(std::string_view alphabet) { return alphabet[below(alphabet.size())]; }

 private:
  std::mt19937_64 engine_;
};

// What people mistype codes with: letters of both cases, digits and the
// usual separators.
constexpr std::string_view typed = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 -./";
// A character pasted from elsewhere: an e with an acute accent in UTF-8.
constexpr std::string_view pasted = "\xC3\xA9";

enum class spelling {
  as_printed,
  without_spaces,
  extra_space,
  hyphen_for_space,
  leading_zeros_dropped,
  leading_zero_added,
  lower_case,
  typo,
  truncated,
  stray_character,
  swapped,
  surrounding_blanks,
  junk,
};

// Weights out of 100: about half of the texts keep a valid spelling for
// patterns that tolerate separators and dropped zeros.
constexpr std::pair<spelling, int> weights[] = {
    {spelling::as_printed, 20},      {spelling::without_spaces, 10},   {spelling::extra_space, 7},
    {spelling::hyphen_for_space, 4}, {spelling::leading_zeros_dropped, 8}, {spelling::leading_zero_added, 3},
    {spelling::lower_case, 6},       {spelling::typo, 10},             {spelling::truncated, 9},
    {spelling::stray_character, 7},  {spelling::swapped, 6},           {spelling::surrounding_blanks, 4},
    {spelling::junk, 6},
};

spelling pick(draw& d) {
  int w = static_cast<int>(d.below(100));
  for (const auto& [s, weight] : weights) {
    if (w < weight) return s;
    w -= weight;
  }
  return spelling::as_printed;
}

std::size_t first_digit(const std::string& t) {
  for (std::size_t i = 0; i < t.size(); ++i)
    if (t[i] >= '0' && t[i] <= '9') return i;
  return std::string::npos;
}

void insert_anywhere(std::string& t, draw& d, char c) { t.insert(d.below(t.size() + 1), 1, c); }

// Zeros at the front of each run of digits, keeping the run's last digit.
void drop_leading_zeros(std::string& t) {
  std::string out;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const bool starts_run = i == 0 || t[i - 1] < '0' || t[i - 1] > '9';
    if (starts_run) {
      while (i + 1 < t.size() && t[i] == '0' && t[i + 1] >= '0' && t[i + 1] <= '9') ++i;
    }
    out += t[i];
  }
  t = std::move(out);
}

void respell(std::string& t, spelling s, draw& d) {
  switch (s) {
    case spelling::as_printed:
      return;
    case spelling::without_spaces:
      t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
      return;
    case spelling::extra_space: {
      const std::size_t at = t.find(' ');
      if (at != std::string::npos)
        t.insert(at, d.one_in(2) ? " " : "  ");
      else if (t.size() > 4)
        t.insert(t.size() - 2 - d.below(3), 1, ' ');  // before the last group, as codes are often written
      else
        insert_anywhere(t, d, ' ');
      return;
    }
    case spelling::hyphen_for_space: {
      const std::size_t at = t.find(' ');
      if (at == std::string::npos)
        insert_anywhere(t, d, '-');
      else
        t[at] = '-';
      return;
    }
    case spelling::leading_zeros_dropped:
      drop_leading_zeros(t);
      return;
    case spelling::leading_zero_added: {
      const std::size_t at = first_digit(t);
      t.insert(at == std::string::npos ? t.size() : at, 1, '0');
      return;
    }
    case spelling::lower_case:
      for (char& c : t)
        if (c >= 'A' && c <= 'Z' && !d.one_in(4)) c = static_cast<char>(c - 'A' + 'a');
      return;
    case spelling::typo:
      if (t.empty()) return;
      t[d.below(t.size())] = d.from(typed);
      return;
    case spelling::truncated:
      if (t.empty()) return;
      if (d.one_in(4))
        t.erase(0, 1);
      else
        t.resize(t.size() - 1 - (t.size() > 1 && d.one_in(3) ? 1 : 0));
      return;
    case spelling::stray_character:
      if (d.one_in(20))
        t.insert(d.below(t.size() + 1), pasted);
      else
        insert_anywhere(t, d, d.from(typed));
      return;
    case spelling::swapped:
      if (t.size() < 2) return;
      {
        const std::size_t at = d.below(t.size() - 1);
        std::swap(t[at], t[at + 1]);
      }
      return;
    case spelling::surrounding_blanks:
      if (d.one_in(2)) t.insert(0, 1, ' ');
      t += d.one_in(3) ? "\n" : " ";
      return;
    case spelling::junk: {
      const std::size_t n = d.below(13);
      t.clear();
      for (std::size_t i = 0; i < n; ++i) t += d.from(typed);
      return;
    }
  }
}

}  // namespace

std::vector<std::string> make_text_mix(const zarn& pattern, std::size_t count, std::uint64_t seed) {
  draw d(seed);
  std::vector<std::string> texts;
  texts.reserve(count);
  const std::uint64_t values = pattern.max_encoded_value();
  std::string t;
  for (std::size_t i = 0; i < count; ++i) {
    pattern.try_decode(1 + d.below(values), t);
    respell(t, pick(d), d);
    texts.push_back(t);
  }
  return texts;
}

}  // namespace velto::detail
