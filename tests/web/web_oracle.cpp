// web_oracle: the native library's answers, for the tests of the WebAssembly
// module (tests/web/*.test.mjs) to compare the module against.
//
//   web_oracle generated SEED COUNT
//     COUNT generated patterns (plain, unifying, under a case fold, and
//     some with one byte of syntax changed so that many are refused), each
//     with texts near its accepted ones and values across its range; then
//     comparisons of related patterns and emissions with varied options.
//   web_oracle limits
//     the patterns at each compile-time limit, nested deepest and a
//     megabyte long (bench/inputs/limit_patterns.hpp), with the code of
//     each one's diagnostic, empty when it compiles.
//   web_oracle answer
//     reads requests from standard input, one per line, fields separated by
//     spaces, texts in hexadecimal (so any byte can be asked about):
//       pattern HEX            the answers below for that pattern
//       compare HEX HEX BUDGET
//       emit HEX LANGUAGE VALUE_TYPE|- HEX_NAME HEX_MARGIN HEX_NEWLINE HEX_INDENT
//       infer MAX_OUTLIERS UNIFY(0|1) HEX...   the inference of a column, each
//                              text in hexadecimal, an empty one as -
//
// Every answer is one line of JSON. Byte strings are written in hexadecimal
// and 64-bit values as decimal strings, so that nothing is lost on the way.
// It uses the public class only, as the module does, with the slow
// reference's texts where a pattern is generated.
#include <velto/zarn.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "limit_patterns.hpp"
#include "support/near_misses.hpp"
#include "support/pattern_printer.hpp"
#include "support/random_ast.hpp"
#include "support/reference_language.hpp"
#include "support/tree_mutations.hpp"

namespace velto::detail {
namespace {

constexpr std::size_t texts_per_pattern = 120;
constexpr std::uint64_t values_listed = 24;

std::string hex(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

std::string unhex(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2)
    out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
  return out;
}

std::string quoted(std::string_view ascii) { return "\"" + std::string(ascii) + "\""; }

const char* name_of(set_relationship r) {
  switch (r) {
    case set_relationship::equal:
      return "equal";
    case set_relationship::subset_of:
      return "subset_of";
    case set_relationship::superset_of:
      return "superset_of";
    default:
      return "incomparable";
  }
}

// The values a pattern is asked to decode: the first ones, the last, and
// some across the range drawn by the generator.
std::vector<std::uint64_t> values_of(const zarn& z, random_ast& generator) {
  const std::uint64_t max = z.max_encoded_value();
  std::set<std::uint64_t> values;
  for (std::uint64_t v = 1; v <= std::min(max, values_listed); ++v) values.insert(v);
  values.insert(max);
  values.insert(max / 2 + 1);
  for (int i = 0; i < 16; ++i) values.insert(generator.below(max) + 1);
  return {values.begin(), values.end()};
}

// Texts to ask about: the accepted ones given, canonical texts of the
// values, and texts near them all, at most texts_per_pattern.
std::vector<std::string> texts_of(const zarn& z, const std::set<std::string>& accepted,
                                  const std::vector<std::uint64_t>& values, random_ast& generator) {
  std::set<std::string> seeds = accepted;
  for (const std::uint64_t v : values) seeds.insert(z.decode(v));
  const std::set<std::string> near = near_misses(seeds, 40);
  std::vector<std::string> all(near.begin(), near.end());
  if (all.size() <= texts_per_pattern) return all;
  std::vector<std::string> chosen;
  for (std::size_t i = 0; i < texts_per_pattern; ++i) chosen.push_back(all[generator.below(all.size())]);
  return chosen;
}

std::string acceptor_json(const zarn& z) {
  const acceptor_graph graph = z.acceptor();
  std::ostringstream out;
  out << "{\"start\":" << graph.start << ",\"accepting\":[";
  for (std::size_t i = 0; i < graph.states.size(); ++i) out << (i ? "," : "") << (graph.states[i].accepting ? 1 : 0);
  out << "],\"arcs\":[";
  for (std::size_t i = 0; i < graph.arcs.size(); ++i) {
    const acceptor_arc& arc = graph.arcs[i];
    out << (i ? "," : "") << "[" << arc.from << "," << arc.to << ",[";
    for (std::size_t r = 0; r < arc.runs.size(); ++r)
      out << (r ? "," : "") << "[" << static_cast<int>(arc.runs[r].first) << "," << static_cast<int>(arc.runs[r].last)
          << "]";
    out << "]]";
  }
  out << "]}";
  return out.str();
}

// The answers for one pattern.
void answer_pattern(std::string_view pattern, const std::set<std::string>& accepted, random_ast& generator) {
  zarn_error error;
  const std::optional<zarn> z = zarn::try_parse(pattern, &error);
  std::ostringstream out;
  out << "{\"kind\":\"pattern\",\"pattern\":" << quoted(hex(pattern));
  if (!z) {
    out << ",\"valid\":false,\"code\":" << quoted(error.code) << ",\"message\":" << quoted(hex(error.message))
        << ",\"offset\":" << error.offset << ",\"length\":" << error.length
        << ",\"report\":" << quoted(hex(diagnostic_report(pattern, error))) << "}";
    std::cout << out.str() << "\n";
    return;
  }
  const std::vector<std::uint64_t> values = values_of(*z, generator);
  out << ",\"valid\":true,\"max\":" << quoted(std::to_string(z->max_encoded_value()))
      << ",\"maxLength\":" << z->max_length() << ",\"unifies\":" << (z->unifies_text() ? "true" : "false")
      << ",\"texts\":[";
  bool first = true;
  for (const std::string& text : texts_of(*z, accepted, values, generator)) {
    const std::optional<std::string> canonical = z->canonical_form(text);
    out << (first ? "" : ",") << "{\"text\":" << quoted(hex(text)) << ",\"accepts\":" << (z->accepts(text) ? "true" : "false")
        << ",\"encode\":" << quoted(std::to_string(z->encode(text)))
        << ",\"canonical\":" << (canonical ? quoted(hex(*canonical)) : "null")
        << ",\"viable\":" << z->viable_prefix_length(text) << "}";
    first = false;
  }
  out << "],\"values\":[";
  first = true;
  for (const std::uint64_t v : values) {
    out << (first ? "" : ",") << "{\"value\":" << quoted(std::to_string(v)) << ",\"text\":" << quoted(hex(z->decode(v)))
        << "}";
    first = false;
  }
  out << "],\"acceptor\":" << acceptor_json(*z) << "}";
  std::cout << out.str() << "\n";
}

void answer_compare(std::string_view left, std::string_view right, int budget) {
  const zarn l = zarn::parse(left);
  const zarn r = zarn::parse(right);
  const std::optional<set_relationship> encoding = zarn::try_compare_encoding(l, r, budget);
  std::cout << "{\"kind\":\"compare\",\"left\":" << quoted(hex(left)) << ",\"right\":" << quoted(hex(right))
            << ",\"budget\":" << budget << ",\"accepted\":" << quoted(name_of(zarn::compare_accepted_text(l, r)))
            << ",\"encoding\":" << quoted(encoding ? name_of(*encoding) : "undecided")
            << ",\"canonical\":" << quoted(name_of(zarn::compare_canonical_forms(l, r)))
            << ",\"first\":" << quoted(std::to_string(zarn::first_divergent_value(l, r))) << "}\n";
}

const char* const language_names[] = {"csharp", "javascript", "c", "cpp"};
const char* const value_type_names[] = {"int8", "uint8", "int16", "uint16", "int32", "uint32", "int64", "uint64"};

// The smallest unsigned type that holds every value, as zarn emit chooses.
zarn_value_type smallest_value_type(std::uint64_t max) {
  if (max <= 255) return zarn_value_type::uint8;
  if (max <= 65535) return zarn_value_type::uint16;
  if (max <= 4294967295ULL) return zarn_value_type::uint32;
  return zarn_value_type::uint64;
}

struct emit_request {
  std::string pattern;
  int language;
  int value_type;  // -1: the smallest that fits
  std::string name, margin, newline, indent;
};

void answer_emit(const emit_request& r) {
  const zarn z = zarn::parse(r.pattern);
  const zarn_value_type type =
      r.value_type < 0 ? smallest_value_type(z.max_encoded_value()) : static_cast<zarn_value_type>(r.value_type);
  std::string text;
  bool ok = true;
  try {
    text = z.emit(static_cast<output_language>(r.language), r.name, type, r.margin, r.newline, r.indent);
  } catch (const std::invalid_argument& e) {
    ok = false;
    text = e.what();
  }
  std::cout << "{\"kind\":\"emit\",\"pattern\":" << quoted(hex(r.pattern))
            << ",\"language\":" << quoted(language_names[r.language]) << ",\"valueType\":"
            << (r.value_type < 0 ? "null" : quoted(value_type_names[r.value_type]))
            << ",\"name\":" << quoted(hex(r.name)) << ",\"margin\":" << quoted(hex(r.margin))
            << ",\"newline\":" << quoted(hex(r.newline)) << ",\"indent\":" << quoted(hex(r.indent))
            << ",\"ok\":" << (ok ? "true" : "false") << ",\"text\":" << quoted(hex(text)) << "}\n";
}

// A pattern with one byte of syntax put in, taken out or put in place of
// another: refused more often than not, with diagnostics all over.
std::string damaged(const std::string& pattern, random_ast& generator) {
  static const std::string syntax = "()[]{}|?!#-\\,^ 0z\t\n";
  std::string out = pattern;
  const std::size_t at = generator.below(out.size() + 1);
  const char c = syntax[generator.below(syntax.size())];
  switch (generator.below(3)) {
    case 0:
      out.insert(at, 1, c);
      break;
    case 1:
      if (at < out.size()) out.erase(at, 1);
      break;
    default:
      if (at < out.size()) out[at] = c;
  }
  return out;
}

int run_generated(std::uint64_t seed, std::uint64_t count) {
  struct shape {
    bool unified;
    bool fold;
  };
  const shape shapes[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  random_ast generator(seed, {true, 4, 300});
  std::vector<std::pair<ast_ptr, std::string>> valid;  // trees and their pattern texts, for comparisons
  for (std::uint64_t i = 0; i < count; ++i) {
    const shape& s = shapes[i % 4];
    random_ast trees(seed * 7919 + i, {s.unified, 4, 300});
    const ast_ptr tree = trees.next();
    std::string pattern = print_pattern(*tree);
    if (s.fold) pattern = (generator.below(2) == 0 ? "\\C" : "\\c") + pattern;
    std::set<std::string> accepted;
    if (!s.fold)
      if (const auto language = reference_language::expand(*tree, 300)) accepted = language->accepted();
    if (i % 5 == 4) pattern = damaged(pattern, generator);
    answer_pattern(pattern, accepted, generator);
    if (zarn::try_parse(pattern) && !s.fold && i % 5 != 4) valid.emplace_back(tree, pattern);
  }
  // Comparisons of related patterns: a tree against a small change of it.
  for (const auto& [tree, pattern] : valid) {
    const ast_ptr other = mutate_tree(tree, generator);
    const std::string right = print_pattern(*other);
    if (!zarn::try_parse(right)) continue;
    const int budget = generator.below(4) == 0 ? static_cast<int>(generator.below(4)) : zarn_default_comparison_budget;
    answer_compare(pattern, right, budget);
  }
  // Emissions with options that vary from one to the next.
  const std::string names[] = {"", "Zarn", "post_code9", "9lives", "a-b"};
  const std::string margins[] = {"", "  ", "\t// "};
  const std::string newlines[] = {"\n", "\r\n"};
  const std::string indents[] = {"\t", "  ", "    "};
  for (std::size_t i = 0; i < valid.size(); i += 3) {
    emit_request r{valid[i].second,
                   static_cast<int>(i / 3 % 4),
                   generator.below(3) == 0 ? static_cast<int>(generator.below(8)) : -1,
                   names[generator.below(5)],
                   margins[generator.below(3)],
                   newlines[generator.below(2)],
                   indents[generator.below(3)]};
    answer_emit(r);
  }
  return 0;
}

void answer_infer(const std::vector<std::string>& texts, double max_outliers, bool unify) {
  infer_options options;
  options.max_outliers = max_outliers;
  options.unify = unify;
  std::ostringstream out;
  out << "{\"kind\":\"infer\"";
  try {
    const std::optional<inference> result = infer(texts, options);
    if (!result) {
      out << ",\"inferred\":false}";
    } else {
      out << ",\"inferred\":true,\"pattern\":" << quoted(hex(result->pattern)) << ",\"texts\":" << result->texts
          << ",\"distinct\":" << result->distinct << ",\"accepted\":" << result->accepted << ",\"outliers\":[";
      for (std::size_t i = 0; i < result->outliers.size(); ++i)
        out << (i ? "," : "") << "{\"text\":" << quoted(hex(result->outliers[i].text))
            << ",\"count\":" << result->outliers[i].count << "}";
      out << "]}";
    }
  } catch (const std::invalid_argument&) {
    out << ",\"inferred\":false,\"refused\":true}";
  }
  std::cout << out.str() << "\n";
}

int run_limits() {
  for (const auto& group : {budget_patterns(), nesting_patterns(), megabyte_patterns()}) {
    for (const limit_pattern& p : group) {
      zarn_error error;
      const bool valid = zarn::try_parse(p.pattern, &error).has_value();
      std::cout << "{\"name\":" << quoted(p.name) << ",\"pattern\":" << quoted(hex(p.pattern))
                << ",\"code\":" << quoted(valid ? "" : error.code) << "}\n";
    }
  }
  return 0;
}

int run_answers() {
  random_ast generator(1);
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "pattern") {
      std::string pattern;
      in >> pattern;
      answer_pattern(unhex(pattern), {}, generator);
    } else if (kind == "compare") {
      std::string left, right;
      int budget = 0;
      in >> left >> right >> budget;
      answer_compare(unhex(left), unhex(right), budget);
    } else if (kind == "emit") {
      std::string pattern, language, value_type, name, margin, newline, indent;
      in >> pattern >> language >> value_type >> name >> margin >> newline >> indent;
      const auto code = [](const std::string& wanted, const char* const* names, int n) {
        for (int i = 0; i < n; ++i)
          if (wanted == names[i]) return i;
        return -1;
      };
      answer_emit({unhex(pattern), code(language, language_names, 4), code(value_type, value_type_names, 8),
                   unhex(name == "-" ? "" : name), unhex(margin == "-" ? "" : margin),
                   unhex(newline == "-" ? "" : newline), unhex(indent == "-" ? "" : indent)});
    } else if (kind == "infer") {
      double max_outliers = 0;
      int unify = 1;
      in >> max_outliers >> unify;
      std::vector<std::string> texts;
      std::string text;
      while (in >> text) texts.push_back(unhex(text == "-" ? "" : text));
      answer_infer(texts, max_outliers, unify != 0);
    } else if (!kind.empty()) {
      std::cerr << "web_oracle: unknown request '" << kind << "'\n";
      return 2;
    }
  }
  return 0;
}

}  // namespace
}  // namespace velto::detail

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "generated" && argc == 4)
    return velto::detail::run_generated(std::strtoull(argv[2], nullptr, 10), std::strtoull(argv[3], nullptr, 10));
  if (mode == "limits" && argc == 2) return velto::detail::run_limits();
  if (mode == "answer" && argc == 2) return velto::detail::run_answers();
  std::cerr << "usage: web_oracle generated SEED COUNT | web_oracle limits | web_oracle answer < requests\n";
  return 2;
}
