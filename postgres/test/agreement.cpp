// Writes the native library's answers for the extension's agreement test:
// for every standard pattern and for generated patterns, tab-separated
// files in COPY's text format (one per SQL function family) that
// agreement.sql loads and compares with what the server answers.
//
//   agreement OUT_DIR [GENERATED_PATTERNS]
//
// texts.tsv        pattern, text, accepts, canonical form (\N), value
// values.tsv       pattern, value, decoded text
// checks.tsv       pattern, valid, code, offset, length, max, max length, unifies
// comparisons.tsv  left, right, accepted text, encoding (\N), canonical forms,
//                  first divergent value
#include <velto/zarn.hpp>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "support/pattern_printer.hpp"
#include "support/random_ast.hpp"

namespace {

using velto::zarn;

// A field in COPY's text format.
std::string field(const std::string& text) {
  std::string out;
  for (const char c : text) {
    // COPY ends a column at a tab and a row at a line break, and takes a backslash as the start of
    // an escape. A text holding backslash and N therefore leaves as \\N, which loads as those two
    // characters and not as the null marker \N.
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

// Texts near the accepted ones: canonical texts, and each changed a little.
std::vector<std::string> texts_for(const zarn& pattern, std::uint64_t seed, int samples) {
  // Asked of every pattern, whatever it accepts: the empty text, a lone space, both letter cases,
  // a two-byte UTF-8 character and a text with a space inside.
  std::vector<std::string> texts = {"", " ", "A", "a1", "\xC3\xA9", "SW1A 1AA"};
  velto::zarn_sampler sampler(pattern, seed);
  const std::string noise = "aAbBzZ019 -#!\\";
  for (int i = 0; i < samples; ++i) {
    const std::string text = sampler.next_text();
    texts.push_back(text);
    std::string lower = text, upper = text, spaceless;
    // Only ASCII letters change case, so the result does not depend on the locale and multi-byte
    // characters keep their bytes.
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    for (const char c : text)
      if (c != ' ') spaceless += c;
    texts.push_back(lower);
    texts.push_back(upper);
    texts.push_back(spaceless);
    // An empty text has no last byte to drop, and the remainder by changed.size() would divide by
    // zero.
    if (!text.empty()) {
      texts.push_back(text.substr(0, text.size() - 1));
      std::string changed = text;
      // Position and replacement both move with i: for i = 5 and a four-byte text, byte 1 becomes
      // 'Z'.
      changed[static_cast<std::size_t>(i) % changed.size()] = noise[static_cast<std::size_t>(i) % noise.size()];
      texts.push_back(changed);
      // The space goes in at half the byte length, rounded down: AB123 becomes AB 123.
      texts.push_back(text.substr(0, text.size() / 2) + " " + text.substr(text.size() / 2));
      texts.push_back(text + "\xC3\xA9");
    }
    // noise has 14 characters, so i * 7 falls on index 0 or 7: even samples gain an 'a', odd ones
    // a '1'.
    texts.push_back(text + noise[static_cast<std::size_t>(i * 7) % noise.size()]);
  }
  return texts;
}

// An aggregate that main fills by position, so the streams must stay in this order.
struct writer {
  std::ofstream texts, values, checks, comparisons;

  // Writes one checks row for every source; a refused one stops there and adds nothing to texts or
  // values.
  void pattern(const std::string& source, std::uint64_t seed, int samples) {
    velto::zarn_error error;
    const std::optional<zarn> compiled = zarn::try_parse(source, &error);
    if (!compiled) {
      checks << field(source) << "\tf\t" << error.code << '\t' << error.offset << '\t' << error.length
             << "\t\\N\t\\N\t\\N\n";
      return;
    }
    // Both kinds of row have eight columns: here the three diagnostic columns are null, in a
    // refused row the last three.
    checks << field(source) << "\tt\t\\N\t\\N\t\\N\t" << compiled->max_encoded_value() << '\t'
           << compiled->max_length() << '\t' << (compiled->unifies_text() ? 't' : 'f') << '\n';
    for (const std::string& text : texts_for(*compiled, seed, samples)) {
      // A text without a canonical form gets \N, while encode is asked for every text, accepted or
      // not.
      const std::optional<std::string> canonical = compiled->canonical_form(text);
      texts << field(source) << '\t' << field(text) << '\t' << (compiled->accepts(text) ? 't' : 'f') << '\t'
            << (canonical ? field(*canonical) : "\\N") << '\t' << compiled->encode(text) << '\n';
    }
    const std::uint64_t max = compiled->max_encoded_value();
    // First, last and a middle value: a maximum of 10 gives 1, 10 and 6. A maximum of 1 gives 1
    // three times, so rows can repeat.
    std::vector<std::uint64_t> wanted = {1, max, max / 2 + 1};
    velto::zarn_sampler sampler(*compiled, seed + 1);
    for (int i = 0; i < samples / 4 + 1; ++i) wanted.push_back(sampler.next_value());
    for (const std::uint64_t value : wanted)
      values << field(source) << '\t' << value << '\t' << field(compiled->decode(value)) << '\n';
  }

  // A pair with a refused side writes no row. The encoding comparison works under a budget and may
  // return nothing, which becomes \N.
  void compare(const std::string& left, const std::string& right) {
    const std::optional<zarn> l = zarn::try_parse(left);
    const std::optional<zarn> r = zarn::try_parse(right);
    if (!l || !r) return;
    const std::optional<velto::set_relationship> encoding =
        zarn::try_compare_encoding(*l, *r, velto::zarn_default_comparison_budget);
    comparisons << field(left) << '\t' << field(right) << '\t'
                << velto::relationship_name(zarn::compare_accepted_text(*l, *r)) << '\t'
                << (encoding ? velto::relationship_name(*encoding) : "\\N") << '\t'
                << velto::relationship_name(zarn::compare_canonical_forms(*l, *r)) << '\t'
                << zarn::first_divergent_value(*l, *r) << '\n';
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: agreement OUT_DIR [GENERATED_PATTERNS]\n";
    return 2;
  }
  const std::string out = argv[1];
  // atoi gives 0 for a word that is not a number, which leaves only the standard patterns.
  const int generated = argc > 2 ? std::atoi(argv[2]) : 400;
  // ofstream creates files but not directories, so OUT_DIR must exist; a failed open shows up only
  // in the exit status.
  writer w{std::ofstream(out + "/texts.tsv"), std::ofstream(out + "/values.tsv"), std::ofstream(out + "/checks.tsv"),
           std::ofstream(out + "/comparisons.tsv")};

  std::vector<std::string> standard;
  for (const velto::standard_entry& row : zarn::all_standard_zarns()) standard.emplace_back(row.pattern);
  for (std::size_t i = 0; i < standard.size(); ++i) {
    w.pattern(standard[i], 1000 + i, 400);
    // Every ordered pair, a pattern with itself included, so each relationship is asked in both
    // directions.
    for (std::size_t j = 0; j < standard.size(); ++j) w.compare(standard[i], standard[j]);
  }

  std::vector<std::string> printed;
  for (const bool unified : {false, true}) {
    // Fixed seeds, one per mode. Each mode takes half the count, rounded down, so 401 gives 200
    // trees each.
    velto::detail::random_ast trees(unified ? 29 : 15, {unified});
    for (int i = 0; i < generated / 2; ++i) {
      std::string source;
      try {
        source = velto::detail::print_pattern(*trees.next());
      } catch (const std::invalid_argument&) {
        // A tree that cannot be printed still uses up its turn, so fewer patterns than requested
        // may be written.
        continue;
      }
      w.pattern(source, static_cast<std::uint64_t>(i), 12);
      printed.push_back(source);
    }
  }
  // Neighbours only: n patterns give n - 1 pairs. Writing i + 1 on the left avoids size() - 1,
  // which would wrap around when nothing was printed.
  for (std::size_t i = 0; i + 1 < printed.size(); ++i) w.compare(printed[i], printed[i + 1]);
  std::cout << standard.size() << " standard and " << printed.size() << " generated patterns written to " << out
            << "\n";
  return w.texts && w.values && w.checks && w.comparisons ? 0 : 1;
}
