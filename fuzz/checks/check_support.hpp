// check_support: what every fuzz check shares. A report that keeps the first
// broken invariant, texts shown byte for byte in its messages, and the
// checking of a caller's buffer: every result the library writes into one is
// checked for being written exactly as promised or not at all. Buffers are
// allocated at their exact capacity so that the address sanitizer sees any
// write past the end.
#pragma once

#include <velto/zarn.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace velto::detail::fuzz {

// Fills a buffer before a call, so that any byte the call writes shows.
inline constexpr char sentinel = '\xA5';
// Stands in a length before a call, so that a length left unset shows.
inline constexpr std::size_t length_sentinel = 0xC0FFEE;
// Larger than any canonical text, so a refusal cannot be blamed on room.
inline constexpr std::size_t ample = 2100;

// Keeps the first broken invariant. Messages are built only when needed:
// building them for every passing check would cost more than the checks.
class report {
 public:
  template <typename Describe>
  bool expect(bool condition, Describe&& describe) {
    if (!condition && text_.empty()) text_ = describe();
    return condition;
  }
  bool broken() const { return !text_.empty(); }
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

// A text as it can be shown in a message: printable ASCII as it is, other
// bytes as \xHH, between single quotes.
std::string shown(std::string_view text);

using c_handle = std::unique_ptr<::zarn, void (*)(::zarn*)>;

// zarn_parse, with the handle owned.
c_handle c_parse(std::string_view pattern, ::zarn_error** error);

// Writes a producer's result into a buffer of exactly `capacity` bytes.
// `produce(buffer, capacity, length)` reports success; `terminated` forms
// write a NUL after the text and report no length (length stays untouched).
// With `expected` the text must come out whole whenever it fits, otherwise
// the call must fail; a failure leaves every byte and reports length 0.
template <typename Describe, typename Produce>
void check_buffer(report& r, const Describe& what, std::size_t capacity, const std::optional<std::string>& expected,
                  bool terminated, Produce produce) {
  std::unique_ptr<char[]> buffer(new char[capacity]);
  std::memset(buffer.get(), sentinel, capacity);
  std::size_t length = length_sentinel;
  const bool ok = produce(buffer.get(), capacity, length);
  const auto where = [&] { return what() + " with capacity " + std::to_string(capacity); };
  const std::size_t needed = expected ? expected->size() + (terminated ? 1 : 0) : 0;
  const bool should = expected && capacity >= needed;
  if (!r.expect(ok == should, [&] { return where() + (should ? " failed" : " succeeded"); })) return;
  std::size_t untouched_from = 0;
  if (ok) {
    const std::size_t n = expected->size();
    if (!terminated) r.expect(length == n, [&] { return where() + " reported length " + std::to_string(length); });
    r.expect(std::string_view(buffer.get(), n) == *expected,
             [&] { return where() + " wrote " + shown(std::string_view(buffer.get(), n)); });
    if (terminated) r.expect(buffer[n] == '\0', [&] { return where() + " wrote no NUL"; });
    untouched_from = needed;
  } else if (!terminated) {
    r.expect(length == 0, [&] { return where() + " failed with length " + std::to_string(length); });
  }
  for (std::size_t i = untouched_from; i < capacity; ++i)
    if (!r.expect(buffer[i] == sentinel, [&] { return where() + " wrote byte " + std::to_string(i); })) return;
}

// The capacities that matter: for a text, exactly enough, one less and
// none; for a failure, none, one and ample.
template <typename Describe, typename Produce>
void check_capacities(report& r, const Describe& what, const std::optional<std::string>& expected, bool terminated,
                      Produce produce) {
  if (!expected) {
    for (const std::size_t capacity : {std::size_t{0}, std::size_t{1}, ample})
      check_buffer(r, what, capacity, expected, terminated, produce);
    return;
  }
  const std::size_t exact = expected->size() + (terminated ? 1 : 0);
  check_buffer(r, what, exact, expected, terminated, produce);
  if (exact > 0) check_buffer(r, what, exact - 1, expected, terminated, produce);
  if (exact > 1) check_buffer(r, what, 0, expected, terminated, produce);
}

}  // namespace velto::detail::fuzz
