// parse_checks: every input of the parse fuzzer is a pattern. Either it
// compiles, through the class and the C interface alike, and its first and
// last values round-trip; or both refuse it with the same single diagnostic,
// whose code is known, whose message is filled and whose range lies inside
// the pattern.
#include "parse_checks.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "fuzz_checks.hpp"

namespace velto::detail {
namespace fuzz {

void check_compiled(report& r, const zarn& z, const ::zarn* c, std::string_view pattern) {
  r.expect(z.pattern() == pattern, [&] { return std::string("pattern() differs from the pattern compiled"); });
  r.expect(std::string_view(zarn_pattern(c)) == pattern,
           [&] { return std::string("zarn_pattern differs from the pattern compiled"); });
  r.expect(z.max_encoded_value() >= 1, [&] { return std::string("a compiled pattern encodes no value"); });
  r.expect(zarn_max_encoded_value(c) == z.max_encoded_value(),
           [&] { return std::string("zarn_max_encoded_value disagrees"); });
  r.expect(zarn_max_length(c) == z.max_length(), [&] { return std::string("zarn_max_length disagrees"); });
}

}  // namespace fuzz

std::string check_parse(std::string_view input) {
  using namespace fuzz;
  report r;
  zarn_error error{"unset", "unset", length_sentinel, length_sentinel};
  const std::optional<zarn> compiled = zarn::try_parse(input, &error);
  ::zarn_error* c_error = nullptr;
  const c_handle c = c_parse(input, &c_error);
  const std::unique_ptr<::zarn_error, void (*)(::zarn_error*)> c_error_owner(c_error, zarn_error_free);
  if (!r.expect(compiled.has_value() == (c != nullptr),
                [&] { return std::string("zarn_parse and try_parse disagree"); }))
    return r.take();

  if (compiled) {
    r.expect(error.code == "unset" && error.offset == length_sentinel,
             [&] { return std::string("a successful try_parse touched its record"); });
    r.expect(c_error == nullptr, [&] { return std::string("a successful zarn_parse reported an error"); });
    check_compiled(r, *compiled, c.get(), input);
    for (const std::uint64_t value : {std::uint64_t{1}, compiled->max_encoded_value()}) {
      std::string text;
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

  const bool known_code = error.code.size() == 8 && error.code.compare(0, 5, "ZARN1") == 0 &&
                          error.code.find_first_not_of("0123456789", 5) == std::string::npos &&
                          error.code >= "ZARN1001" && error.code <= "ZARN1063";
  r.expect(known_code, [&] { return std::string("unknown diagnostic code '") + error.code + "'"; });
  r.expect(!error.message.empty(), [&] { return error.code + " has an empty message"; });
  r.expect(error.message.find("{limit}") == std::string::npos, [&] { return error.code + " left its limit unfilled"; });
  // The diagnostics that name the character found at a position keep their
  // length of 1 when that position is the end of the pattern.
  const bool names_character =
      error.code == "ZARN1003" || error.code == "ZARN1005" || error.code == "ZARN1017" || error.code == "ZARN1019";
  const bool inside = error.offset <= input.size() && error.length <= input.size() - error.offset;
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

}  // namespace velto::detail
