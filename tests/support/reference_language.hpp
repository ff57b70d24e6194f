// reference_language: a slow, plainly correct model of what a syntax tree
// means, for comparing the engines against in tests.
//
// A tree is expanded into its finite relation: every pair (accepted text,
// canonical text). Each node kind is expanded straight from its definition
// (a unified node pairs every string of its subject with the string of its
// rendering), with no automaton involved. From the relation come the
// accepted language, the canonical language and whether unification is
// single valued.
//
// reference_ranking orders a finite language from the language alone: at a
// residual language L, the empty continuation first if L holds it, then the
// characters grouped by equal residual languages, groups in order of their
// lowest character, characters ascending within a group, each followed by
// the order of its residual. Because the minimal automaton of a finite
// language is unique, this is the order every state map must encode.
//
// Typical use:
//   auto language = reference_language::expand(*tree, 5000);  // nullopt if larger
//   reference_ranking ranking(language->canonical());
//   EXPECT_EQ(codec::encode(map, text), ranking.rank(text));
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "front_end/ast.hpp"

namespace velto::detail {

// (accepted text, canonical text)
using text_pair = std::pair<std::string, std::string>;

class reference_language {
 public:
  // The relation of the tree, or nullopt when some part of it (and so the
  // whole, since no part shrinks when combined) has more than `cap` pairs.
  static std::optional<reference_language> expand(const ast& tree, std::size_t cap);

  const std::set<text_pair>& relation() const noexcept { return relation_; }
  // The first members of the relation: the texts the pattern accepts.
  const std::set<std::string>& accepted() const noexcept { return accepted_; }
  // The second members: the canonical texts.
  const std::set<std::string>& canonical() const noexcept { return canonical_; }
  // Whether some accepted text has two or more canonical texts.
  bool ambiguous() const noexcept { return ambiguous_; }
  // The canonical texts of an accepted text, ascending (none when refused).
  std::vector<std::string> canonical_forms_of(std::string_view text) const;

 private:
  explicit reference_language(std::set<text_pair> relation);

  std::set<text_pair> relation_;
  std::set<std::string> accepted_;
  std::set<std::string> canonical_;
  bool ambiguous_ = false;
};

class reference_ranking {
 public:
  explicit reference_ranking(const std::set<std::string>& language);

  std::uint64_t size() const noexcept { return ordered_.size(); }
  // 1 + the number of texts before it; 0 when the text is not in the language.
  std::uint64_t rank(std::string_view text) const;
  // The text of a rank; nullopt for 0 or a rank above size().
  std::optional<std::string> unrank(std::uint64_t value) const;
  // Every text of the language in ranking order.
  const std::vector<std::string>& ordered() const noexcept { return ordered_; }
  // The number of distinct non-empty residual languages (the language
  // itself included): the states of its minimal automaton apart from a
  // separate final state.
  std::size_t residual_count() const noexcept { return residual_count_; }

 private:
  std::vector<std::string> ordered_;
  std::size_t residual_count_ = 0;
  std::map<std::string, std::uint64_t, std::less<>> ranks_;
};

}  // namespace velto::detail
