// comparison_checks: comparing two patterns must agree with itself and with
// the patterns' own answers. A pattern equals itself in every respect and
// never diverges from itself; swapping the sides of a comparison swaps
// subset and superset and keeps the first divergent value; that value is
// where the two decode differently for the first time; and texts accepted
// or encoded by one side relate to the other as reported.
#include "comparison_checks.hpp"

#include <algorithm>
#include <cstring>
#include <optional>

namespace velto::detail::fuzz {

namespace {

// Kept to a small budget so that inputs stay quick; an undecided encoding
// is allowed.
constexpr int comparison_budget = 2000;

set_relationship swapped(set_relationship rel) {
  if (rel == set_relationship::subset_of) return set_relationship::superset_of;
  if (rel == set_relationship::superset_of) return set_relationship::subset_of;
  return rel;
}

// Another pattern, usually related to `pattern`: made optional, widened by
// a literal taken from `text`, a character dropped or replaced, a rendering
// mark turned, or doubled.
std::string edited_pattern(std::string_view pattern, std::uint64_t edit, std::string_view text) {
  const std::string p(pattern);
  const std::size_t at = p.empty() ? 0 : static_cast<std::size_t>((edit >> 3) % p.size());
  switch (edit % 6) {
    case 0:
      return "(" + p + ")?";
    case 1: {
      std::string literal;
      for (const char ch : text.substr(0, 8)) {
        if (std::strchr("!#$()*+,-.?[\\]^{|}", ch) != nullptr && ch != '\0') literal += '\\';
        literal += ch;
      }
      return p + "|" + (literal.empty() ? "()" : literal);
    }
    case 2:
      return p.substr(0, at) + p.substr(std::min(p.size(), at + 1));
    case 3: {
      std::string q = p;
      if (!q.empty()) q[at] = text.empty() ? 'a' : text[0];
      return q;
    }
    case 4: {
      // x!! and x!? swapped, so that accepted texts stay and values move.
      std::string q = p;
      const std::size_t mark = q.find('!', at);
      if (mark != std::string::npos && mark + 1 < q.size() && (q[mark + 1] == '!' || q[mark + 1] == '?'))
        q[mark + 1] = q[mark + 1] == '!' ? '?' : '!';
      return q;
    }
    default:
      return "(" + p + ")|(" + p + ")";
  }
}

}  // namespace

void check_comparisons(report& r, const zarn& z, const ::zarn* c, std::string_view pattern, std::uint64_t edit,
                       const std::vector<std::string>& texts, bool with_itself) {
  zarn_comparison self;
  if (with_itself && zarn::try_compare(z, z, self, comparison_budget)) {
    r.expect(self.accepted_text == set_relationship::equal && self.encoding == set_relationship::equal &&
                 self.canonical_forms == set_relationship::equal,
             [&] { return std::string("a pattern is not equal to itself"); });
    zarn_comparison_result from_c{9, 9, 9};
    r.expect(zarn_compare_within(c, c, &from_c, comparison_budget) && from_c.accepted_text == 1 &&
                 from_c.encoding == 1 && from_c.canonical_forms == 1,
             [&] { return std::string("zarn_compare of a pattern with itself disagrees"); });
  }
  r.expect(zarn::first_divergent_value(z, z) == 0 && zarn_first_divergent_value(c, c) == 0,
           [&] { return std::string("a pattern diverges from itself"); });

  const std::string other_pattern = edited_pattern(pattern, edit, texts.empty() ? std::string() : texts.front());
  const std::optional<zarn> other = zarn::try_parse(other_pattern);
  if (!other || r.broken()) return;
  const auto against = [&] { return " against " + shown(other_pattern); };
  zarn_comparison there;
  zarn_comparison back;
  const bool decided = zarn::try_compare(z, *other, there, comparison_budget);
  const bool decided_back = zarn::try_compare(*other, z, back, comparison_budget);
  if (decided && decided_back)
    r.expect(back.accepted_text == swapped(there.accepted_text) && back.encoding == swapped(there.encoding) &&
                 back.canonical_forms == swapped(there.canonical_forms),
             [&] { return "swapping the sides does not swap the relationships" + against(); });
  const std::uint64_t v = zarn::first_divergent_value(z, *other);
  r.expect(zarn::first_divergent_value(*other, z) == v,
           [&] { return "the first divergent value depends on the order" + against(); });
  const std::uint64_t shared = std::min(z.max_encoded_value(), other->max_encoded_value());
  if (v == 0) {
    r.expect(z.decode(1) == other->decode(1) && z.decode(shared) == other->decode(shared),
             [&] { return "no divergent value, yet the two decode differently" + against(); });
  } else if (r.expect(v <= shared, [&] { return "the first divergent value is beyond a maximum" + against(); })) {
    r.expect(z.decode(v) != other->decode(v),
             [&] { return "the two decode the first divergent value alike" + against(); });
    r.expect(v == 1 || z.decode(v - 1) == other->decode(v - 1),
             [&] { return "the two decode differently before the first divergent value" + against(); });
  }
  if (!decided) return;
  // Every text tried must bear out the relationships.
  const bool left_within = there.accepted_text == set_relationship::equal ||
                           there.accepted_text == set_relationship::subset_of;
  const bool right_within = there.accepted_text == set_relationship::equal ||
                            there.accepted_text == set_relationship::superset_of;
  const bool values_kept = there.encoding == set_relationship::equal || there.encoding == set_relationship::subset_of ||
                           there.encoding == set_relationship::superset_of;
  for (const std::string& text : texts) {
    const std::uint64_t here = z.encode(text);
    const std::uint64_t there_value = other->encode(text);
    r.expect(!(left_within && here != 0 && there_value == 0) && !(right_within && there_value != 0 && here == 0),
             [&] { return "the accepted texts do not relate as reported on " + shown(text) + against(); });
    r.expect(!(values_kept && here != 0 && there_value != 0 && here != there_value),
             [&] { return "encodings reported related give " + shown(text) + " two values" + against(); });
  }
}

}  // namespace velto::detail::fuzz
