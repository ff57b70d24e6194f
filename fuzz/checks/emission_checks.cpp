// emission_checks: the generators either write a whole program, ending with
// its closing line, or refuse with the message documented for the first bad
// argument; the class and the C interface agree on both, in either layout,
// and the forms without a layout write the switch layout.
#include "emission_checks.hpp"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

namespace velto::detail::fuzz {

namespace {

bool is_ascii_identifier(const std::string& name) {
  const auto letter = [](char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '_'; };
  if (!letter(name[0])) return false;
  for (char ch : name)
    if (!letter(ch) && !(ch >= '0' && ch <= '9')) return false;
  return true;
}

std::uint64_t value_type_capacity(int value_type) {
  const int bits = 8 << (value_type / 2);
  const std::uint64_t unsigned_max = bits == 64 ? UINT64_MAX : (std::uint64_t{1} << bits) - 1;
  return value_type % 2 == 1 ? unsigned_max : unsigned_max >> 1;
}

}  // namespace

void check_emission(report& r, const zarn& z, const ::zarn* c, std::string_view arguments) {
  const auto byte = [&](std::size_t i) { return i < arguments.size() ? static_cast<unsigned char>(arguments[i]) : 0; };
  // Mostly valid codes, so that most inputs reach the generators.
  const int language = byte(0) < 0xF0 ? byte(0) % 4 : byte(0);
  const int value_type = byte(1) < 0xF0 ? byte(1) % 8 : byte(1);
  // Up to the first NUL, which ends the name the C interface sees.
  std::string name(arguments.substr(std::min<std::size_t>(2, arguments.size()), 12));
  name = name.substr(0, name.find('\0'));
  const char* margins[] = {"", "  ", "\t"};
  const char* margin = margins[byte(2) % 3];
  const char* newline = byte(3) % 2 == 0 ? "\n" : "\r\n";
  const int layout = byte(4) < 0xF0 ? byte(4) % 2 : byte(4);

  std::string expected;  // the refusal expected, empty for none
  std::string message;
  if (language > 3) {
    expected = "The language is not an output language.";
  } else if (layout > 1) {
    expected = "The layout is not one of the layouts of generated code.";
  } else if (!name.empty() && !is_ascii_identifier(name)) {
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
                  newline, "\t", static_cast<emit_layout>(layout));
  } catch (const std::invalid_argument& e) {
    refused = true;
    message = e.what();
  } catch (const std::exception& e) {
    r.expect(false, [&] { return std::string("emit threw an undocumented exception: ") + e.what(); });
    return;
  }
  r.expect(refused == !expected.empty(),
           [&] { return "emit of " + shown(name) + (refused ? " refused: " + message : " was not refused"); });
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
  char* c_text = zarn_emit_with_layout(c, language, name.c_str(), value_type, margin, newline, nullptr, layout, &length);
  const std::unique_ptr<char, void (*)(char*)> owner(c_text, zarn_string_free);
  r.expect((c_text == nullptr) == refused,
           [&] { return std::string("zarn_emit_with_layout and emit disagree on refusing"); });
  r.expect(c_text == nullptr ? length == 0 : std::string_view(c_text, length) == text,
           [&] { return std::string("zarn_emit_with_layout's text differs from emit's"); });
  if (layout != 0 || refused) return;
  // The forms that take no layout write the switch layout.
  length = length_sentinel;
  char* plain = zarn_emit(c, language, name.c_str(), value_type, margin, newline, nullptr, &length);
  const std::unique_ptr<char, void (*)(char*)> plain_owner(plain, zarn_string_free);
  r.expect(plain != nullptr && std::string_view(plain, length) == text,
           [&] { return std::string("zarn_emit's text differs from the switch layout's"); });
  r.expect(z.emit(static_cast<output_language>(language), name, static_cast<zarn_value_type>(value_type), margin,
                  newline, "\t") == text,
           [&] { return std::string("emit without a layout differs from the switch layout"); });
}

}  // namespace velto::detail::fuzz
