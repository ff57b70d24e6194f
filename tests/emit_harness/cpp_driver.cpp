// Checks generated C++ against the library's answers.
//
// Compiled together with cpp_cases.hpp, which the harness generator writes:
// every case's generated source and a table of wrappers. For each case the
// driver reads data/<case>.txt and compares every answer of the generated
// functions (throwing, optional and try_ forms, buffer-size failures
// included) with the library's. Prints each mismatch (the first hundred)
// and one summary line; the exit status is 1 when anything differs.
//
//   cpp_driver DATA_DIRECTORY LABEL
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <iterator>

// One row of harness_cases, initialised by position, so the members must keep the order the
// generator writes. The maximum, longest length and pattern are plain values here, while the
// operations are pointers to wrappers over std::uint64_t.
struct harness_case {
  const char* id;
  bool (*accepts)(std::string_view);
  std::uint64_t (*encode)(std::string_view);
  std::string (*decode)(std::uint64_t);
  bool (*try_decode)(std::uint64_t, std::string&);
  bool (*try_decode_into)(std::uint64_t, char*, std::size_t, std::size_t&);
  std::optional<std::string> (*canonical_form)(std::string_view);
  bool (*try_canonical_form)(std::string_view, std::string&);
  bool (*try_canonical_form_into)(std::string_view, char*, std::size_t, std::size_t&);
  std::uint64_t max;
  int max_length;
  std::string_view pattern;
};

#include "cpp_cases.hpp"

namespace {

// Capacity of the buffers given to the _into wrappers; untouched scans exactly this many bytes.
constexpr std::size_t room = 4200;

unsigned long long checked = 0;
unsigned long long mismatches = 0;
std::string current_case;
// A copy of the line without its newline, which check adds when printing.
std::string current_line;

void check(bool ok, const char* what) {
  ++checked;
  if (ok) return;
  if (++mismatches <= 100) std::cout << current_case << ": " << what << ": " << current_line << "\n";
}

// "x<hex>" as its text; nullopt for "-".
std::optional<std::string> unhex(const std::string& field) {
  if (field.empty() || field[0] != 'x') return std::nullopt;
  std::string out;
  // Takes only whole pairs, so a single character left at the end is ignored: "x61" followed by a
  // carriage return still gives "a".
  for (std::size_t i = 1; i + 1 < field.size(); i += 2)
    out += static_cast<char>(std::stoi(field.substr(i, 2), nullptr, 16));
  return out;
}

// Field 0 is the line's kind. The result ends before the next space, so callers can compare it
// whole: field 1 of "max 42" is "42".
std::string field(const std::string& line, int index) {
  std::size_t start = 0;
  for (int i = 0; i < index; ++i) start = line.find(' ', start) + 1;
  const std::size_t end = line.find(' ', start);
  return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Meaningful only after the whole buffer has been filled with the same byte.
bool untouched(const char* buffer) {
  for (std::size_t i = 0; i < room; ++i)
    if (buffer[i] != '\x5A') return false;
  return true;
}

void check_text(const harness_case& k, const std::string& line) {
  // The text field must start with 'x', since the optional is dereferenced directly; the empty
  // text is a lone "x".
  const std::string text = *unhex(field(line, 1));
  const bool accepted = field(line, 2) == "1";
  const std::uint64_t value = std::stoull(field(line, 3));
  const std::optional<std::string> form = unhex(field(line, 4));
  check(k.accepts(text) == accepted, "accepts");
  check(k.encode(text) == value, "encode");
  // Optionals compare equal when both are empty or both hold the same text, so this covers
  // refusals too.
  check(k.canonical_form(text) == form, "canonical_form");
  // A failing call must leave the string as it was, which this starting text makes visible.
  std::string out = "untouched";
  const bool ok = k.try_canonical_form(text, out);
  check(ok == form.has_value() && out == (ok ? *form : "untouched"), "try_canonical_form");
  char buffer[room];
  // Starts at a value other than 0 so that a refusal has to reset it.
  std::size_t length = 99;
  const bool into = k.try_canonical_form_into(text, buffer, room, length);
  check(into == form.has_value() && (into ? std::string(buffer, length) == *form : length == 0),
        "try_canonical_form into a buffer");
  // An empty form has no shorter capacity to try: size() - 1 would wrap round.
  if (form && !form->empty()) {
    std::fill(buffer, buffer + room, '\x5A');
    length = 99;
    check(!k.try_canonical_form_into(text, buffer, form->size() - 1, length) && length == 0 && untouched(buffer),
          "try_canonical_form into too short a buffer");
  }
}

void check_value(const harness_case& k, const std::string& line) {
  const std::string number = field(line, 1);
  // Negative values go through the signed parser and wrap, so -1 becomes 2^64 - 1 until the
  // wrapper casts it to the value type.
  const std::uint64_t value =
      number[0] == '-' ? static_cast<std::uint64_t>(std::stoll(number)) : std::stoull(number);
  const std::optional<std::string> expected = unhex(field(line, 2));
  // Either path makes one check: returning is right only when a text is expected, and throwing
  // only when none is.
  try {
    const std::string text = k.decode(value);
    check(expected && text == *expected, "decode");
  } catch (const std::out_of_range& e) {
    // The message must match exactly, with the case's own maximum in it: for 105 it ends "1 to
    // 105."
    check(!expected && std::string(e.what()) == "This zarn encodes the values 1 to " + std::to_string(k.max) + ".",
          "decode throwing");
  }
  std::string out = "untouched";
  const bool ok = k.try_decode(value, out);
  check(ok == expected.has_value() && out == (ok ? *expected : "untouched"), "try_decode");
  char buffer[room];
  std::size_t length = 99;
  const bool into = k.try_decode_into(value, buffer, room, length);
  check(into == expected.has_value() && (into ? std::string(buffer, length) == *expected : length == 0),
        "try_decode into a buffer");
  // With one byte too few, decoding must write nothing at all and report length 0.
  if (expected && !expected->empty()) {
    std::fill(buffer, buffer + room, '\x5A');
    length = 99;
    check(!k.try_decode_into(value, buffer, expected->size() - 1, length) && length == 0 && untouched(buffer),
          "try_decode into too short a buffer");
  }
}

void check_case(const std::string& directory, const harness_case& k) {
  current_case = k.id;
  current_line = "(no data file)";
  std::ifstream in(directory + "/" + k.id + ".txt", std::ios::binary);
  // A missing file counts as a mismatch. No early return is needed, because getline fails at once
  // on such a stream and the loop does not run.
  check(in.good(), "data file");
  std::string line;
  while (std::getline(in, line)) {
    current_line = line;
    // The whole word is compared, so "max" and "max_length" cannot be confused whatever the order
    // of the branches.
    const std::string kind = field(line, 0);
    if (kind == "text") {
      check_text(k, line);
    } else if (kind == "value") {
      check_value(k, line);
    } else if (kind == "pattern") {
      // An optional without a value never equals a string, so a "-" here would be reported.
      check(unhex(field(line, 1)) == std::string(k.pattern), "pattern");
    } else if (kind == "max") {
      check(k.max == std::stoull(field(line, 1)), "max encoded value");
    } else if (kind == "max_length") {
      check(k.max_length == std::stoi(field(line, 1)), "max length");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: cpp_driver DATA_DIRECTORY LABEL\n";
    return 2;
  }
  for (const auto& k : harness_cases) check_case(argv[1], k);
  std::cout << argv[2] << ": " << std::size(harness_cases) << " cases, " << checked << " answers checked, "
            << mismatches << " mismatches\n";
  // The printed list may stop at 100, but the status depends on the full count.
  return mismatches == 0 ? 0 : 1;
}
