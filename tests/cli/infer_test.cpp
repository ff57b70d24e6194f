// zarn infer end to end: the pattern alone and as JSON (parsed back here),
// the same inference as the library's for the same lines, files and
// standard input, awkward lines and the exit statuses.
#include <velto/zarn.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "tool_runner.hpp"

namespace velto::detail {
namespace {

// A JSON value as the tests need it: objects keep their keys in order.
struct json_value {
  // The kind tells which field below is filled; the others keep their defaults. A boolean records
  // its kind alone, so true and false read back alike.
  enum class kind { null, boolean, number, string, array, object } type = kind::null;
  std::string text;                                         // string
  std::uint64_t number = 0;                                 // number: only unsigned integers occur
  std::vector<json_value> items;                            // array
  std::vector<std::pair<std::string, json_value>> members;  // object

  // A linear search, so the first of two equal keys wins. The result is null when the key is
  // absent, which is also the answer for a value that is not an object, as its members are empty.
  // The pointer leads into members and lasts no longer than this value.
  const json_value* member(const std::string& key) const {
    for (const auto& [name, value] : members)
      if (name == key) return &value;
    return nullptr;
  }
};

// A strict reader of RFC 8259 JSON. A \uXXXX escape below U+0100 gives the
// one byte of that value (the tool writes every byte outside printable
// ASCII so); any other escape, a raw control byte or a byte outside ASCII in
// a string, or anything after the value but white space, is an error.
class json_reader {
 public:
  // The reader keeps a view, so the text must outlive it. The values it returns own their strings
  // and do not depend on the text.
  explicit json_reader(std::string_view text) : text_(text) {}

  std::optional<json_value> read_document() {
    std::optional<json_value> value = read_value();
    skip_space();
    // Reading a value stops right behind it, so leftovers show up only here: "{} x" yields an
    // object, then fails because the x is still unread.
    if (!value || at_ != text_.size()) return std::nullopt;
    return value;
  }

 private:
  void skip_space() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\t' || text_[at_] == '\r'))
      ++at_;
  }
  // White space is skipped even when the character does not match, but the character itself is
  // consumed only on a match. Callers can therefore try ',' first and then the closing bracket.
  bool take(char c) {
    skip_space();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool take_word(std::string_view word) {
    // Near the end substr gives a shorter piece, which compares unequal, so a cut-off word such as
    // "tru" is refused. The position moves only on a match, which lets the words be tried in turn.
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  std::optional<std::string> read_string() {
    // White space may come before the opening quote, but from here on bytes are read directly, so
    // spaces inside the string are kept.
    if (!take('"')) return std::nullopt;
    std::string out;
    while (at_ < text_.size()) {
      // The cast matters where char is signed: without it a byte such as 0xC3 would be negative
      // and the range test below would misjudge it.
      const auto c = static_cast<unsigned char>(text_[at_++]);
      if (c == '"') return out;
      if (c < 0x20 || c >= 0x80) return std::nullopt;
      if (c != '\\') {
        out.push_back(static_cast<char>(c));
        continue;
      }
      // A backslash as the last byte has nothing to escape, and reading on would pass the end of
      // the text.
      if (at_ >= text_.size()) return std::nullopt;
      const char e = text_[at_++];
      static const std::map<char, char> simple = {{'"', '"'}, {'\\', '\\'}, {'/', '/'}, {'b', '\b'},
                                                  {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'}};
      if (simple.count(e) > 0) {
        out.push_back(simple.at(e));
      } else if (e == 'u' && at_ + 4 <= text_.size()) {
        // All four digits are known to be present here, so the loop can advance without checking
        // the end.
        unsigned code = 0;
        for (int k = 0; k < 4; ++k) {
          const std::size_t digit = std::string_view("0123456789ABCDEF0123456789abcdef").find(text_[at_++]);
          if (digit == std::string_view::npos) return std::nullopt;
          code = code * 16 + static_cast<unsigned>(digit % 16);
        }
        if (code > 0xFF) return std::nullopt;
        out.push_back(static_cast<char>(code));
      } else {
        return std::nullopt;
      }
    }
    // The text ran out before a closing quote.
    return std::nullopt;
  }

  // The first byte after white space decides the kind, and arrays and objects call back into this
  // method for their contents. A failure at any depth is passed up at once, so no partly read
  // value ever leaves the reader.
  std::optional<json_value> read_value() {
    skip_space();
    json_value value;
    if (at_ >= text_.size()) return std::nullopt;
    const char c = text_[at_];
    if (c == '"') {
      auto text = read_string();
      if (!text) return std::nullopt;
      value.type = json_value::kind::string;
      value.text = std::move(*text);
    } else if (c == '{') {
      ++at_;
      value.type = json_value::kind::object;
      // The empty object needs its own exit because the loop below demands at least one member.
      // That same demand refuses "{\"a\":1,}": after the comma a key must follow, and '}' is not
      // one.
      if (take('}')) return value;
      do {
        auto key = read_string();
        if (!key || !take(':')) return std::nullopt;
        auto member = read_value();
        if (!member) return std::nullopt;
        value.members.emplace_back(std::move(*key), std::move(*member));
      } while (take(','));
      if (!take('}')) return std::nullopt;
    } else if (c == '[') {
      ++at_;
      value.type = json_value::kind::array;
      if (take(']')) return value;
      do {
        auto item = read_value();
        if (!item) return std::nullopt;
        value.items.push_back(std::move(*item));
      } while (take(','));
      // In "[1 2]" the loop ends after the 1 because no comma follows, and the 2 is then found
      // where the bracket should be.
      if (!take(']')) return std::nullopt;
    } else if (c >= '0' && c <= '9') {
      // A zero may stand alone but not lead further digits, so "0" passes and "01" is refused.
      if (c == '0' && at_ + 1 < text_.size() && text_[at_ + 1] >= '0' && text_[at_ + 1] <= '9') return std::nullopt;
      value.type = json_value::kind::number;
      // The loop stops at the first byte that is not a digit. For "1.5" that leaves ".5" unread,
      // which the caller then refuses, as no comma, bracket or end of text is there.
      for (; at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9'; ++at_)
        value.number = value.number * 10 + static_cast<std::uint64_t>(text_[at_] - '0');
    } else if (take_word("true") || take_word("false")) {
      value.type = json_value::kind::boolean;
    } else if (take_word("null")) {
      value.type = json_value::kind::null;
    } else {
      return std::nullopt;
    }
    return value;
  }

  std::string_view text_;
  // Index of the next unread byte. It only moves forward and never passes the size of the text,
  // which the substr in take_word relies on.
  std::size_t at_ = 0;
};

TEST(CliInferJson, ReaderRefusesWhatIsNotJson) {
  // In order: no value, an unclosed object, a trailing comma, a missing comma, raw bytes outside
  // ASCII, an unknown escape, a raw tab, text after the value and a leading zero.
  for (const std::string bad : {"", "{", "{\"a\":1,}", "[1 2]", "\"\xC3\x84\"", "\"\\x41\"", "\"a\tb\"", "{} x", "01"})
    EXPECT_FALSE(json_reader(bad).read_document()) << bad;
  const auto good = json_reader("{\"a\":[1,{\"b\":\"\\u00ff\\\"\"}]} \n").read_document();
  ASSERT_TRUE(good);
  EXPECT_EQ(good->member("a")->items[1].member("b")->text, "\xFF\"");
}

// What --json printed, read back and checked against the rules every
// inference keeps: the keys in order, the counts adding up, the outliers
// most frequent first with ties in byte order.
inference parse_inference(const std::string& out) {
  inference found;
  // The first line feed must also be the last byte, so output of two lines fails even if it is
  // valid JSON. The test for empty output comes first because size() - 1 would wrap around at
  // zero.
  EXPECT_TRUE(!out.empty() && out.back() == '\n' && out.find('\n') == out.size() - 1) << "not one line";
  const std::optional<json_value> document = json_reader(out).read_document();
  if (!document) {
    // GoogleTest's ASSERT macros need a function that returns void, so this records the failure
    // and hands back an empty inference. The message is cut to 200 bytes, as the output can hold a
    // line of a megabyte.
    ADD_FAILURE() << "not JSON: " << out.substr(0, 200);
    return found;
  }
  std::vector<std::string> keys;
  for (const auto& member : document->members) keys.push_back(member.first);
  EXPECT_EQ(keys, (std::vector<std::string>{"pattern", "texts", "distinct", "accepted", "outliers"}));
  // A missing key fails the test but still gives 0, so the remaining keys are checked in the same
  // run.
  const auto number = [&](const char* key) {
    const json_value* value = document->member(key);
    EXPECT_TRUE(value != nullptr && value->type == json_value::kind::number) << key;
    return value != nullptr ? value->number : 0;
  };
  const json_value* pattern = document->member("pattern");
  EXPECT_TRUE(pattern != nullptr && pattern->type == json_value::kind::string);
  if (pattern != nullptr) found.pattern = pattern->text;
  found.texts = number("texts");
  found.distinct = number("distinct");
  found.accepted = number("accepted");
  const json_value* outliers = document->member("outliers");
  EXPECT_TRUE(outliers != nullptr && outliers->type == json_value::kind::array);
  if (outliers == nullptr) return found;
  for (const json_value& item : outliers->items) {
    std::vector<std::string> item_keys;
    for (const auto& member : item.members) item_keys.push_back(member.first);
    EXPECT_EQ(item_keys, (std::vector<std::string>{"text", "count"}));
    const json_value* text = item.member("text");
    const json_value* count = item.member("count");
    EXPECT_TRUE(text != nullptr && text->type == json_value::kind::string);
    EXPECT_TRUE(count != nullptr && count->type == json_value::kind::number && count->number > 0);
    if (text != nullptr && count != nullptr) found.outliers.push_back({text->text, count->number});
  }
  std::uint64_t left_out = 0;
  for (std::size_t i = 0; i < found.outliers.size(); ++i) {
    left_out += found.outliers[i].count;
    if (i > 0) {
      const auto& before = found.outliers[i - 1];
      const auto& after = found.outliers[i];
      // The order is strict: with equal counts the texts must rise, so the same entry cannot
      // appear twice. std::string compares its bytes as unsigned, which puts "\xC3" after "z"
      // whether or not char is signed.
      EXPECT_TRUE(before.count > after.count || (before.count == after.count && before.text < after.text))
          << "outliers " << i - 1 << " and " << i << " are out of order";
    }
  }
  // Every line is either accepted or counted under an outlier: 403 lines with outliers counted 1,
  // 1 and 1 must report 400 accepted.
  EXPECT_EQ(found.accepted + left_out, found.texts);
  EXPECT_LE(found.outliers.size(), found.distinct);
  EXPECT_LE(found.distinct, found.texts);
  return found;
}

// The lines of a stream as the tool reads them: split at line feeds, a last
// line without one still counts, one carriage return before a feed dropped.
std::vector<std::string> lines_of(const std::string& stream) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < stream.size()) {
    // Without another line feed, find gives npos and min turns it into the size, so the last line
    // runs to the end and start then lands past it, ending the loop. "a\r\n\nb" gives "a", "" and
    // "b"; "\n" gives one empty line, and an empty stream gives none.
    const std::size_t line_feed = std::min(stream.find('\n', start), stream.size());
    std::string line = stream.substr(start, line_feed - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = line_feed + 1;
  }
  return lines;
}

// The pattern compiles and accepts every line but the outliers, which it
// refuses; texts and distinct count the lines.
void expect_covers(const inference& found, const std::vector<std::string>& lines) {
  const std::optional<zarn> compiled = zarn::try_parse(found.pattern);
  // A failed ASSERT leaves this function but not the test that called it. Without a compiled
  // pattern there is nothing to ask in the loop below.
  ASSERT_TRUE(compiled) << "the pattern does not compile: " << found.pattern.substr(0, 200);
  std::map<std::string, std::uint64_t> counts;
  // Counting here, apart from the tool, gives the figures that its totals and the count of each
  // outlier are held against.
  for (const auto& line : lines) ++counts[line];
  EXPECT_EQ(found.texts, lines.size());
  EXPECT_EQ(found.distinct, counts.size());
  std::map<std::string, std::uint64_t> outliers;
  for (const auto& outlier : found.outliers) outliers[outlier.text] = outlier.count;
  std::uint64_t accepted = 0;
  // Each distinct line is asked once and weighted by its count. Both directions are tested: a line
  // that is not an outlier must be accepted, and an outlier must be refused, so the tool cannot
  // list a line its own pattern covers.
  for (const auto& [text, count] : counts) {
    const auto outlier = outliers.find(text);
    if (outlier == outliers.end()) {
      EXPECT_TRUE(compiled->accepts(text)) << "refuses a line it does not leave out: " << text.substr(0, 80);
      accepted += count;
    } else {
      EXPECT_EQ(outlier->second, count) << text.substr(0, 80);
      EXPECT_FALSE(compiled->accepts(text)) << "accepts an outlier: " << text.substr(0, 80);
    }
  }
  // The loop above walks the lines read, so it would never notice an outlier that was not among
  // them.
  for (const auto& [text, count] : outliers) EXPECT_EQ(counts.count(text), 1u) << "an outlier not read: " << text;
  EXPECT_EQ(found.accepted, accepted);
}

std::string read_file(const std::string& path) {
  // Binary mode keeps carriage returns and line feeds as they are in the file on every platform.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A column a person would recognise, with a few stray lines: codes of two
// letters and four digits, some with a hyphen, some in lower case.
std::string sample_column() {
  std::string column;
  for (int k = 0; k < 400; ++k) {
    // The number stays within 1000 to 9999, so it has four digits. As 37 and 9000 share no factor,
    // the 400 numbers all differ, and so do the codes. For k = 1 the line is "BL1037"; for k = 0,
    // with hyphen, lower case and Windows line end, it is "aK-1000\r\n".
    std::string code = std::string(1, static_cast<char>('A' + k % 7)) + static_cast<char>('K' + k % 5) +
                       std::to_string(1000 + (k * 37) % 9000);
    if (k % 9 == 0) code.insert(2, "-");
    if (k % 13 == 0) code[0] = static_cast<char>(code[0] + ('a' - 'A'));
    column += code + (k % 3 == 0 ? "\r\n" : "\n");
  }
  // The three stray lines, one of them empty, bring the column to 403 lines.
  column += "N/A\n\nunknown\n";
  return column;
}

// One file per test process, removed at the end.
class temporary_file {
 public:
  explicit temporary_file(const std::string& contents) {
    // The counter keeps files apart that exist at the same time within one test, and the test's
    // name keeps different tests apart in the shared directory.
    path_ = testing::TempDir() + "zarn_infer_" + std::to_string(counter_++) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name();
    // The stream is a temporary that is flushed and closed at the end of this statement, so the
    // tool can read the complete file as soon as the constructor returns.
    std::ofstream(path_, std::ios::binary) << contents;
  }
  ~temporary_file() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  // Shared by all instances, so each new one gets the next number.
  static inline int counter_ = 0;
  std::string path_;
};

TEST(CliInfer, PrintsTheLibrarysInferenceOfTheLines) {
  const std::string column = sample_column();
  const std::vector<std::string> lines = lines_of(column);
  for (const bool unify : {true, false}) {
    for (const std::string fraction : {"0.01", "0", "0.5", "1"}) {
      SCOPED_TRACE((unify ? "unify, " : "--no-unify, ") + fraction);
      std::vector<std::string> arguments = {"infer", "--max-outliers", fraction};
      if (!unify) arguments.push_back("--no-unify");
      // The plain run must come before --json is added, since both runs share the argument list.
      const tool_result plain = run_tool(arguments, column);
      arguments.push_back("--json");
      const tool_result json = run_tool(arguments, column);
      EXPECT_EQ(plain.status, 0);
      EXPECT_EQ(json.status, 0);
      EXPECT_EQ(plain.err, "");
      EXPECT_EQ(json.err, "");

      // The library gets the same fraction as a number that the tool got as text, and unify is
      // false exactly when --no-unify was passed.
      const std::optional<inference> expected = infer(lines, {std::stod(fraction), unify});
      ASSERT_TRUE(expected);
      EXPECT_EQ(plain.out, expected->pattern + "\n");
      const inference found = parse_inference(json.out);
      EXPECT_EQ(found.pattern, expected->pattern);
      EXPECT_EQ(found.texts, expected->texts);
      EXPECT_EQ(found.distinct, expected->distinct);
      EXPECT_EQ(found.accepted, expected->accepted);
      // An ASSERT, because the loop below indexes both lists by the same position.
      ASSERT_EQ(found.outliers.size(), expected->outliers.size());
      for (std::size_t i = 0; i < found.outliers.size(); ++i) {
        EXPECT_EQ(found.outliers[i].text, expected->outliers[i].text);
        EXPECT_EQ(found.outliers[i].count, expected->outliers[i].count);
      }
      // Agreement with the library alone would not show that the result is right, so the pattern
      // is also tried on the lines themselves.
      expect_covers(found, lines);
    }
  }
}

TEST(CliInfer, FileAndStandardInputReadAlike) {
  std::string generated;
  // Rebuilding the column with plain line feeds removes its mixed line ends, so the variants below
  // differ from the sample in their line ends alone.
  for (const auto& line : lines_of(sample_column())) generated += line + "\n";
  for (const std::string& sample : {generated, read_file(source_path("data/uk-postcodes.txt"))}) {
    std::string windows;
    for (const auto& line : lines_of(sample)) windows += line + "\r\n";
    std::string unterminated = sample;
    unterminated.pop_back();  // the last line feed

    const temporary_file original(sample);
    const tool_result from_file = run_tool({"infer", "--json", original.path()});
    EXPECT_EQ(from_file.status, 0);
    if (sample == generated) expect_covers(parse_inference(from_file.out), lines_of(sample));
    // Each variant is read without a file argument, with "-" and as a named file. All nine outputs
    // must equal the first one byte for byte.
    for (const std::string& stream : {sample, windows, unterminated}) {
      EXPECT_EQ(run_tool({"infer", "--json"}, stream).out, from_file.out);
      EXPECT_EQ(run_tool({"infer", "--json", "-"}, stream).out, from_file.out);
      const temporary_file file(stream);
      EXPECT_EQ(run_tool({"infer", "--json", file.path()}).out, from_file.out);
    }
  }
}

TEST(CliInfer, TheLinesOrderDoesNotMatter) {
  // lines_of has already dropped the carriage returns, so the two streams hold the same lines and
  // differ in order alone.
  std::vector<std::string> lines = lines_of(sample_column());
  std::string forward, backward;
  for (const auto& line : lines) forward += line + "\n";
  std::reverse(lines.begin(), lines.end());
  for (const auto& line : lines) backward += line + "\n";
  const tool_result first = run_tool({"infer", "--json"}, forward);
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(run_tool({"infer", "--json"}, backward).out, first.out);
}

// Bytes outside printable ASCII are left out, never an error, and come back
// exactly from the JSON; quotes, backslashes and control bytes too.
TEST(CliInfer, AnyBytesGiveValidJson) {
  const std::vector<std::string> awkward = {
      "\xC3\x84rger", "\xFF\xFE", "caf\xC3\xA9", std::string("A\0B", 3), "tab\there", "\x01\x1F\x7F", "\xE2\x82",
      "say \"hi\"",   "back\\slash", "{\"json\": 1}", "\\u0041",
  };
  std::string column;
  // The regular lines run from Q100 to Q899. With 2000 lines over 800 values, the first 400 values
  // occur three times and the rest twice.
  for (int k = 0; k < 2000; ++k) column += "Q" + std::to_string(100 + k % 800) + "\n";
  for (const auto& line : awkward) column += line + "\n";
  const tool_result result = run_tool({"infer", "--json"}, column);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  // The two bounds work for either kind of char: a byte from 0x80 up is negative if char is signed
  // and above 0x7F if it is not.
  for (const char c : result.out)
    ASSERT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << "the JSON holds a byte outside printable ASCII";
  const inference found = parse_inference(result.out);
  expect_covers(found, lines_of(column));
  for (const auto& line : awkward) {
    // Printable lines may be covered by the pattern or left out; expect_covers has checked either
    // outcome. The rest must be among the outliers.
    if (std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) continue;
    EXPECT_TRUE(std::any_of(found.outliers.begin(), found.outliers.end(),
                            [&](const inferred_outlier& outlier) { return outlier.text == line; }))
        << "not left out: " << line;
  }
}

TEST(CliInfer, AMegabyteLineIsLeftOut) {
  const std::string huge(1 << 20, 'A');
  std::string column;
  for (int k = 0; k < 500; ++k) column += std::to_string(10000 + k) + "\n";
  column += huge + "\n";
  const tool_result result = run_tool({"infer", "--json"}, column);
  EXPECT_EQ(result.status, 0);
  const inference found = parse_inference(result.out);
  expect_covers(found, lines_of(column));
  ASSERT_FALSE(found.outliers.empty());
  // Comparing the whole text shows that all 1,048,576 bytes came back through the JSON, not a
  // shortened form.
  EXPECT_TRUE(std::any_of(found.outliers.begin(), found.outliers.end(),
                          [&](const inferred_outlier& outlier) { return outlier.text == huge; }));
}

TEST(CliInfer, ALongColumnOfRepeatsIsCounted) {
  std::string column;
  std::vector<std::string> lines;
  for (int k = 0; k < 300000; ++k) {
    // 7 and 30 share no factor, so k * 7 % 30 passes through all 30 remainders before repeating,
    // and each text occurs 10,000 times.
    lines.push_back("Z" + std::to_string(k * 7 % 30));
    column += lines.back() + "\n";
  }
  const tool_result result = run_tool({"infer", "--json"}, column);
  EXPECT_EQ(result.status, 0);
  const inference found = parse_inference(result.out);
  EXPECT_EQ(found.texts, 300000u);
  EXPECT_EQ(found.distinct, 30u);
  expect_covers(found, lines);
}

TEST(CliInfer, ASingleTextIsInferred) {
  // The last stream is one empty line, which counts as a text, unlike a stream without any bytes.
  for (const std::string stream : {"X7\n", "X7", "\n"}) {
    const tool_result result = run_tool({"infer", "--json"}, stream);
    EXPECT_EQ(result.status, 0) << stream;
    expect_covers(parse_inference(result.out), lines_of(stream));
  }
}

TEST(CliInfer, NothingToInferFromExitsWithOne) {
  const temporary_file empty("");
  struct nothing_case {
    std::vector<std::string> arguments;
    std::string input;
  };
  // The first three have no lines at all. The other two have lines but none that can be used:
  // bytes outside ASCII, and two very long lines that give no pattern even though a fraction of 1
  // lets every line be left out.
  const std::vector<nothing_case> cases = {
      {{"infer"}, ""},
      {{"infer", "--json"}, ""},
      {{"infer", empty.path()}, ""},
      {{"infer"}, "\xC3\x84\n\xFF\n"},
      {{"infer", "--json", "--max-outliers", "1"}, std::string(1 << 20, '9') + "\n" + std::string(2000, 'x')},
  };
  for (const auto& c : cases) {
    const tool_result result = run_tool(c.arguments, c.input);
    EXPECT_EQ(result.status, 1) << c.arguments.back();
    // Standard output stays empty with --json too, so a caller never gets a document without a
    // pattern.
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("no text to infer from"), std::string::npos) << result.err;
  }
}

TEST(CliInfer, BadArgumentsExitWithTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"infer", "--max-outliers", "-0.1"},  {"infer", "--max-outliers", "1.5"},
      {"infer", "--max-outliers", "nan"},   {"infer", "--max-outliers", "inf"},
      {"infer", "--max-outliers", ""},      {"infer", "--max-outliers", "0.5x"},
      {"infer", "--max-outliers", "1%"},    {"infer", "--max-outliers"},
      {"infer", "--unify"},                 {"infer", "--bogus"},
      {"infer", "no-such-file-here.txt"},   {"infer", ZARN_SOURCE_DIR "/data"},
      {"infer", "a.txt", "b.txt"},
  };
  for (const auto& arguments : cases) {
    // The input is one the tool could work with, so status 2 must come from the arguments and not
    // from the lines.
    const tool_result result = run_tool(arguments, "A1\nB2\n");
    EXPECT_EQ(result.status, 2) << arguments.back();
    EXPECT_EQ(result.out, "") << arguments.back();
    // rfind with position 0 can match only at the very start, which makes it a test for the
    // prefix.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n') >= 1 && result.err.rfind("zarn: ", 0) == 0, true)
        << result.err;
  }
}

TEST(CliInfer, HelpNamesTheOptionsAndTheJsonKeys) {
  const tool_result help = run_tool({"infer", "--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* word : {"--max-outliers", "--no-unify", "--json", "carriage return", "\\u00XX", "\"count\"",
                           "distinct", "accepted", "Exit status"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  // The general help must mention the command as well, not just its own help page.
  EXPECT_NE(run_tool({"--help"}).out.find("infer"), std::string::npos);
}

}  // namespace
}  // namespace velto::detail
