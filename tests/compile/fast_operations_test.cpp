// The operations of a compilation run on walking tables; they must answer
// exactly as the machines they are built from: acceptance on the accept map
// (or the canonical map), canonical forms by the canonicalising machine,
// values by the codec on the canonical form, texts of values by the codec;
// and a canonical form goes to a caller's buffer whole or not at all.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "acceptor/codec.hpp"
#include "compile/compilation.hpp"
#include "compile/compiler.hpp"
#include "support/near_misses.hpp"
#include "support/pattern_printer.hpp"
#include "support/random_ast.hpp"
#include "support/reference_language.hpp"

namespace velto::detail {
namespace {

std::optional<std::string> plain_canonical(const compilation& c, std::string_view text) {
  char buffer[working_buffer_size];
  if (c.canonicaliser) {
    const int n = c.canonicaliser->canonicalise(text, buffer);
    if (n < 0) return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(n));
  }
  if (!c.accepting_map().accepts(text)) return std::nullopt;
  return std::string(text);
}

std::optional<std::string> fast_canonical(const compilation& c, std::string_view text) {
  char buffer[working_buffer_size];
  const int n = c.canonicalise(text, buffer);
  if (n < 0) return std::nullopt;
  return std::string(buffer, static_cast<std::size_t>(n));
}

// Into a buffer of the given capacity: the result, or nothing when it
// fails, checking that nothing is written beyond the result.
std::optional<std::string> within(const compilation& c, std::string_view text, std::size_t capacity) {
  std::string buffer(capacity + 8, '#');
  const int n = c.canonicalise_within(text, &buffer[0], capacity);
  const std::size_t written = n < 0 ? 0 : static_cast<std::size_t>(n);
  if (buffer.find_first_not_of('#', written) != std::string::npos) {
    ADD_FAILURE() << "written beyond the result for '" << text << "' in " << capacity;
    return std::nullopt;
  }
  if (n < 0) return std::nullopt;
  return buffer.substr(0, written);
}

// Decode against the codec on the canonical map: the first values, the last,
// values spread at random, and the values just outside the range.
void expect_same_values(const compilation& c, int pattern) {
  const std::uint64_t count = c.max_encoded_value();
  std::vector<std::uint64_t> values = {0, count, count + 1, std::numeric_limits<std::uint64_t>::max()};
  for (std::uint64_t v = 1; v <= count && v <= 100; ++v) values.push_back(v);
  std::mt19937_64 engine(static_cast<std::uint64_t>(pattern));
  for (int i = 0; i < 100; ++i) values.push_back(engine() % count + 1);
  char expected[working_buffer_size];
  char actual[working_buffer_size];
  for (const std::uint64_t v : values) {
    const int n = codec::decode(*c.canonical_map, v, expected);
    ASSERT_EQ(c.decode(v, actual), n) << pattern << " value " << v;
    if (n > 0) {
      ASSERT_EQ(std::string(actual, static_cast<std::size_t>(n)), std::string(expected, static_cast<std::size_t>(n)))
          << pattern << " value " << v;
    }
  }
}

TEST(FastOperations, AnswerAsTheMachinesOnGeneratedPatterns) {
  for (const bool unified : {false, true}) {
    random_ast generator(unified ? 81 : 80, {unified});
    for (int i = 0; i < 300; ++i) {
      const ast_ptr tree = generator.next();
      const auto language = reference_language::expand(*tree, 300);
      if (!language) continue;
      std::unique_ptr<compilation> c;
      std::optional<zarn_error> error;
      if (!compiler::try_compile(print_pattern(*tree), c, error)) continue;
      for (const std::string& t : near_misses(language->accepted(), 30)) {
        const auto canonical = plain_canonical(*c, t);
        ASSERT_EQ(c->accepts(t), c->accepting_map().accepts(t)) << i << " '" << t << "'";
        ASSERT_EQ(fast_canonical(*c, t), canonical) << i << " '" << t << "'";
        ASSERT_EQ(c->encode(t), canonical ? codec::encode(*c->canonical_map, *canonical) : 0) << i << " '" << t << "'";
        std::string out = "unchanged";
        ASSERT_EQ(c->try_get_canonical_form(t, out), canonical.has_value()) << i << " '" << t << "'";
        ASSERT_EQ(out, canonical.value_or("unchanged")) << i << " '" << t << "'";
        // Room for exactly the result, one less, and none.
        const std::size_t size = canonical ? canonical->size() : 0;
        ASSERT_EQ(within(*c, t, size), canonical) << i << " '" << t << "'";
        if (size > 0) {
          ASSERT_EQ(within(*c, t, size - 1), std::nullopt) << i << " '" << t << "'";
        }
        const auto empty = canonical && canonical->empty() ? canonical : std::nullopt;
        ASSERT_EQ(within(*c, t, 0), empty) << i << " '" << t << "'";
      }
      EXPECT_GT(c->walking_memory(), 0u);
      expect_same_values(*c, i);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace velto::detail
