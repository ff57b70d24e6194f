// The reference model: relations of syntax trees expanded by brute force,
// and the ranking of a finite language derived from its residuals.
#include "support/reference_language.hpp"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace velto::detail {

namespace {

using relation = std::set<text_pair>;

// Adds the pair; false once the relation holds more than `cap` pairs.
bool add(relation& r, text_pair pair, std::size_t cap) {
  // The pair goes in before the size is tested, so a refused relation already holds cap + 1 pairs
  // and callers discard it. A duplicate adds nothing and does not count.
  r.insert(std::move(pair));
  return r.size() <= cap;
}

// One pair of empty texts, the neutral start for concatenation. A relation without pairs would
// make every product empty.
relation only_empty() { return {text_pair()}; }

// Joins accepted text with accepted text and canonical with canonical. The cap applies to distinct
// results: {"", a} with itself has four combinations but only the three pairs for "", a and aa.
std::optional<relation> concatenate(const relation& a, const relation& b, std::size_t cap) {
  relation out;
  for (const text_pair& x : a)
    for (const text_pair& y : b)
      if (!add(out, {x.first + y.first, x.second + y.second}, cap)) return std::nullopt;
  return out;
}

bool add_all(relation& into, const relation& from, std::size_t cap) {
  for (const text_pair& p : from)
    if (!add(into, p, cap)) return false;
  return true;
}

std::uint64_t power_of_ten(int n) {
  std::uint64_t p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// The width must be at least the number of digits of n, or the unsigned subtraction wraps. The
// range expansion meets this when its bounds fit their digit counts.
std::string padded(std::uint64_t n, int width) {
  std::string digits = std::to_string(n);
  return std::string(static_cast<std::size_t>(width) - digits.size(), '0') + digits;
}

// Expands bottom up. A result of nullopt means that some relation went over the cap, and each
// caller passes it straight up, so work stops at the first part that is too large.
std::optional<relation> expand_node(const ast& node, std::size_t cap) {
  switch (node.kind) {
    case ast_kind::empty:
      return only_empty();
    case ast_kind::chars: {
      relation out;
      for (int c = 0; c < 128; ++c) {
        if (!static_cast<const ast_chars&>(node).chars.contains(static_cast<char>(c))) continue;
        const std::string text(1, static_cast<char>(c));
        if (!add(out, {text, text}, cap)) return std::nullopt;
      }
      return out;
    }
    case ast_kind::decimal_range: {
      // For each digit count i, the numbers v..w written with exactly i digits.
      const auto& range = static_cast<const ast_decimal_range&>(node);
      relation out;
      for (int i = range.low_digits; i <= range.high_digits; ++i) {
        // For low 7 with one digit and high 120 with three, the passes cover 7 to 9, 10 to 99 and
        // 100 to 120. Only the first and last digit counts use the given bounds.
        const std::uint64_t v = i == range.low_digits ? range.low : power_of_ten(i - 1);
        const std::uint64_t w = i == range.high_digits ? range.high : power_of_ten(i) - 1;
        for (std::uint64_t n = v; n <= w; ++n)
          if (!add(out, {padded(n, i), padded(n, i)}, cap)) return std::nullopt;
      }
      return out;
    }
    case ast_kind::sequence: {
      relation out = only_empty();
      for (const ast_ptr& child : static_cast<const ast_sequence&>(node).children) {
        const auto part = expand_node(*child, cap);
        if (!part) return std::nullopt;
        auto joined = concatenate(out, *part, cap);
        if (!joined) return std::nullopt;
        out = std::move(*joined);
      }
      return out;
    }
    case ast_kind::alternation: {
      // Unlike the sequence this starts without any pair, because it collects a union; pairs
      // shared by several alternatives are kept once.
      relation out;
      for (const ast_ptr& child : static_cast<const ast_alternation&>(node).children) {
        const auto part = expand_node(*child, cap);
        if (!part || !add_all(out, *part, cap)) return std::nullopt;
      }
      return out;
    }
    case ast_kind::optional: {
      auto out = expand_node(*static_cast<const ast_optional&>(node).child, cap);
      if (!out || !add(*out, text_pair(), cap)) return std::nullopt;
      return out;
    }
    case ast_kind::interval: {
      // The union of child^k for k = min..max.
      const auto& interval = static_cast<const ast_interval&>(node);
      const auto child = expand_node(*interval.child, cap);
      if (!child) return std::nullopt;
      relation out;
      relation power = only_empty();
      // At the top of each pass power holds child^k. For a{1,2} the empty text at k = 0 is
      // skipped, then a and aa are added; with min 0 the empty text would go in too.
      for (int k = 0; k <= interval.max; ++k) {
        if (k >= interval.min && !add_all(out, power, cap)) return std::nullopt;
        // Leaves before the next product is built. That power is not part of the language, yet it
        // could go over the cap and refuse the whole tree.
        if (k == interval.max) break;
        auto next = concatenate(power, *child, cap);
        if (!next) return std::nullopt;
        power = std::move(*next);
      }
      return out;
    }
    case ast_kind::unified: {
      // Any string of the subject is accepted and the rendering is printed.
      const auto& unified = static_cast<const ast_unified&>(node);
      const auto subject = expand_node(*unified.subject, cap);
      const auto rendering = subject ? expand_node(*unified.rendering, cap) : std::nullopt;
      if (!rendering) return std::nullopt;
      relation out;
      // Every accepted text meets every canonical text of the rendering, while the subject's own
      // canonical texts are dropped. A rendering with two canonical texts thus makes the result
      // ambiguous.
      for (const text_pair& s : *subject)
        for (const text_pair& r : *rendering)
          if (!add(out, {s.first, r.second}, cap)) return std::nullopt;
      return out;
    }
  }
  // Reached only for a kind without a case above, since each case returns.
  throw std::logic_error("Unhandled node kind.");
}

// Appends the texts of `language`, each behind `prefix`, in ranking order,
// and collects the residual languages met on the way.
void append_in_order(const std::set<std::string>& language, std::string& prefix, std::vector<std::string>& out,
                     std::set<std::set<std::string>>& residuals_seen) {
  // Returns before recording, so the empty language does not count as a residual. Deeper calls
  // always have a text, as a residual is created by inserting one.
  if (language.empty()) return;
  residuals_seen.insert(language);
  if (language.count(std::string()) != 0) out.push_back(prefix);
  // Keyed by unsigned char so that the order of the characters does not depend on whether char is
  // signed.
  std::map<unsigned char, std::set<std::string>> residuals;
  for (const std::string& text : language)
    if (!text.empty()) residuals[static_cast<unsigned char>(text[0])].insert(text.substr(1));
  // Characters with equal residuals form one group; visiting the characters
  // in ascending order creates the groups in order of their lowest member.
  std::vector<std::pair<const std::set<std::string>*, std::string>> groups;
  for (const auto& entry : residuals) {
    const std::set<std::string>& residual = entry.second;
    // Groups are compared by content, not address. The stored pointers stay valid because the
    // map's elements do not move and it is no longer changed.
    const auto group = std::find_if(groups.begin(), groups.end(),
                                    [&residual](const auto& g) { return *g.first == residual; });
    if (group != groups.end())
      group->second.push_back(static_cast<char>(entry.first));
    else
      groups.emplace_back(&residual, std::string(1, static_cast<char>(entry.first)));
  }
  // For {ab, b, cb}, a and c both leave {b} and form the first group, while b leaves only the
  // empty text. The order is therefore ab, cb, b, where plain sorting would give ab, b, cb.
  for (const auto& [residual, members] : groups) {
    for (const char c : members) {
      prefix.push_back(c);
      append_in_order(*residual, prefix, out, residuals_seen);
      // All levels share one prefix buffer, so each must restore it before trying the next
      // character.
      prefix.pop_back();
    }
  }
}

}  // namespace

std::optional<reference_language> reference_language::expand(const ast& tree, std::size_t cap) {
  auto r = expand_node(tree, cap);
  if (!r) return std::nullopt;
  return reference_language(std::move(*r));
}

// The pairs are sorted by accepted text first, so two canonical texts of one accepted text are
// neighbours, and comparing with the previous pair finds every ambiguity. The loop must read
// relation_, as the parameter has been moved from.
reference_language::reference_language(std::set<text_pair> relation) : relation_(std::move(relation)) {
  const std::string* previous = nullptr;
  for (const text_pair& p : relation_) {
    if (previous != nullptr && *previous == p.first) ambiguous_ = true;
    previous = &p.first;
    accepted_.insert(p.first);
    canonical_.insert(p.second);
  }
}

std::vector<std::string> reference_language::canonical_forms_of(std::string_view text) const {
  std::vector<std::string> out;
  // The empty string sorts before all others, so this finds the first pair with the given accepted
  // text; the rest follow directly until the text changes.
  for (auto it = relation_.lower_bound({std::string(text), std::string()});
       it != relation_.end() && it->first == text; ++it)
    out.push_back(it->second);
  return out;
}

reference_ranking::reference_ranking(const std::set<std::string>& language) {
  std::string prefix;
  std::set<std::set<std::string>> residuals_seen;
  append_in_order(language, prefix, ordered_, residuals_seen);
  residual_count_ = residuals_seen.size();
  // Ranks start at 1, which leaves 0 free to mean that a text is not in the language.
  for (std::size_t i = 0; i < ordered_.size(); ++i) ranks_.emplace(ordered_[i], i + 1);
}

std::uint64_t reference_ranking::rank(std::string_view text) const {
  const auto found = ranks_.find(text);
  return found == ranks_.end() ? 0 : found->second;
}

std::optional<std::string> reference_ranking::unrank(std::uint64_t value) const {
  if (value == 0 || value > ordered_.size()) return std::nullopt;
  return ordered_[value - 1];
}

}  // namespace velto::detail
