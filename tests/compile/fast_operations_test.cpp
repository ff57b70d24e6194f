// The operations of a compilation run on walking tables; they must answer
// exactly as the machines they are built from: acceptance on the accept map
// (or the canonical map), canonical forms by the canonicalising machine,
// values by the codec on the canonical form.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "acceptor/codec.hpp"
#include "compile/compilation.hpp"
#include "compile/compiler.hpp"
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
      std::set<std::string> texts = {"", "\x80", std::string(40, '0')};
      for (const std::string& t : language->accepted()) {
        texts.insert(t);
        texts.insert(t + "a");
        texts.insert(t + t + t + t + t + t);
        if (!t.empty()) texts.insert(t.substr(1));
      }
      for (const std::string& t : texts) {
        const auto canonical = plain_canonical(*c, t);
        ASSERT_EQ(c->accepts(t), c->accepting_map().accepts(t)) << i << " '" << t << "'";
        ASSERT_EQ(fast_canonical(*c, t), canonical) << i << " '" << t << "'";
        ASSERT_EQ(c->encode(t), canonical ? codec::encode(*c->canonical_map, *canonical) : 0) << i << " '" << t << "'";
      }
      EXPECT_GT(c->walking_memory(), 0u);
    }
  }
}

}  // namespace
}  // namespace velto::detail
