// The fuzzers' invariants. Every answer the library gives is checked against
// another way of getting it (the class against the C interface, encode
// against decode, a text against its canonical form), and every buffer the
// caller hands in is checked for being written exactly as promised or not
// at all. Buffers are allocated at their exact capacity so that the address
// sanitizer sees any write past the end.
#include "fuzz_checks.hpp"

#include <velto/zarn.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <velto/zarn.hpp>

namespace velto::detail {

namespace {

// Caps the texts taken from one input; whatever follows the 64th is ignored. A text also adds
// three values to the list for check_value, so the cap bounds that loop too, at 4 + 3 * 64 = 196
// values.
constexpr std::size_t max_texts = 64;
// Lies outside ASCII, so a stray NUL or an ordinary letter written over it shows up.
constexpr char sentinel = '\xA5';
// Preset in lengths and offsets before a call. It is neither 0 nor a length that a buffer here can
// hold, so a call that leaves the variable alone can be told from one that stores 0.
constexpr std::size_t length_sentinel = 0xC0FFEE;
// Larger than any canonical text, so a refusal cannot be blamed on room.
constexpr std::size_t ample = 2100;

// Keeps the first broken invariant. Messages are built only when needed:
// building them for every passing check would cost more than the checks.
class report {
 public:
  // Returns the condition so that a caller can stop where later checks would rely on it. Later
  // failures do not replace the first message. The description must not be empty, because an empty
  // text_ means that nothing is broken.
  template <typename Describe>
  bool expect(bool condition, Describe&& describe) {
    if (!condition && text_.empty()) text_ = describe();
    return condition;
  }
  bool broken() const { return !text_.empty(); }
  // Moves the message out, so it is called last, as the report's state cannot be relied on
  // afterwards. An empty result means that no check failed.
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

// A text as it can be shown in a message: printable ASCII as it is, other
// bytes as \xHH.
std::string shown(std::string_view text) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out = "'";
  for (const char c : text) {
    // Where char is signed, a byte such as 0xA5 is negative, and shifting it would index outside
    // the digits. As unsigned it splits into 10 and 5 and is shown as \xA5.
    const auto u = static_cast<unsigned char>(c);
    // The backslash is escaped too, as \x5C, so that a literal \x41 in the text cannot be mistaken
    // for an escaped byte.
    if (u >= 0x20 && u < 0x7F && c != '\\') {
      out.push_back(c);
    } else {
      out += "\\x";
      out.push_back(digits[u >> 4]);
      out.push_back(digits[u & 15]);
    }
  }
  return out + "'";
}

// Writes a producer's result into a buffer of exactly `capacity` bytes.
// `produce(buffer, capacity, length)` reports success; `terminated` forms
// write a NUL after the text and report no length (length stays untouched).
// With `expected` the text must come out whole whenever it fits, otherwise
// the call must fail; a failure leaves every byte and reports length 0.
template <typename Describe, typename Produce>
void check_buffer(report& r, const Describe& what, std::size_t capacity, const std::optional<std::string>& expected,
                  bool terminated, Produce produce) {
  // A capacity of 0 still yields a non-null pointer, so the producer gets a real buffer with no
  // room rather than a null one.
  std::unique_ptr<char[]> buffer(new char[capacity]);
  std::memset(buffer.get(), sentinel, capacity);
  std::size_t length = length_sentinel;
  const bool ok = produce(buffer.get(), capacity, length);
  const auto where = [&] { return what() + " with capacity " + std::to_string(capacity); };
  // The text "abc" needs 3 bytes, or 4 in a terminated form. Without an expected text this is 0
  // and plays no part, since the next line then expects failure whatever the capacity.
  const std::size_t needed = expected ? expected->size() + (terminated ? 1 : 0) : 0;
  const bool should = expected && capacity >= needed;
  // Stopping here matters: past this line, success implies that there is an expected text, which
  // the success branch dereferences.
  if (!r.expect(ok == should, [&] { return where() + (should ? " failed" : " succeeded"); })) return;
  // The first byte that must still hold the sentinel. It stays 0 after a failure, so that the
  // whole buffer is examined, and moves past the text and its NUL after a success.
  std::size_t untouched_from = 0;
  if (ok) {
    const std::size_t n = expected->size();
    if (!terminated) r.expect(length == n, [&] { return where() + " reported length " + std::to_string(length); });
    r.expect(std::string_view(buffer.get(), n) == *expected,
             [&] { return where() + " wrote " + shown(std::string_view(buffer.get(), n)); });
    if (terminated) r.expect(buffer[n] == '\0', [&] { return where() + " wrote no NUL"; });
    untouched_from = needed;
  } else if (!terminated) {
    // Terminated forms are left out because they have no way to report a length, and theirs still
    // holds the preset.
    r.expect(length == 0, [&] { return where() + " failed with length " + std::to_string(length); });
  }
  // Stops at the first changed byte. After a success in a buffer of exactly the needed size there
  // is nothing left to scan.
  for (std::size_t i = untouched_from; i < capacity; ++i)
    if (!r.expect(buffer[i] == sentinel, [&] { return where() + " wrote byte " + std::to_string(i); })) return;
}

// The capacities that matter: for a text, exactly enough, one less and
// none; for a failure, none, one and ample.
template <typename Describe, typename Produce>
void check_capacities(report& r, const Describe& what, const std::optional<std::string>& expected, bool terminated,
                      Produce produce) {
  // Ample room is tried as well as none, because a producer that wrongly accepts might still fail
  // in a tiny buffer for lack of space and so go unnoticed.
  if (!expected) {
    for (const std::size_t capacity : {std::size_t{0}, std::size_t{1}, ample})
      check_buffer(r, what, capacity, expected, terminated, produce);
    return;
  }
  const std::size_t exact = expected->size() + (terminated ? 1 : 0);
  check_buffer(r, what, exact, expected, terminated, produce);
  // The guards keep exact - 1 from wrapping below zero and avoid testing capacity 0 twice. A
  // terminated "ab" is tried with 3, 2 and 0 bytes, a terminated empty text with 1 and 0, and an
  // unterminated empty text with 0 alone.
  if (exact > 0) check_buffer(r, what, exact - 1, expected, terminated, produce);
  if (exact > 1) check_buffer(r, what, 0, expected, terminated, produce);
}

// The buffer forms of decoding, each expected to give `expected`.
void check_decode_buffers(report& r, const zarn& z, const ::zarn* c, std::uint64_t value,
                          const std::optional<std::string>& expected) {
  const auto v = [value] { return std::to_string(value); };
  check_capacities(
      r, [&] { return "try_decode(" + v() + ") into a buffer"; }, expected, false,
      [&](char* b, std::size_t n, std::size_t& length) { return z.try_decode(value, b, n, length); });
  check_capacities(
      r, [&] { return "zarn_decode(" + v() + ")"; }, expected, false,
      [&](char* b, std::size_t n, std::size_t& length) { return zarn_decode(c, value, b, n, &length); });
  // The length parameter is unnamed because this form cannot fill it; passing true makes
  // check_buffer look for the NUL instead and ask for one more byte.
  check_capacities(
      r, [&] { return "zarn_decode_cstr(" + v() + ")"; }, expected, true,
      [&](char* b, std::size_t n, std::size_t&) { return zarn_decode_cstr(c, value, b, n); });
}

// The buffer forms of canonicalising; `text` holds no NUL.
void check_canonical_buffers(report& r, const zarn& z, const ::zarn* c, const std::string& text,
                             const std::optional<std::string>& expected) {
  check_capacities(
      r, [&] { return "try_canonical_form(" + shown(text) + ") into a buffer"; }, expected, false,
      [&](char* b, std::size_t n, std::size_t& length) { return z.try_canonical_form(text, b, n, length); });
  check_capacities(
      r, [&] { return "zarn_canonical_form(" + shown(text) + ")"; }, expected, false,
      [&](char* b, std::size_t n, std::size_t& length) {
        return zarn_canonical_form(c, text.data(), text.size(), b, n, &length);
      });
  // This form sees the text only up to its first NUL. A text with a NUL inside would be
  // canonicalised as its prefix, and the expected result, taken from the whole text, would not
  // apply.
  check_capacities(
      r, [&] { return "zarn_canonical_form_cstr(" + shown(text) + ")"; }, expected, true,
      [&](char* b, std::size_t n, std::size_t&) { return zarn_canonical_form_cstr(c, text.c_str(), b, n); });
}

// Takes the class's answers as the reference, compares the C interface with them, then splits on
// acceptance: a refused text must yield nothing anywhere, an accepted one must survive the trip
// through its value and its canonical form. The text must hold no NUL, because the _cstr forms
// would see less of it than the others.
void check_text(report& r, const zarn& z, const ::zarn* c, const std::string& text) {
  const auto t = [&] { return shown(text); };
  const bool accepted = z.accepts(text);
  const std::uint64_t value = z.encode(text);
  const std::optional<std::string> canonical = z.canonical_form(text);
  r.expect(zarn_accepts(c, text.data(), text.size()) == accepted, [&] { return "zarn_accepts disagrees on " + t(); });
  r.expect(zarn_accepts_cstr(c, text.c_str()) == accepted, [&] { return "zarn_accepts_cstr disagrees on " + t(); });
  r.expect(zarn_encode(c, text.data(), text.size()) == value, [&] { return "zarn_encode disagrees on " + t(); });
  r.expect(zarn_encode_cstr(c, text.c_str()) == value, [&] { return "zarn_encode_cstr disagrees on " + t(); });
  // A marker that shows whether a failing call leaves the caller's string alone, which the refused
  // branch requires.
  std::string out = "unchanged";
  const bool formed = z.try_canonical_form(text, out);
  if (!accepted) {
    // Zero is kept for refused texts, so encode alone tells whether a text is accepted.
    // check_comparisons relies on this.
    r.expect(value == 0, [&] { return "refused text " + t() + " encodes to " + std::to_string(value); });
    r.expect(!canonical, [&] { return "refused text " + t() + " has a canonical form " + shown(*canonical); });
    r.expect(!formed && out == "unchanged",
             [&] { return "try_canonical_form of refused text " + t() + " gave " + shown(out); });
    check_canonical_buffers(r, z, c, text, std::nullopt);
    return;
  }
  // The checks below dereference the canonical form, so they cannot run without it.
  if (!r.expect(canonical.has_value(), [&] { return "accepted text " + t() + " has no canonical form"; })) return;
  const std::string& form = *canonical;
  const auto f = [&] { return shown(form); };
  r.expect(formed && out == form,
           [&] { return "try_canonical_form of " + t() + " gave " + shown(out) + ", not " + f(); });
  r.expect(value >= 1 && value <= z.max_encoded_value(),
           [&] { return "accepted text " + t() + " encodes to " + std::to_string(value); });
  r.expect(form.size() <= z.max_length(), [&] { return "canonical form " + f() + " is longer than max_length"; });
  r.expect(z.accepts(form), [&] { return "canonical form " + f() + " of " + t() + " is refused"; });
  // Canonicalising twice must change nothing more; otherwise two texts with the same value could
  // end in different forms.
  r.expect(z.canonical_form(form) == form,
           [&] { return "canonical form " + f() + " of " + t() + " is not a fixed point"; });
  // Several accepted texts may share one value, so the text and its canonical form must encode
  // alike even where they differ.
  r.expect(z.encode(form) == value,
           [&] { return "encode(" + t() + ") differs from encode of its canonical form " + f(); });
  std::string decoded = "unchanged";
  // Decoding cannot know which variant was encoded, so the canonical form is expected here and not
  // the original text.
  r.expect(z.try_decode(value, decoded) && decoded == form,
           [&] { return "decode(encode(" + t() + ")) gave " + shown(decoded) + ", not the canonical form " + f(); });
  check_canonical_buffers(r, z, c, text, form);
}

// Goes the opposite way from check_text, from a value to its text and back. The values 1 to the
// maximum must decode; 0 and anything above the maximum must fail in all forms and leave the
// output alone.
void check_value(report& r, const zarn& z, const ::zarn* c, std::uint64_t value) {
  const auto v = [value] { return std::to_string(value); };
  const std::uint64_t max = z.max_encoded_value();
  const bool in_range = value >= 1 && value <= max;
  std::string out = "unchanged";
  const bool decoded = z.try_decode(value, out);
  // Both branches below assume that decoding succeeded exactly for values in range, so a mismatch
  // ends the check.
  if (!r.expect(decoded == in_range,
                [&] { return "try_decode(" + v() + ") of 1.." + std::to_string(max) + " gave " + shown(out); }))
    return;
  if (!in_range) {
    r.expect(out == "unchanged", [&] { return "failed try_decode(" + v() + ") changed its output"; });
    try {
      z.decode(value);
      // Reached only when decode returns normally, since a throw jumps past it. An exception of
      // another type is not caught here and leaves the function.
      r.expect(false, [&] { return "decode(" + v() + ") did not throw"; });
    } catch (const std::out_of_range& e) {
      const std::string message = "This zarn encodes the values 1 to " + std::to_string(max) + ".";
      // The right side is a std::string, so this compares characters and not addresses. The
      // wording is part of what is checked, including the maximum.
      r.expect(e.what() == message, [&] { return "decode(" + v() + ") threw '" + e.what() + "'"; });
    }
    check_decode_buffers(r, z, c, value, std::nullopt);
    return;
  }
  const auto t = [&] { return shown(out); };
  r.expect(out.size() <= z.max_length(), [&] { return "decode(" + v() + ") = " + t() + " is longer than max_length"; });
  // Must give back the very number, so two values in range cannot share a text.
  r.expect(z.encode(out) == value, [&] { return "encode(decode(" + v() + ")) = " + std::to_string(z.encode(out)); });
  r.expect(z.accepts(out), [&] { return "decode(" + v() + ") = " + t() + " is refused"; });
  r.expect(z.canonical_form(out) == out, [&] { return "decode(" + v() + ") = " + t() + " is not canonical"; });
  // The throwing form is checked against the text that try_decode produced, which the buffer forms
  // must then match as well.
  r.expect(z.decode(value) == out, [&] { return "decode(" + v() + ") differs from try_decode"; });
  check_decode_buffers(r, z, c, value, out);
}

bool is_ascii_identifier(const std::string& name) {
  const auto letter = [](char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '_'; };
  // For an empty name, name[0] is the NUL and the answer is false. check_emission does not ask
  // about an empty name, as it expects emit to take one. "_a1" passes, while "1a" fails here
  // because a digit may not come first.
  if (!letter(name[0])) return false;
  for (char ch : name)
    if (!letter(ch) && !(ch >= '0' && ch <= '9')) return false;
  return true;
}

// The largest value that a type code from 0 to 7 can hold. Each pair of codes doubles the width,
// with the signed type on the even code: 0 gives 127, 1 gives 255, 2 gives 32767 and 7 gives the
// full 64 bits. Callers must rule out other codes first, since a large one would shift too far.
std::uint64_t value_type_capacity(int value_type) {
  const int bits = 8 << (value_type / 2);
  // Shifting a 64-bit one by 64 is undefined, so the widest type is handled apart.
  const std::uint64_t unsigned_max = bits == 64 ? UINT64_MAX : (std::uint64_t{1} << bits) - 1;
  return value_type % 2 == 1 ? unsigned_max : unsigned_max >> 1;
}

// Reads up to eight bytes with the first as the lowest: "AB" is 0x41 + 0x42 * 256 = 16961. An
// empty text gives 0, and bytes after the eighth do not count. The cast to unsigned char keeps a
// byte above 0x7F from spreading its sign over the higher bits.
std::uint64_t value_of(std::string_view text) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < text.size() && i < 8; ++i)
    v |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[i])) << (8 * i);
  return v;
}

using c_handle = std::unique_ptr<::zarn, void (*)(::zarn*)>;

c_handle c_parse(std::string_view pattern, ::zarn_error** error) {
  // The size is passed because a string_view need not end in a NUL. The handle takes ownership and
  // is null when the pattern is refused; a reported error stays with the caller to free.
  return c_handle(zarn_parse(pattern.data(), pattern.size(), error), zarn_free);
}

// A compiled pattern, seen through both interfaces.
void check_compiled(report& r, const zarn& z, const ::zarn* c, std::string_view pattern) {
  r.expect(z.pattern() == pattern, [&] { return std::string("pattern() differs from the pattern compiled"); });
  r.expect(std::string_view(zarn_pattern(c)) == pattern,
           [&] { return std::string("zarn_pattern differs from the pattern compiled"); });
  // check_operations takes remainders by this maximum. A maximum of 0 breaks the report here, and
  // the loop that divides is then not entered.
  r.expect(z.max_encoded_value() >= 1, [&] { return std::string("a compiled pattern encodes no value"); });
  r.expect(zarn_max_encoded_value(c) == z.max_encoded_value(),
           [&] { return std::string("zarn_max_encoded_value disagrees"); });
  r.expect(zarn_max_length(c) == z.max_length(), [&] { return std::string("zarn_max_length disagrees"); });
}

// Code generation with arguments taken from the input: it succeeds, or it
// refuses with the documented message for the first bad argument, and the
// C interface gives the same text or NULL.
void check_emission(report& r, const zarn& z, const ::zarn* c, std::string_view arguments) {
  // Reads 0 past the end, so short or empty arguments still give a complete set of choices.
  const auto byte = [&](std::size_t i) { return i < arguments.size() ? static_cast<unsigned char>(arguments[i]) : 0; };
  // Mostly valid codes, so that most inputs reach the generators.
  const int language = byte(0) < 0xF0 ? byte(0) % 4 : byte(0);
  // 43 becomes type 43 % 8 = 3, while 245 stays 245 and must be refused. The language byte works
  // the same way with four codes.
  const int value_type = byte(1) < 0xF0 ? byte(1) % 8 : byte(1);
  // Up to the first NUL, which ends the name the C interface sees.
  std::string name(arguments.substr(std::min<std::size_t>(2, arguments.size()), 12));
  name = name.substr(0, name.find('\0'));
  const char* margins[] = {"", "  ", "\t"};
  // This byte and the next are also the first two of the name, so the choices move together: the
  // name "ab" gives 97 % 3 = 1, two spaces, and 98 is even, so a plain line feed.
  const char* margin = margins[byte(2) % 3];
  const char* newline = byte(3) % 2 == 0 ? "\n" : "\r\n";

  std::string expected;  // the refusal expected, empty for none
  std::string message;
  if (language > 3) {
    // The order of these branches is the order in which emit must notice bad arguments: with
    // several at once, the first one here names the message. The capacity test comes last because
    // value_type_capacity needs a valid type code. With type 0, which holds 127, a maximum of 200
    // must be refused.
    expected = "The language is not an output language.";
  } else if (!name.empty() && !is_ascii_identifier(name)) {
    // Just the start of the message; the comparison below looks at no more than the length of the
    // expected text.
    expected = "'" + name + "' is not an ASCII identifier: ";
  } else if (value_type > 7) {
    expected = "The value type is not one of the zarn value types.";
  } else if (z.max_encoded_value() > value_type_capacity(value_type)) {
    expected = "This zarn encodes " + std::to_string(z.max_encoded_value()) +
               " values, which does not fit the value type.";
  }
  std::string text;
  bool refused = false;
  try {
    text = z.emit(static_cast<output_language>(language), name, static_cast<zarn_value_type>(value_type), margin,
                  newline, "\t");
  } catch (const std::invalid_argument& e) {
    refused = true;
    message = e.what();
  } catch (const std::exception& e) {
    // An exception of another kind counts as a failure, and there is then no result to hold the C
    // interface against.
    r.expect(false, [&] { return std::string("emit threw an undocumented exception: ") + e.what(); });
    return;
  }
  r.expect(refused == !expected.empty(),
           [&] { return "emit of " + shown(name) + (refused ? " refused: " + message : " was not refused"); });
  // When no refusal is expected, both strings should be empty and comparing zero characters
  // succeeds.
  r.expect(message.compare(0, expected.size(), expected) == 0,
           [&] { return "emit refused with " + shown(message) + " instead of " + shown(expected); });
  // C# closes with the line that restores nullable annotations, the others
  // with a closing brace.
  const std::string last_line = std::string(language == 0 ? "#endif" : "}") + newline;
  if (!refused)
    r.expect(text.size() > last_line.size() &&
                 text.compare(text.size() - last_line.size(), std::string::npos, last_line) == 0,
             [&] { return std::string("generated code does not end with its closing line"); });
  std::size_t length = length_sentinel;
  // The null near the end takes the place of the tab given to emit, so the texts agree only if
  // null means the same as a tab there.
  char* c_text = zarn_emit(c, language, name.c_str(), value_type, margin, newline, nullptr, &length);
  const std::unique_ptr<char, void (*)(char*)> owner(c_text, zarn_string_free);
  r.expect((c_text == nullptr) == refused, [&] { return std::string("zarn_emit and emit disagree on refusing"); });
  // A refusal must store 0 over the preset length. On success the view is built with the reported
  // length, so a wrong length shows up as a different text.
  r.expect(c_text == nullptr ? length == 0 : std::string_view(c_text, length) == text,
           [&] { return std::string("zarn_emit's text differs from emit's"); });
}

// A pattern compiled through both interfaces.
struct compiled_pattern {
  std::optional<zarn> z;
  // The deleter is a plain function pointer, so it has to be named even for a handle that holds
  // nothing.
  c_handle c{nullptr, zarn_free};

  // The empty state, for the local that stays unused when a seed is chosen.
  compiled_pattern() = default;
  explicit compiled_pattern(std::string_view pattern) : z(zarn::try_parse(pattern)) {
    // The handle stays null for a refused pattern. A filled z with a null handle means that the
    // two interfaces disagree, which check_operations reports.
    if (z) c = c_parse(pattern, nullptr);
  }
};

// Comparisons: a pattern against itself, and against an edit of it chosen
// by `edit` (another pattern, usually related), both ways round. Kept to a
// small budget so that inputs stay quick; an undecided encoding is allowed.
constexpr int comparison_budget = 2000;

// What holds from one side as a subset holds from the other as a superset. Other relationships are
// taken to read the same both ways.
set_relationship swapped(set_relationship rel) {
  if (rel == set_relationship::subset_of) return set_relationship::superset_of;
  if (rel == set_relationship::superset_of) return set_relationship::subset_of;
  return rel;
}

// The edit modulo 6 picks the kind of change, and its higher bits pick the place. With edit 98 and
// the pattern abcde, 98 % 6 = 2 removes a byte at 12 % 5 = 2, giving abde. The result need not be
// a valid pattern; the caller drops one that does not parse.
std::string edited_pattern(std::string_view pattern, std::uint64_t edit, std::string_view text) {
  const std::string p(pattern);
  // An empty pattern has no position, and the remainder by its size would divide by zero.
  const std::size_t at = p.empty() ? 0 : static_cast<std::size_t>((edit >> 3) % p.size());
  switch (edit % 6) {
    case 0:
      // The parentheses make the question mark follow the whole pattern and not just its last
      // element.
      return "(" + p + ")?";
    case 1: {
      std::string literal;
      for (const char ch : text.substr(0, 8)) {
        // strchr also finds the NUL that ends its list, so the second test keeps a NUL from being
        // escaped. The text a+b becomes a\+b, which stands for those characters themselves.
        if (std::strchr("!#$()*+,-.?[\\]^{|}", ch) != nullptr && ch != '\0') literal += '\\';
        literal += ch;
      }
      // An empty text is written as (), so that something stands after the bar.
      return p + "|" + (literal.empty() ? "()" : literal);
    }
    case 2:
      // For an empty pattern at + 1 is past the end, where substr would throw; the minimum turns
      // that into an empty tail.
      return p.substr(0, at) + p.substr(std::min(p.size(), at + 1));
    case 3: {
      std::string q = p;
      // The character goes in unescaped, so it may act as an operator and change the pattern's
      // structure.
      if (!q.empty()) q[at] = text.empty() ? 'a' : text[0];
      return q;
    }
    case 4: {
      // x!! and x!? swapped, so that accepted texts stay and values move.
      std::string q = p;
      // The search begins at the chosen place and does not wrap round. If no mark is found there,
      // or another character follows it, the pattern comes back unchanged and is compared with its
      // equal.
      const std::size_t mark = q.find('!', at);
      if (mark != std::string::npos && mark + 1 < q.size() && (q[mark + 1] == '!' || q[mark + 1] == '?'))
        q[mark + 1] = q[mark + 1] == '!' ? '?' : '!';
      return q;
    }
    default:
      // Taken for a remainder of 5. Each copy has its own parentheses, so a bar inside the pattern
      // stays within its side.
      return "(" + p + ")|(" + p + ")";
  }
}

// `with_itself` is false for a seed pattern already compared with itself:
// the answer cannot change, and the edits are where inputs differ.
void check_comparisons(report& r, const zarn& z, const ::zarn* c, std::string_view pattern, std::uint64_t edit,
                       const std::vector<std::string>& texts, bool with_itself) {
  zarn_comparison self;
  // An undecided comparison is not a failure; the relationships are judged only when the call
  // reports success.
  if (with_itself && zarn::try_compare(z, z, self, comparison_budget)) {
    r.expect(self.accepted_text == set_relationship::equal && self.encoding == set_relationship::equal &&
                 self.canonical_forms == set_relationship::equal,
             [&] { return std::string("a pattern is not equal to itself"); });
    // Starts from values other than the expected 1, so a field that the call leaves unset fails
    // the check.
    zarn_comparison_result from_c{9, 9, 9};
    r.expect(zarn_compare_within(c, c, &from_c, comparison_budget) && from_c.accepted_text == 1 &&
                 from_c.encoding == 1 && from_c.canonical_forms == 1,
             [&] { return std::string("zarn_compare of a pattern with itself disagrees"); });
  }
  // Zero stands for no divergence, as decodable values start at 1. This runs even when the
  // comparison above is skipped.
  r.expect(zarn::first_divergent_value(z, z) == 0 && zarn_first_divergent_value(c, c) == 0,
           [&] { return std::string("a pattern diverges from itself"); });

  const std::string other_pattern = edited_pattern(pattern, edit, texts.empty() ? std::string() : texts.front());
  const std::optional<zarn> other = zarn::try_parse(other_pattern);
  // Many edits make a pattern that does not parse, which is an ordinary outcome and no broken
  // invariant.
  if (!other || r.broken()) return;
  const auto against = [&] { return " against " + shown(other_pattern); };
  zarn_comparison there;
  zarn_comparison back;
  const bool decided = zarn::try_compare(z, *other, there, comparison_budget);
  const bool decided_back = zarn::try_compare(*other, z, back, comparison_budget);
  // Needs both directions decided, since the budget may suffice for one and not the other. If one
  // way reports a subset, the other must report a superset.
  if (decided && decided_back)
    r.expect(back.accepted_text == swapped(there.accepted_text) && back.encoding == swapped(there.encoding) &&
                 back.canonical_forms == swapped(there.canonical_forms),
             [&] { return "swapping the sides does not swap the relationships" + against(); });
  const std::uint64_t v = zarn::first_divergent_value(z, *other);
  r.expect(zarn::first_divergent_value(*other, z) == v,
           [&] { return "the first divergent value depends on the order" + against(); });
  // The last value both can decode. decode throws beyond a pattern's own maximum, so the checks
  // below stay within this bound.
  const std::uint64_t shared = std::min(z.max_encoded_value(), other->max_encoded_value());
  if (v == 0) {
    // Decoding all the shared values could take far too long, so the first and the last stand for
    // the rest.
    r.expect(z.decode(1) == other->decode(1) && z.decode(shared) == other->decode(shared),
             [&] { return "no divergent value, yet the two decode differently" + against(); });
  } else if (r.expect(v <= shared, [&] { return "the first divergent value is beyond a maximum" + against(); })) {
    r.expect(z.decode(v) != other->decode(v),
             [&] { return "the two decode the first divergent value alike" + against(); });
    // If the first divergent value is 5, value 4 must still decode alike. For 1 there is no value
    // before it, and decode(0) would throw.
    r.expect(v == 1 || z.decode(v - 1) == other->decode(v - 1),
             [&] { return "the two decode differently before the first divergent value" + against(); });
  }
  if (!decided) return;
  // Every text tried must bear out the relationships.
  const bool left_within = there.accepted_text == set_relationship::equal ||
                           there.accepted_text == set_relationship::subset_of;
  // An equal relationship sets both flags, so acceptance must then agree in both directions; a
  // subset or a superset binds one side.
  const bool right_within = there.accepted_text == set_relationship::equal ||
                            there.accepted_text == set_relationship::superset_of;
  // All three say that a text accepted by both patterns has the same value in both, even if one
  // accepts more texts.
  const bool values_kept = there.encoding == set_relationship::equal || there.encoding == set_relationship::subset_of ||
                           there.encoding == set_relationship::superset_of;
  for (const std::string& text : texts) {
    const std::uint64_t here = z.encode(text);
    const std::uint64_t there_value = other->encode(text);
    // When the left side is reported as a subset, a text with value 3 here and 0 there is a
    // counterexample, while 0 here and 3 there is allowed.
    r.expect(!(left_within && here != 0 && there_value == 0) && !(right_within && there_value != 0 && here == 0),
             [&] { return "the accepted texts do not relate as reported on " + shown(text) + against(); });
    // Judges just the texts both accept: the values 3 and 5 for one text contradict the report,
    // while a 0 on either side says nothing.
    r.expect(!(values_kept && here != 0 && there_value != 0 && here != there_value),
             [&] { return "encodings reported related give " + shown(text) + " two values" + against(); });
  }
}

// The seed patterns are compiled once: most inputs use one of them.
const std::vector<compiled_pattern>& seed_compilations() {
  // Built on first use and kept for the life of the program, so references into it stay valid. The
  // order follows operation_seed_patterns, and a refused seed keeps its place with an empty z, so
  // one index serves both lists.
  static const std::vector<compiled_pattern> compiled = [] {
    std::vector<compiled_pattern> all;
    for (const std::string_view pattern : operation_seed_patterns()) all.emplace_back(pattern);
    return all;
  }();
  return compiled;
}

}  // namespace

const std::vector<std::string_view>& operation_seed_patterns() {
  // A selector byte is reduced by the size of this list, so adding, removing or reordering
  // patterns changes which one an existing input picks. The views do not own their text, which
  // must outlive the list; the literals below do.
  static const std::vector<std::string_view> patterns = [] {
    std::vector<std::string_view> p;
    for (const standard_entry& e : zarn::all_standard_zarns()) p.push_back(e.pattern);
    p.insert(p.end(), {
                          "\\C[a-c]{1,3}\\s?!()\\9",
                          "\\c\\X{2} (\\s|\\-|/)?!\\- #[0?0?1-250]",
                          "(x|y)!x \\A{0,2} [ab]!a \\9",
                          "#[00!1-120] (\\sKG)!?",
                          "a(b|[bc]!b)?d",
                          "()",
                      });
    return p;
  }();
  return patterns;
}

std::string check_parse(std::string_view input) {
  report r;
  // The markers show whether a successful parse leaves the record alone, and they fail the code
  // and range checks if a refusal does not fill it in.
  zarn_error error{"unset", "unset", length_sentinel, length_sentinel};
  const std::optional<zarn> compiled = zarn::try_parse(input, &error);
  ::zarn_error* c_error = nullptr;
  const c_handle c = c_parse(input, &c_error);
  // Frees the C error on all the return paths below; the deleter is not called for a null pointer.
  const std::unique_ptr<::zarn_error, void (*)(::zarn_error*)> c_error_owner(c_error, zarn_error_free);
  if (!r.expect(compiled.has_value() == (c != nullptr),
                [&] { return std::string("zarn_parse and try_parse disagree"); }))
    return r.take();

  if (compiled) {
    r.expect(error.code == "unset" && error.offset == length_sentinel,
             [&] { return std::string("a successful try_parse touched its record"); });
    r.expect(c_error == nullptr, [&] { return std::string("a successful zarn_parse reported an error"); });
    check_compiled(r, *compiled, c.get(), input);
    // The two ends of the range. A pattern with a single value has its value 1 checked twice.
    for (const std::uint64_t value : {std::uint64_t{1}, compiled->max_encoded_value()}) {
      std::string text;
      // Without a decoded text the two checks after it would judge an empty string.
      if (!r.expect(compiled->try_decode(value, text),
                    [&] { return std::string("decode(") + std::to_string(value) + ") failed"; }))
        break;
      r.expect(compiled->encode(text) == value,
               [&] { return std::string("encode(decode(") + std::to_string(value) + ")) differs"; });
      r.expect(compiled->canonical_form(text) == text,
               [&] { return std::string("decode(") + std::to_string(value) + ") is not canonical"; });
    }
    return r.take();
  }

  // With the length fixed and the last three characters known to be digits, comparing as text
  // gives the same order as comparing numbers. ZARN1003 passes, ZARN1064 is too high, and ZARN10x3
  // fails on its letter.
  const bool known_code = error.code.size() == 8 && error.code.compare(0, 5, "ZARN1") == 0 &&
                          error.code.find_first_not_of("0123456789", 5) == std::string::npos &&
                          error.code >= "ZARN1001" && error.code <= "ZARN1063";
  r.expect(known_code, [&] { return std::string("unknown diagnostic code '") + error.code + "'"; });
  r.expect(!error.message.empty(), [&] { return error.code + " has an empty message"; });
  // The placeholder must have been replaced by a real number before the message reaches a caller.
  r.expect(error.message.find("{limit}") == std::string::npos, [&] { return error.code + " left its limit unfilled"; });
  // The diagnostics that name the character found at a position keep their
  // length of 1 when that position is the end of the pattern.
  const bool names_character =
      error.code == "ZARN1003" || error.code == "ZARN1005" || error.code == "ZARN1017" || error.code == "ZARN1019";
  // Testing the offset first keeps the subtraction from wrapping, and subtracting avoids a sum
  // that could overflow. In a pattern of 10 bytes, offset 7 with length 3 fits and length 4 does
  // not.
  const bool inside = error.offset <= input.size() && error.length <= input.size() - error.offset;
  // In the same pattern, offset 10 with length 1 runs past the end and is allowed for these four
  // codes alone.
  const bool at_end = names_character && error.offset == input.size() && error.length == 1;
  r.expect(inside || at_end, [&] {
    return error.code + " covers " + std::to_string(error.offset) + "+" + std::to_string(error.length) +
           " of a pattern of " + std::to_string(input.size()) + " bytes";
  });
  if (r.expect(c_error != nullptr, [&] { return std::string("zarn_parse reported no error"); })) {
    r.expect(zarn_error_code(c_error) == error.code && zarn_error_message(c_error) == error.message &&
                 zarn_error_offset(c_error) == error.offset && zarn_error_length(c_error) == error.length,
             [&] { return std::string("zarn_parse reported a different diagnostic"); });
  }
  return r.take();
}

std::string check_operations(std::string_view input) {
  // Without a first byte there is nothing to select a pattern by, and the input passes.
  if (input.empty()) return {};
  report r;
  // The first byte decides how the rest is read. Below 0x80 it picks a seed and all that follows
  // is texts separated by NULs; from 0x80 up, the pattern itself comes first, ended by a NUL, and
  // then the texts.
  const auto selector = static_cast<unsigned char>(input[0]);
  std::string_view rest = input.substr(1);
  std::string_view pattern;
  const bool seeded = selector < 0x80;
  if (seeded) {
    const auto& seeds = operation_seed_patterns();
    pattern = seeds[selector % seeds.size()];
  } else {
    const std::size_t end = rest.find('\0');
    pattern = rest.substr(0, end);
    // A pattern with no NUL after it leaves nothing for texts, and the loop below then tries a
    // single empty text.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  const compiled_pattern* compiled = nullptr;
  // Declared outside the branch because compiled may point to it until the function returns.
  compiled_pattern fresh;
  if (seeded) {
    compiled = &seed_compilations()[selector % operation_seed_patterns().size()];
    // A seed must parse, so its refusal is reported; a refused pattern from the input, below, just
    // ends the run without a message.
    if (!r.expect(compiled->z.has_value(),
                  [&] { return std::string("the seed pattern ") + shown(pattern) + " is refused"; }))
      return r.take();
  } else {
    fresh = compiled_pattern(pattern);
    if (!fresh.z) return {};
    compiled = &fresh;
  }
  const ::zarn* c = compiled->c.get();
  if (!r.expect(c != nullptr, [&] { return std::string("zarn_parse refuses a pattern that try_parse compiles"); }))
    return r.take();
  const zarn& z = *compiled->z;
  check_compiled(r, z, c, pattern);
  // Emission costs more than the other checks, so it runs for fresh
  // patterns, which are small, and for one seed input in eight.
  if (!seeded || selector % 8 == 0) check_emission(r, z, c, rest.substr(0, 8));

  const std::uint64_t max = z.max_encoded_value();
  std::vector<std::uint64_t> values = {0, 1, max};
  // At the top of the range, adding one would wrap to 0, which is already in the list.
  if (max < UINT64_MAX) values.push_back(max + 1);
  std::size_t texts = 0;
  std::vector<std::string> tried;
  while (texts < max_texts && !r.broken()) {
    const std::size_t end = rest.find('\0');
    const std::string text(rest.substr(0, end));
    tried.push_back(text);
    check_text(r, z, c, text);
    const std::uint64_t v = value_of(text);
    // The raw value is often out of range and tests refusal; the last of the three always falls
    // within 1 to max. For the text "a" and a maximum of 10, these are 97, 7 and 8.
    values.insert(values.end(), {v, v % max, v % max + 1});
    ++texts;
    // The last text has no NUL after it. An input that ends in a NUL therefore has one more text,
    // an empty one.
    if (end == std::string_view::npos) break;
    rest = rest.substr(end + 1);
  }
  for (const std::uint64_t v : values) {
    if (r.broken()) break;
    check_value(r, z, c, v);
  }
  // Comparisons cost several compilations and exploring a product of two
  // maps, most of an input's time, so they run for one input in four,
  // chosen by its length so that mutations move inputs in and out.
  if (input.size() % 4 != 0) return r.take();
  bool with_itself = true;
  if (seeded) {
    // Kept between calls, with one flag for each seed, so a later input with the same seed goes
    // straight to the edited pattern.
    static std::vector<bool> compared_with_itself(operation_seed_patterns().size());
    // The flag is read before the next line sets it, or the first input for a seed would skip the
    // comparison as well.
    with_itself = !compared_with_itself[selector % compared_with_itself.size()];
    compared_with_itself[selector % compared_with_itself.size()] = true;
  }
  if (!r.broken())
    check_comparisons(r, z, c, pattern, tried.empty() ? 0 : value_of(tried.front()), tried, with_itself);
  return r.take();
}

// An empty result means that the input passed. An unknown target gives a message just as a broken
// invariant does, so a mistyped name cannot look like a success.
std::string check_fuzz_input(std::string_view target, std::string_view input) {
  if (target == "parse") return check_parse(input);
  if (target == "operations") return check_operations(input);
  return "no fuzz target is named '" + std::string(target) + "'";
}

}  // namespace velto::detail
