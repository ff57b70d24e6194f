// The random tree generator: a splitmix64 sequence (fixed on every
// platform, unlike the standard distributions) drives a recursive draw of
// node kinds; each finished tree is expanded by the reference model and
// drawn again when its relation is too large.
#include "support/random_ast.hpp"

#include <iterator>
#include <utility>
#include <vector>

#include "support/reference_language.hpp"

namespace velto::detail {

namespace {

// Mostly letters of both cases and a few digits; the rest must be escaped
// when the tree is printed as pattern text.
constexpr char common_characters[] = "abAB019";
constexpr char rare_characters[] = " -!(";

ast_ptr make_chars(ascii_char_set set) { return std::make_shared<ast_chars>(0, set); }

ast_ptr make_optional(ast_ptr child) { return std::make_shared<ast_optional>(0, std::move(child)); }

// Ten to the power n, and 1 when n is 0. The result fits in 64 bits up to n = 19; the generator
// needs no more than 2.
std::uint64_t power_of_ten(int n) {
  std::uint64_t p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

}  // namespace

random_ast::random_ast(std::uint64_t seed, random_ast_options options) : options_(options), state_(seed) {}

// Moves the state on by a fixed odd step and returns a scrambled copy of it. The unsigned
// arithmetic is meant to wrap. Every random choice comes from here, so adding, dropping or
// reordering a draw changes all later trees of a seed.
std::uint64_t random_ast::draw() {
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// The remainder needs n > 0. Calls from a test advance the same state, so they also shift the
// trees that follow.
std::uint64_t random_ast::below(std::uint64_t n) { return draw() % n; }

// Draws until a tree fits the limit. Rejected trees have used up draws too, which keeps the
// sequence a function of seed and options alone. max_depth must be at least 1, as it is the
// divisor of the first draw, and max_texts at least 1, as each tree has at least one pair and the
// loop would not end.
ast_ptr random_ast::next() {
  for (;;) {
    const int depth = 1 + static_cast<int>(below(static_cast<std::uint64_t>(options_.max_depth)));
    ast_ptr tree = node(depth, options_.unified);
    if (reference_language::expand(*tree, options_.max_texts)) return tree;
  }
}

// Each level passes on depth - 1 and depth 0 forces a leaf, which bounds the recursion; above
// that, one draw in five stops early. With unified nodes allowed, the values 5 and 6 reach the
// default case, so they make up two in seven of the compound nodes.
ast_ptr random_ast::node(int depth, bool unified_allowed) {
  if (depth <= 0 || below(5) == 0) return leaf();
  switch (below(unified_allowed ? 7 : 5)) {
    case 0:
    case 1: {
      std::vector<ast_ptr> children;
      const auto n = 2 + below(2);
      for (std::uint64_t i = 0; i < n; ++i) children.push_back(node(depth - 1, unified_allowed));
      return std::make_shared<ast_sequence>(0, std::move(children));
    }
    case 2: {
      std::vector<ast_ptr> children;
      const auto n = 2 + below(2);
      for (std::uint64_t i = 0; i < n; ++i) children.push_back(node(depth - 1, unified_allowed));
      return std::make_shared<ast_alternation>(0, std::move(children));
    }
    case 3:
      return make_optional(node(depth - 1, unified_allowed));
    case 4: {
      // The bounds are drawn in statements of their own, before the child, because the order in
      // which function arguments are evaluated is not fixed and would make the trees differ
      // between compilers.
      const int min = static_cast<int>(below(3));
      // Keeps max at or above both min and 1: min 0 gives 1 or 2, min 2 gives 2 or 3.
      const int max = (min > 0 ? min : 1) + static_cast<int>(below(2));
      return std::make_shared<ast_interval>(0, node(depth - 1, unified_allowed), min, max);
    }
    default:
      return unified(depth);
  }
}

ast_ptr random_ast::leaf() {
  switch (below(10)) {
    case 0:
      return std::make_shared<ast_empty>(0);
    case 1:
    case 2:
      return decimal_range();
    default:
      return chars();
  }
}

ast_ptr random_ast::chars() {
  const auto pick = [this]() {
    // The array size counts the terminating null character, so one is taken off to keep it from
    // being picked.
    if (below(12) == 0) return rare_characters[below(std::size(rare_characters) - 1)];
    return common_characters[below(std::size(common_characters) - 1)];
  };
  switch (below(10)) {
    case 0:
      return make_chars(all_digits);
    case 1:
      return make_chars(ascii_char_set::character_range('a', 'b').union_with(ascii_char_set::character_range('A', 'B')));
    case 2:
    case 3:
    case 4: {
      ascii_char_set set;
      const auto n = 2 + below(2);
      // The same character may be picked twice, so the set can have fewer than n members, even
      // just one.
      for (std::uint64_t i = 0; i < n; ++i) set = set.union_with(ascii_char_set::single(pick()));
      return make_chars(set);
    }
    default:
      return make_chars(ascii_char_set::single(pick()));
  }
}

ast_ptr random_ast::decimal_range() {
  // Bounds as the parser admits them: low_digits <= high_digits, low <= high,
  // and an upper bound longer than the lower one has no leading zero. Ranges
  // stay narrow so that three-digit counts do not swamp the language.
  const int low_digits = 1 + static_cast<int>(below(2));
  const int high_digits = low_digits + static_cast<int>(below(2));
  // Two-digit lower bounds go from 0 to 14, so values up to 9 are written with a leading zero.
  const std::uint64_t low = below(low_digits == 1 ? 10 : 15);
  std::uint64_t high;
  if (high_digits == low_digits) {
    // Counts the numbers from low to the largest of that width. For one digit and low 7, room is 3
    // and high is 7 to 9; for low 9 it is 1 and high must be 9 as well.
    const std::uint64_t room = power_of_ten(high_digits) - low;
    high = low + below(room < 12 ? room : 12);
  } else {
    // Starts at the smallest number of the longer width, 10 to 21 or 100 to 111, which is above
    // any low drawn for the shorter one.
    high = power_of_ten(high_digits - 1) + below(12);
  }
  return std::make_shared<ast_decimal_range>(0, low, low_digits, high, high_digits);
}

// Builds one of the four forms. Subtrees are drawn with unified nodes switched off, so none is
// nested in another.
ast_ptr random_ast::unified(int depth) {
  switch (below(4)) {
    case 0: {
      ast_ptr subject = node(depth - 1, false);
      const auto language = reference_language::expand(*subject, options_.max_texts);
      // A subject too large to expand is dropped, and the case-folded letter below is built
      // instead.
      if (!language) break;
      const auto& texts = language->accepted();
      auto chosen = texts.begin();
      // Picks one accepted text by its position in the ordered set. Its literal has exactly that
      // one string, so the rendering is one the subject generates.
      std::advance(chosen, static_cast<std::ptrdiff_t>(below(texts.size())));
      return std::make_shared<ast_unified>(0, std::move(subject), literal(*chosen), form_replace);
    }
    case 1: {
      ast_ptr x = single_string(depth - 1);
      // x is copied, not moved, into the optional: both places must hold the same node, since the
      // printer recognises this form by its address.
      return std::make_shared<ast_unified>(0, make_optional(x), x, form_keep);
    }
    case 2:
      return std::make_shared<ast_unified>(0, make_optional(node(depth - 1, false)), std::make_shared<ast_empty>(0),
                                           form_delete);
    default:
      break;
  }
  const char lower = below(2) == 0 ? 'a' : 'b';
  const char upper = static_cast<char>(lower - 'a' + 'A');
  const ascii_char_set both = ascii_char_set::single(lower).union_with(ascii_char_set::single(upper));
  return std::make_shared<ast_unified>(0, make_chars(both), make_chars(ascii_char_set::single(below(2) == 0 ? lower : upper)),
                                       form_fold);
}

// Keeps one promise at every level: the tree returned generates exactly one string. At depth 0
// only the first three cases can be drawn, and these do not recurse.
ast_ptr random_ast::single_string(int depth) {
  const char c = common_characters[below(std::size(common_characters) - 1)];
  switch (depth <= 0 ? below(3) : below(6)) {
    case 0:
      return make_chars(ascii_char_set::single(c));
    case 1: {
      const std::uint64_t value = below(15);
      // A value below 10 may take one digit or two, as in "7" or "07"; from 10 on it needs two.
      // Equal bounds and equal digit counts leave a single text.
      const int digits = value < 10 && below(2) == 0 ? 1 : 2;
      return std::make_shared<ast_decimal_range>(0, value, digits, value, digits);
    }
    case 2:
      return below(4) == 0 ? std::make_shared<ast_empty>(0) : make_chars(ascii_char_set::single(c));
    case 3: {
      const int k = 1 + static_cast<int>(below(3));
      // The same bound twice allows one repetition count only, so one string repeated k times is
      // again one string.
      return std::make_shared<ast_interval>(0, single_string(depth - 1), k, k);
    }
    case 4: {
      // Alternatives that spell the same string still give one string.
      const std::string text(1 + below(2), c);
      return std::make_shared<ast_alternation>(0, std::vector<ast_ptr>{literal(text), literal(text)});
    }
    default: {
      // A braced list evaluates its elements from left to right, so the two draws have a fixed
      // order.
      std::vector<ast_ptr> children{single_string(depth - 1), single_string(depth - 1)};
      return std::make_shared<ast_sequence>(0, std::move(children));
    }
  }
}

// Builds the plainest tree for a text: the empty element, one character set, or a sequence of
// one-member sets.
ast_ptr random_ast::literal(const std::string& text) {
  if (text.empty()) return std::make_shared<ast_empty>(0);
  if (text.size() == 1) return make_chars(ascii_char_set::single(text[0]));
  std::vector<ast_ptr> children;
  for (const char c : text) children.push_back(make_chars(ascii_char_set::single(c)));
  return std::make_shared<ast_sequence>(0, std::move(children));
}

}  // namespace velto::detail
