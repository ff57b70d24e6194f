// inference_checks: every column the infer fuzzer builds goes through the
// public inferrer. Either there was nothing a pattern can hold, or the
// result compiles, accepts every text it does not list as an outlier and
// refuses the outliers, its counts add up, its outliers come most frequent
// first, and at most max_outliers of the texts that a pattern could hold
// are left out, unless no pattern within the limits holds them all (the
// alternation of every such text, as literals, is refused). A bad max_outliers is refused with std::invalid_argument
// (null from zarn_infer), and nothing else is ever thrown.
#include <velto/zarn.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>
#include <velto/zarn.hpp>

#include "check_support.hpp"
#include "fuzz_checks.hpp"

namespace velto::detail {

using namespace fuzz;

namespace {

// Values of max_outliers outside 0 to 1, chosen by bytes 201 to 255.
const double bad_shares[] = {std::numeric_limits<double>::quiet_NaN(), -0.1, 1.5,
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             1.0000000000000002, -1e-300};

// What a pattern can hold: printable ASCII, at most 1999 bytes.
bool holdable(std::string_view text) {
  if (text.size() > 1999) return false;
  // Bytes from 0x80 up fail whichever way char is signed: as negative numbers they are below 0x20,
  // as positive ones above 0x7E. The empty text passes.
  for (const char c : text)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

// A text as literals of the pattern language.
std::string literal(std::string_view text) {
  // Characters written with a backslash before them, so that "a-b c" becomes a\-b\sc.
  static constexpr std::string_view reserved = "!#$()*+,-.?[\\]^{|}";
  // The empty text needs a spelling of its own. check_result tells by every_text.empty() whether a
  // "|" is due, and the empty text comes first in the map, so an empty literal would vanish from
  // the alternation.
  if (text.empty()) return "()";
  std::string out;
  for (const char c : text) {
    if (c == ' ') {
      out += "\\s";
      continue;
    }
    if (reserved.find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

// One input's texts, in input order with repeats, beside the distinct ones in byte order with
// their counts. The views point into the fuzz input, which must outlive the column.
struct column {
  std::vector<std::string_view> texts;
  std::map<std::string_view, std::uint64_t> counts;
};

// A column never comes out empty: no bytes at all give one empty text, and a separator at the end
// adds one. With line feeds, "a\n\nb" gives "a", "" and "b".
column split(std::string_view rest, char separator) {
  column result;
  for (;;) {
    const std::size_t end = rest.find(separator);
    // Without a further separator, end is npos and substr takes all that remains.
    result.texts.push_back(rest.substr(0, end));
    ++result.counts[result.texts.back()];
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return result;
}

// Takes the pattern at its word: it is compiled afresh from its text, then the outliers and the
// remaining texts are run through it. The outlier loop comes first because the later steps need
// its set and its sums.
void check_result(report& r, const inference& found, const column& col, double max_outliers) {
  r.expect(found.texts == col.texts.size(), [&] { return "texts is " + std::to_string(found.texts); });
  r.expect(found.distinct == col.counts.size(), [&] { return "distinct is " + std::to_string(found.distinct); });
  zarn_error error;
  const std::optional<zarn> compiled = zarn::try_parse(found.pattern, &error);
  if (!r.expect(compiled.has_value(),
                [&] { return "the pattern " + shown(found.pattern.substr(0, 300)) + " is refused: " + error.code; }))
    return;

  // The sums count occurrences, not distinct texts. An outlier no pattern can hold adds to
  // left_out alone, so it never uses up the max_outliers allowance.
  std::map<std::string_view, std::uint64_t> outliers;
  std::uint64_t left_out = 0;
  std::uint64_t holdable_left_out = 0;
  for (std::size_t i = 0; i < found.outliers.size(); ++i) {
    const inferred_outlier& outlier = found.outliers[i];
    const auto named = [&] { return "outlier " + shown(outlier.text.substr(0, 100)); };
    const auto in_column = col.counts.find(outlier.text);
    if (!r.expect(in_column != col.counts.end(), [&] { return named() + " is not in the column"; })) return;
    // A text is left out with all its repeats or not at all, so its count must be the column's.
    r.expect(outlier.count == in_column->second,
             [&] { return named() + " has count " + std::to_string(outlier.count); });
    r.expect(outliers.emplace(in_column->first, outlier.count).second, [&] { return named() + " is listed twice"; });
    r.expect(!compiled->accepts(outlier.text), [&] { return named() + " is accepted"; });
    if (i > 0) {
      const inferred_outlier& before = found.outliers[i - 1];
      // Strict in both parts: "b" three times, then "a" and "c" twice each is in order, while "c"
      // before "a" is not.
      r.expect(before.count > outlier.count || (before.count == outlier.count && before.text < outlier.text),
               [&] { return named() + " is out of order"; });
    }
    left_out += outlier.count;
    if (holdable(outlier.text)) holdable_left_out += outlier.count;
  }
  std::uint64_t accepted = 0;
  for (const auto& [text, count] : col.counts) {
    if (outliers.count(text) > 0) continue;
    r.expect(compiled->accepts(text),
             [&, text = text] { return "refuses " + shown(text.substr(0, 100)) + ", which is no outlier"; });
    accepted += count;
  }
  r.expect(found.accepted == accepted, [&] { return "accepted is " + std::to_string(found.accepted); });
  r.expect(found.accepted + left_out == found.texts, [&] { return std::string("the counts do not add up"); });
  // The allowance is a share of all texts, repeats included: 0.25 of 8 texts lets 2 be left out.
  // The tiny factor below absorbs floating-point rounding in the product.
  const double allowed = max_outliers * static_cast<double>(found.texts);
  if (static_cast<double>(holdable_left_out) <= allowed * (1 + 1e-12)) return;
  // Too many left out is excused only if the plainest pattern for the column, its distinct
  // holdable texts joined as alternatives, does not compile either.
  std::string every_text;
  for (const auto& [text, count] : col.counts) {
    if (!holdable(text)) continue;
    if (!every_text.empty()) every_text += " | ";
    every_text += literal(text);
  }
  r.expect(!zarn::try_parse(every_text).has_value(), [&] {
    return "leaves out " + std::to_string(holdable_left_out) + " texts that one pattern of them all could hold";
  });
}

// zarn_infer must give what the class gives, or null where it gives nothing.
void check_c(report& r, const column& col, double max_outliers, bool unify, const std::optional<inference>& found) {
  // Lengths go along with the pointers because the texts are views into the input: no NUL ends
  // them, and those split at line feeds may contain one.
  std::vector<const char*> pointers;
  std::vector<std::size_t> lengths;
  for (const auto text : col.texts) {
    pointers.push_back(text.data());
    lengths.push_back(text.size());
  }
  zarn_infer_options options;
  // Initialised first, so that any option not set below has the library's own value.
  zarn_infer_options_init(&options);
  options.max_outliers = max_outliers;
  options.unify = unify;
  const std::unique_ptr<zarn_inference, void (*)(zarn_inference*)> c(
      zarn_infer(pointers.data(), lengths.data(), pointers.size(), &options), zarn_inference_free);
  // An empty found stands for a refused max_outliers as well as for nothing inferred, and null
  // must answer both. Testing found here also guards the dereferences below.
  if (!r.expect((c != nullptr) == found.has_value(), [&] { return std::string("zarn_infer and infer disagree"); }) ||
      !found)
    return;
  // The NUL must stand right after the reported length, so the pattern can also be read as a C
  // string.
  r.expect(std::string_view(c->pattern, c->pattern_length) == found->pattern && c->pattern[c->pattern_length] == '\0',
           [&] { return std::string("zarn_infer gives another pattern"); });
  r.expect(c->texts == found->texts && c->distinct == found->distinct && c->accepted == found->accepted,
           [&] { return std::string("zarn_infer gives other counts"); });
  // The loop below indexes both lists with one counter, so it must not run when their sizes
  // differ.
  if (!r.expect(c->outlier_count == found->outliers.size(),
                [&] { return std::string("zarn_infer gives another number of outliers"); }))
    return;
  for (std::size_t i = 0; i < c->outlier_count; ++i)
    r.expect(std::string_view(c->outliers[i].text, c->outliers[i].length) == found->outliers[i].text &&
                 c->outliers[i].count == found->outliers[i].count,
             [&] { return "zarn_infer gives another outlier " + std::to_string(i); });
}

}  // namespace

// The class's answer is worked out once, held against zarn_infer, then against the column itself,
// and last against a second inference. A broken check ends the run before the later stages.
std::string check_infer(std::string_view input) {
  report r;
  // Missing bytes read as 0, so an empty input still runs: no outliers allowed, unification on,
  // and a single empty text.
  const auto byte = [&](std::size_t i) { return i < input.size() ? static_cast<unsigned char>(input[i]) : 0u; };
  const unsigned share = byte(0);
  const unsigned flags = byte(1);
  const bool valid = share <= 200;
  // Byte 50 gives 0.25 and 200 gives 1. Byte 201 takes the first bad share, and 208 wraps round to
  // it again.
  const double max_outliers = valid ? share / 200.0 : bad_shares[(share - 201) % std::size(bad_shares)];
  const bool unify = (flags & 1) == 0;
  // The min keeps substr from throwing on inputs shorter than two bytes.
  const column col = split(input.substr(std::min<std::size_t>(input.size(), 2)), (flags & 2) != 0 ? '\0' : '\n');

  zarn_inferrer inferrer;
  for (const auto text : col.texts) inferrer.add(text);
  std::optional<inference> found;
  // The invalid_argument handler has to precede the one for std::exception, its base. After any
  // throw found stays empty, which check_c relies on.
  try {
    found = inferrer.infer({max_outliers, unify});
    r.expect(valid, [&] { return "max_outliers " + std::to_string(max_outliers) + " is not refused"; });
  } catch (const std::invalid_argument&) {
    r.expect(!valid, [&] { return "max_outliers " + std::to_string(max_outliers) + " is refused"; });
  } catch (const std::exception& e) {
    r.expect(false, [&] { return std::string("infer threw: ") + e.what(); });
  }
  // Runs before the return for bad shares, so that zarn_infer's refusal of them is checked too.
  if ((flags & 4) != 0) check_c(r, col, max_outliers, unify, found);
  if (!valid || r.broken()) return r.take();

  if (!found) {
    for (const auto& [text, count] : col.counts)
      if (!r.expect(!holdable(text), [&, text = text] { return "nothing inferred, yet " + shown(text) + " fits"; }))
        break;
    return r.take();
  }
  check_result(r, *found, col, max_outliers);

  // The same column in the other order, and with its repeats given as
  // counts, gives the same inference.
  if ((flags & 8) != 0 && !r.broken()) {
    zarn_inferrer reversed;
    // A column of b, a, b is added here as b with count 2, then a with count 1.
    for (auto it = col.counts.rbegin(); it != col.counts.rend(); ++it) reversed.add(it->first, it->second);
    const std::optional<inference> again = reversed.infer({max_outliers, unify});
    r.expect(again && again->pattern == found->pattern && again->accepted == found->accepted &&
                 again->outliers.size() == found->outliers.size(),
             [&] { return std::string("the column in another order gives another inference"); });
  }
  return r.take();
}

}  // namespace velto::detail
