// Inference through the public surfaces: the C interface (zarn_infer and its
// result, freed by one call) and the C++ zarn_inferrer. Every check is a
// property of any inference, never a pattern text: the pattern compiles,
// accepts every text it does not leave out and refuses the outliers, the
// counts add up, the outliers come most frequent first, and both interfaces
// agree.
#include <velto/zarn.h>
#include <velto/zarn.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One call releases the whole C result, so a test may return early through an ASSERT without
// leaking it. unique_ptr skips the call when it holds null.
struct inference_deleter {
  void operator()(zarn_inference* inference) const { zarn_inference_free(inference); }
};
using c_inference = std::unique_ptr<zarn_inference, inference_deleter>;

// Frees the compiled pattern in expect_sound on every way out, including a failed ASSERT.
struct zarn_deleter {
  void operator()(zarn* z) const { zarn_free(z); }
};

// Columns with repeats, several spellings and a little junk, drawn from
// small patterns so that every column stays small.
std::vector<std::string> column(int which) {
  std::vector<std::string> texts;
  // The seed depends on the column number alone, so column(0) called twice gives the same texts.
  // Tests that build a column again to compare sizes or results rely on this.
  std::mt19937_64 random(static_cast<std::uint64_t>(which) + 7);
  switch (which) {
    case 0: {  // codes, one in twelve with a lower-case letter
      velto::zarn_sampler sampler(velto::zarn::parse("[A-D]\\9\\9"), 3);
      std::vector<std::string> values;
      // Drawing 600 texts from at most 25 values makes repeats certain, so counts above one are
      // exercised.
      for (int k = 0; k < 25; ++k) values.push_back(sampler.next_text());
      for (int k = 0; k < 600; ++k) {
        std::string text = values[random() % values.size()];
        // Changes rows 0, 12, 24 and so on, 50 of the 600. The pattern starts with an upper-case
        // letter, so adding the distance between the cases gives its lower-case form, such as 'B'
        // to 'b'.
        if (k % 12 == 0) text[0] = static_cast<char>(text[0] + ('a' - 'A'));
        texts.push_back(text);
      }
      // Each of these occurs once, which brings the column to 603 texts.
      texts.insert(texts.end(), {"", "N/A", "unknown"});
      break;
    }
    case 1: {  // a separator present in most texts
      velto::zarn_sampler sampler(velto::zarn::parse("\\9\\9 \\s!! [XY]"), 5);
      for (int k = 0; k < 300; ++k) {
        std::string text = sampler.next_text();
        // Removes the character after the first two in 60 of the 300 texts. erase throws if the
        // text is shorter than the index, so each sampled text must have at least two characters.
        if (k % 5 == 0) text.erase(2, 1);
        texts.push_back(text);
      }
      // The explicit length 4 keeps the bytes after the NUL; built from the bare literal, the
      // string would end at "12".
      texts.insert(texts.end(), {"\xC3\x84\xC3\x96", std::string("12\0X", 4), "12 X\t"});
      break;
    }
    case 2:  // one text only
      texts.assign(9, "Q-1");
      break;
    default:  // few texts, all distinct, much junk
      texts = {"ab", "cd", "e\xFF", "", "ab ", std::string(3000, 'z'), "a\"b\\c", "ef"};
      break;
  }
  return texts;
}

// Covers cases 0 to 2 and the default of column(). The default answers any other number, so a case
// added there is tested by the loops only once this count is raised too.
constexpr int column_count = 4;

zarn_infer_options options_of(double max_outliers, bool unify) {
  zarn_infer_options options;
  zarn_infer_options_init(&options);
  options.max_outliers = max_outliers;
  options.unify = unify;
  return options;
}

// The two arrays live only until this function returns, while the result is read afterwards, so it
// must not refer to them. Passing the lengths lets texts contain NUL bytes.
c_inference infer_with_lengths(const std::vector<std::string>& texts, const zarn_infer_options* options) {
  std::vector<const char*> pointers;
  std::vector<size_t> lengths;
  for (const auto& text : texts) {
    pointers.push_back(text.data());
    lengths.push_back(text.size());
  }
  return c_inference(zarn_infer(pointers.data(), lengths.data(), texts.size(), options));
}

// Every property a C result must have for the column it was made from.
void expect_sound(const zarn_inference& found, const std::vector<std::string>& texts) {
  // A failed ASSERT leaves this helper but not the test that called it, so the caller goes on to
  // its next check.
  ASSERT_NE(found.pattern, nullptr);
  // Equality shows two things at once: the pattern ends with a NUL at its stated length, and it
  // has no NUL before that.
  EXPECT_EQ(std::strlen(found.pattern), found.pattern_length);
  zarn_error* error = nullptr;
  const std::unique_ptr<zarn, zarn_deleter> compiled(zarn_parse(found.pattern, found.pattern_length, &error));
  ASSERT_NE(compiled, nullptr) << "the pattern does not compile: " << (error ? zarn_error_code(error) : "");

  // Counts the column independently of the library; these numbers are what the result is measured
  // against.
  std::map<std::string, std::uint64_t> counts;
  for (const auto& text : texts) ++counts[text];
  EXPECT_EQ(found.texts, texts.size());
  EXPECT_EQ(found.distinct, counts.size());

  std::map<std::string, std::uint64_t> outliers;
  std::uint64_t left_out = 0;
  for (size_t i = 0; i < found.outlier_count; ++i) {
    const zarn_outlier& outlier = found.outliers[i];
    ASSERT_NE(outlier.text, nullptr);
    // The terminator sits just past the stated length. The text itself may contain NULs, so the
    // length and not strlen delimits it below.
    EXPECT_EQ(outlier.text[outlier.length], '\0');
    const std::string text(outlier.text, outlier.length);
    EXPECT_GT(outlier.count, 0u);
    EXPECT_EQ(counts.count(text), 1u) << "an outlier that is not in the column";
    // operator[] would insert a zero entry for a text that is not in the column. That case is
    // already reported by the check above, and the size of counts was compared before this loop.
    EXPECT_EQ(outlier.count, counts[text]);
    EXPECT_FALSE(zarn_accepts(compiled.get(), outlier.text, outlier.length)) << "accepts an outlier";
    EXPECT_TRUE(outliers.emplace(text, outlier.count).second) << "an outlier listed twice";
    left_out += outlier.count;
    if (i > 0) {
      const zarn_outlier& before = found.outliers[i - 1];
      const std::string before_text(before.text, before.length);
      // Higher counts come first, and equal counts are ordered by text. std::string compares chars
      // as unsigned bytes, so "\x7F" precedes "\x80" whatever the signedness of char.
      EXPECT_TRUE(before.count > outlier.count || (before.count == outlier.count && before_text < text))
          << "outliers " << i - 1 << " and " << i << " are out of order";
    }
  }
  // With the refusals checked above, this makes the outlier list exact: a column text is listed if
  // and only if the pattern refuses it.
  for (const auto& [text, count] : counts) {
    if (outliers.count(text) == 0) {
      EXPECT_TRUE(zarn_accepts(compiled.get(), text.data(), text.size())) << "refuses a text it keeps";
    }
  }
  // Both sides count occurrences, not distinct texts: an outlier seen twice takes two away from
  // accepted.
  EXPECT_EQ(found.accepted + left_out, found.texts);
}

// The C result and the C++ one, field by field.
void expect_same(const zarn_inference& c, const velto::inference& cpp) {
  EXPECT_EQ(std::string(c.pattern, c.pattern_length), cpp.pattern);
  EXPECT_EQ(c.texts, cpp.texts);
  EXPECT_EQ(c.distinct, cpp.distinct);
  EXPECT_EQ(c.accepted, cpp.accepted);
  // Must stop here on a mismatch, since the loop indexes the C++ outliers by the C count.
  ASSERT_EQ(c.outlier_count, cpp.outliers.size());
  for (size_t i = 0; i < c.outlier_count; ++i) {
    EXPECT_EQ(std::string(c.outliers[i].text, c.outliers[i].length), cpp.outliers[i].text);
    EXPECT_EQ(c.outliers[i].count, cpp.outliers[i].count);
  }
}

TEST(CInference, OptionsInitGivesTheDefaults) {
  zarn_infer_options options;
  // Both fields start away from their defaults, so an init that left either one untouched would be
  // noticed.
  options.max_outliers = -5;
  options.unify = false;
  zarn_infer_options_init(&options);
  EXPECT_EQ(options.max_outliers, velto::infer_options{}.max_outliers);
  EXPECT_EQ(options.unify, velto::infer_options{}.unify);
  zarn_infer_options_init(nullptr);
}

TEST(CInference, ResultsAreSoundAndAgreeWithTheClass) {
  for (int which = 0; which < column_count; ++which) {
    const std::vector<std::string> texts = column(which);
    // Both ends of the permitted range are included. At 0.0 column 1 must still give an inference
    // although it has non-ASCII texts, which can only be left out.
    for (const double max_outliers : {0.0, 0.01, 0.3, 1.0}) {
      for (const bool unify : {true, false}) {
        SCOPED_TRACE("column " + std::to_string(which) + ", max_outliers " + std::to_string(max_outliers) +
                     (unify ? "" : ", no unification"));
        const zarn_infer_options options = options_of(max_outliers, unify);
        const c_inference found = infer_with_lengths(texts, &options);
        ASSERT_NE(found, nullptr);
        expect_sound(*found, texts);
        const std::optional<velto::inference> expected = velto::infer(texts, {max_outliers, unify});
        ASSERT_TRUE(expected);
        expect_same(*found, *expected);
      }
    }
  }
}

TEST(CInference, NullOptionsAreTheDefaults) {
  const std::vector<std::string> texts = column(0);
  // Spells the defaults out as numbers. The test of the init function only compares the two
  // interfaces with each other and would not notice both changing together.
  const zarn_infer_options defaults = options_of(0.01, true);
  zarn_infer_options initialised;
  zarn_infer_options_init(&initialised);
  const c_inference with_null = infer_with_lengths(texts, nullptr);
  const c_inference with_defaults = infer_with_lengths(texts, &defaults);
  const c_inference with_initialised = infer_with_lengths(texts, &initialised);
  ASSERT_TRUE(with_null && with_defaults && with_initialised);
  const std::optional<velto::inference> expected = velto::infer(texts);
  ASSERT_TRUE(expected);
  for (const zarn_inference* found : {with_null.get(), with_defaults.get(), with_initialised.get()})
    expect_same(*found, *expected);
}

TEST(CInference, NulTerminatedTextsReadAsWithLengths) {
  for (int which = 0; which < column_count; ++which) {
    std::vector<std::string> texts = column(which);
    // NUL-terminated texts end at their first NUL.
    for (auto& text : texts) text = text.substr(0, text.find('\0'));
    // The pointers are taken only after every text has been cut, because assigning to a string may
    // move its buffer. In column 1 "12\0X" has become "12" by now.
    std::vector<const char*> pointers;
    for (const auto& text : texts) pointers.push_back(text.c_str());
    const c_inference terminated(zarn_infer(pointers.data(), nullptr, pointers.size(), nullptr));
    ASSERT_NE(terminated, nullptr);
    expect_sound(*terminated, texts);
    const c_inference with_lengths = infer_with_lengths(texts, nullptr);
    ASSERT_NE(with_lengths, nullptr);
    expect_same(*terminated, *velto::infer(texts));
    expect_same(*with_lengths, *velto::infer(texts));
  }
}

TEST(CInference, EmbeddedNulBytesCountWithLengths) {
  std::vector<std::string> texts(40, "K9");
  // If the lengths were ignored, this text would merge with "K9" and the next two would read as
  // empty. Counted whole, the 43 texts have 3 distinct values.
  texts.push_back(std::string("K9\0", 3));
  texts.push_back(std::string("\0K9", 3));
  texts.push_back(std::string("\0K9", 3));
  const zarn_infer_options options = options_of(0.2, true);
  const c_inference found = infer_with_lengths(texts, &options);
  ASSERT_NE(found, nullptr);
  expect_sound(*found, texts);
  EXPECT_EQ(found->distinct, 3u);
  // A NUL is outside printable ASCII: both texts with one are left out,
  // their bytes whole, the one seen twice first.
  ASSERT_EQ(found->outlier_count, 2u);
  EXPECT_EQ(std::string(found->outliers[0].text, found->outliers[0].length), std::string("\0K9", 3));
  EXPECT_EQ(found->outliers[0].count, 2u);
  EXPECT_EQ(std::string(found->outliers[1].text, found->outliers[1].length), std::string("K9\0", 3));
}

TEST(CInference, OutlierTiesComeInByteOrder) {
  // High bytes sort after ASCII as unsigned bytes do.
  std::vector<std::string> texts(200, "R2D2");
  // The junk is added out of order, so input order cannot produce the expected result. In "\x80z"
  // the escape ends at 'z', which is no hex digit, giving two bytes.
  for (const std::string junk : {"\xFF", "\x01", "\x80z", "\x80", "\xC3\xA9"}) texts.push_back(junk);
  texts.push_back("\x7F");
  texts.push_back("\x7F");
  const c_inference found = infer_with_lengths(texts, nullptr);
  ASSERT_NE(found, nullptr);
  expect_sound(*found, texts);
  std::vector<std::string> order;
  for (size_t i = 0; i < found->outlier_count; ++i)
    order.emplace_back(found->outliers[i].text, found->outliers[i].length);
  // "\x7F" leads because it occurs twice. The others occur once and go by bytes, with "\x80"
  // before "\x80z" as its prefix; a signed comparison would put "\x01" last.
  EXPECT_EQ(order, (std::vector<std::string>{"\x7F", "\x01", "\x80", "\x80z", "\xC3\xA9", "\xFF"}));
}

TEST(CInference, BadOptionsGiveNull) {
  const std::vector<std::string> texts = column(0);
  // NaN compares false with everything, so a test for "below 0 or above 1" alone would let it
  // through. nextafter gives the smallest double above 1, which pins the upper bound exactly.
  for (const double bad : {std::nan(""), -0.1, 1.5, -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::infinity(), std::nextafter(1.0, 2.0)}) {
    const zarn_infer_options options = options_of(bad, true);
    EXPECT_EQ(infer_with_lengths(texts, &options), nullptr) << bad;
  }
}

TEST(CInference, NothingToInferFromGivesNull) {
  EXPECT_EQ(zarn_infer(nullptr, nullptr, 0, nullptr), nullptr);
  // A null array with a count of 3 must be refused before any element is read.
  EXPECT_EQ(zarn_infer(nullptr, nullptr, 3, nullptr), nullptr);
  const char* none[] = {"x"};
  EXPECT_EQ(zarn_infer(none, nullptr, 0, nullptr), nullptr);
  // No text here can be held by a pattern: non-ASCII bytes, a NUL, a tab, and a literal of 2000
  // characters, one more than the state budget allows. Even max_outliers 1.0 must not yield a
  // pattern that keeps nothing.
  const std::vector<std::string> unholdable = {"\xC3\x84", std::string(1, '\0'), std::string(2000, 'a'), "\t"};
  for (const double max_outliers : {0.0, 1.0}) {
    const zarn_infer_options options = options_of(max_outliers, true);
    EXPECT_EQ(infer_with_lengths(unholdable, &options), nullptr);
  }
}

TEST(CInference, ANullTextIsEmpty) {
  // The null entry still counts as a text: the column has 3 texts and 2 distinct ones, with or
  // without lengths.
  const char* texts[] = {"ab", nullptr, "ab"};
  const size_t lengths[] = {2, 0, 2};
  const c_inference terminated(zarn_infer(texts, nullptr, 3, nullptr));
  const c_inference with_lengths(zarn_infer(texts, lengths, 3, nullptr));
  ASSERT_TRUE(terminated && with_lengths);
  expect_sound(*terminated, {"ab", "", "ab"});
  expect_same(*with_lengths, *velto::infer(std::vector<std::string>{"ab", "", "ab"}));
}

TEST(CInference, FreeingNullIsHarmless) { zarn_inference_free(nullptr); }

// The C++ class: counts given with add, order and repetition of calls.
TEST(PublicInferrer, CountsAddUp) {
  velto::zarn_inferrer inferrer;
  EXPECT_EQ(inferrer.texts(), 0u);
  EXPECT_EQ(inferrer.distinct(), 0u);
  // With nothing added the result is an empty optional, not an exception.
  EXPECT_FALSE(inferrer.infer());
  inferrer.add("A1", 5);
  inferrer.add("B2");
  // A count of 0 changes nothing, whether the text is already held, as here, or new, as "C3"
  // below. The total is 5 + 1 + 2 = 8 over 2 distinct texts.
  inferrer.add("A1", 0);
  inferrer.add("C3", 0);
  inferrer.add("A1", 2);
  EXPECT_EQ(inferrer.texts(), 8u);
  EXPECT_EQ(inferrer.distinct(), 2u);

  std::vector<std::string> spelled_out(7, "A1");
  spelled_out.push_back("B2");
  const auto found = inferrer.infer({0.5, true});
  const auto expected = velto::infer(spelled_out, {0.5, true});
  ASSERT_TRUE(found && expected);
  EXPECT_EQ(found->pattern, expected->pattern);
  EXPECT_EQ(found->texts, 8u);
  EXPECT_EQ(found->distinct, 2u);
  EXPECT_EQ(found->accepted, expected->accepted);
  // A text given with count 0 was never read.
  for (const auto& outlier : found->outliers) EXPECT_NE(outlier.text, "C3");
}

// Many distinct texts of every length (the empty one, NUL bytes, one far
// longer than a block of the store), added in pieces and in two orders:
// each keeps its own count, also in a copy that goes on apart.
TEST(PublicInferrer, ManyDistinctTextsKeepTheirCounts) {
  std::map<std::string, std::uint64_t> expected;
  // 100003 is prime and greater than 20000, so the products leave 20000 different remainders and
  // no key repeats. Suffixes of 0 to 12 dashes vary the length, and counts run from 1 to 5.
  for (int i = 0; i < 20000; ++i) expected["K" + std::to_string(i * 7919 % 100003) + std::string(i % 13, '-')] = 1 + i % 5;
  expected[""] = 4;
  expected[std::string("A\0B", 3)] = 2;
  expected[std::string(70000, 'x')] = 3;
  auto fill = [&](velto::zarn_inferrer& inferrer, bool backwards) {
    std::vector<std::pair<std::string, std::uint64_t>> order(expected.begin(), expected.end());
    if (backwards) std::reverse(order.begin(), order.end());
    // Splits each count over two passes: a count of 5 arrives as 4 and then 1. A count of 1
    // arrives as 0 and then 1, so that text is first stored in the second pass, between texts
    // already held.
    for (const auto& [text, count] : order) inferrer.add(text, count - 1);
    for (const auto& entry : order) inferrer.add(entry.first);
  };
  auto check = [](const velto::zarn_inferrer& inferrer, const std::map<std::string, std::uint64_t>& counts) {
    std::uint64_t total = 0;
    for (const auto& entry : counts) total += entry.second;
    EXPECT_EQ(inferrer.distinct(), counts.size());
    EXPECT_EQ(inferrer.texts(), total);
    const auto found = inferrer.infer();
    ASSERT_TRUE(found);
    std::uint64_t left_out = 0;
    for (const auto& outlier : found->outliers) {
      const auto it = counts.find(outlier.text);
      // Guards the dereference below; an outlier that was never added would otherwise read past
      // the end of the map.
      ASSERT_NE(it, counts.end());
      EXPECT_EQ(outlier.count, it->second);
      left_out += outlier.count;
    }
    EXPECT_EQ(found->accepted + left_out, total);
  };
  velto::zarn_inferrer forwards;
  velto::zarn_inferrer backwards;
  fill(forwards, false);
  fill(backwards, true);
  check(forwards, expected);
  // The pattern must depend on the texts and their counts, not on the order in which they were
  // added.
  EXPECT_EQ(forwards.infer()->pattern, backwards.infer()->pattern);

  velto::zarn_inferrer copy = forwards;
  copy.add("K1-", 10);
  copy.add("ZZ9");
  std::map<std::string, std::uint64_t> copied = expected;
  // operator[] starts a missing key at zero, so the sum is right whether or not the text was there
  // before.
  copied["K1-"] += 10;
  copied["ZZ9"] += 1;
  check(copy, copied);
  // Checks the original again after its copy has grown, which would show any storage the two still
  // shared.
  check(forwards, expected);
}

TEST(PublicInferrer, HugeCountsAddUp) {
  velto::zarn_inferrer inferrer;
  // Two of these make 2^63, beyond a signed 64-bit integer but within an unsigned one. A total
  // kept in a double would also lose the 3 added below.
  const std::uint64_t big = std::uint64_t{1} << 62;
  inferrer.add("AB12", big);
  inferrer.add("CD34", big);
  inferrer.add("\xFF", 3);
  const auto found = inferrer.infer();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->texts, 2 * big + 3);
  ASSERT_EQ(found->outliers.size(), 1u);
  EXPECT_EQ(found->accepted, 2 * big);
}

TEST(PublicInferrer, InferringTwiceGivesTheSame) {
  velto::zarn_inferrer inferrer;
  for (const auto& text : column(1)) inferrer.add(text);
  const auto first = inferrer.infer();
  const auto second = inferrer.infer();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->pattern, second->pattern);
  EXPECT_EQ(first->accepted, second->accepted);
  ASSERT_EQ(first->outliers.size(), second->outliers.size());
  for (std::size_t i = 0; i < first->outliers.size(); ++i) EXPECT_EQ(first->outliers[i].text, second->outliers[i].text);
  // Other options between them change nothing held.
  (void)inferrer.infer({1.0, false});
  // The call before this one used other options, so a setting or result remembered from it would
  // show up here.
  EXPECT_EQ(inferrer.infer()->pattern, first->pattern);
}

TEST(PublicInferrer, BadMaxOutliersThrowsAndKeepsTheTexts) {
  velto::zarn_inferrer inferrer;
  for (const auto& text : column(0)) inferrer.add(text);
  const auto before = inferrer.infer();
  // The class reports a bad value by throwing, where the C interface returns null.
  for (const double bad : {std::nan(""), -0.1, 1.5, std::numeric_limits<double>::infinity()})
    EXPECT_THROW((void)inferrer.infer({bad, true}), std::invalid_argument) << bad;
  EXPECT_THROW((void)velto::infer(column(0), {-0.1, true}), std::invalid_argument);
  // Rebuilding the column gives the same size because its seed is fixed. The texts must outlast
  // the failed calls, and the pattern inferred afterwards must match the earlier one.
  EXPECT_EQ(inferrer.texts(), column(0).size());
  ASSERT_TRUE(before);
  EXPECT_EQ(inferrer.infer()->pattern, before->pattern);
}

}  // namespace
