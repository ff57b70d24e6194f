// The generator of the emission harness.
//
// For a table of cases (a pattern and the emission's options: name, value
// type, margin, line end, indentation) it writes, into the directory given
// as its argument:
//   data/<case>.txt  the library's own answers for the case, computed before
//                    any code is generated, in a line format any language
//                    can read (below);
// and, in a folder per layout of generated code (switch/ and tables/):
//   c_cases.h        every case emitted as C, with wrappers of one signature
//                    per operation and a table of them, for c_driver.c;
//   cpp_cases.hpp    the same as C++, for cpp_driver.cpp;
//   csharp/Cases.cs  every case emitted as C#, each in a class of its own
//                    with a wrapper answering csharp_driver.cs's interface;
//   javascript/<case>.js  every case emitted as JavaScript, followed by a
//                    return of its functions, for javascript_driver.js.
// A driver compiled with one of these batches checks every answer of the
// generated code against the data files. Adding a language means adding a
// batch writer here and a driver beside the others.
//
// Data file lines (texts as "x" followed by their bytes in hexadecimal, so
// "x" alone is the empty text; "-" stands for no text):
//   pattern x<hex>
//   max <maximum encoded value>
//   max_length <length of the longest canonical text>
//   text x<hex> <accepted 0|1> <encoded value> <canonical form or ->
//   value <value, possibly negative> <decoded text or ->
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <velto/zarn.hpp>

#include "canonical/delaying_patterns.hpp"
#include "compile/compilation.hpp"
#include "compile/compiler.hpp"
#include "emit/c_family_emitter.hpp"
#include "emit/emitter.hpp"
#include "emit/javascript_emitter.hpp"
#include "support/near_misses.hpp"
#include "support/pattern_printer.hpp"
#include "support/random_ast.hpp"
#include "support/reference_language.hpp"

namespace {

using velto::zarn;
using velto::zarn_value_type;
using velto::detail::c_family_emitter;
using velto::detail::emitter;

// Languages up to this many accepted texts are checked text by text.
constexpr std::size_t small_language = 3000;
// Most texts and values checked per case.
constexpr std::size_t text_limit = 4000;
constexpr std::uint64_t value_limit = 3000;

struct harness_case {
  std::string id;  // file and wrapper prefix: "case12"
  std::string pattern;
  std::string name;
  zarn_value_type value_type;
  std::string margin;
  std::string newline;
  std::string indent;
};

const char* type_name(zarn_value_type t) {
  static const char* names[] = {"int8", "uint8", "int16", "uint16", "int32", "uint32", "int64", "uint64"};
  return names[static_cast<int>(t)];
}

bool is_signed(zarn_value_type t) { return static_cast<int>(t) % 2 == 0; }

std::string hex(const std::string& text) {
  static const char digits[] = "0123456789abcdef";
  std::string out = "x";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    out += digits[u >> 4];
    out += digits[u & 15];
  }
  return out;
}

zarn_value_type smallest_type(std::uint64_t max) {
  // Unsigned first at each width, as the tool chooses.
  for (int t : {1, 0, 3, 2, 5, 4, 7, 6})
    if (emitter::capacity(static_cast<zarn_value_type>(t)) >= max) return static_cast<zarn_value_type>(t);
  return zarn_value_type::uint64;
}

// The texts to check: every accepted text of a small language, or texts of
// values spread evenly over a large one; then their near misses, the other
// case, extra spaces and the empty text.
std::vector<std::string> texts_for(const zarn& z, const velto::detail::compilation& c) {
  std::set<std::string> seeds;
  const auto language = velto::detail::reference_language::expand(*c.tree, small_language);
  if (language) {
    seeds = language->accepted();
  } else {
    const std::uint64_t n = z.max_encoded_value();
    for (std::uint64_t i = 0; i < 120; ++i) seeds.insert(z.decode(1 + (n - 1) / 119 * i));
  }
  std::set<std::string> texts = velto::detail::near_misses(seeds, 150);
  std::size_t used = 0;
  for (const std::string& s : seeds) {
    if (used++ == 150) break;
    std::string upper = s, lower = s;
    for (char& ch : upper) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
    for (char& ch : lower) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
    texts.insert(upper);
    texts.insert(lower);
    velto::detail::insert_single_edits(texts, s, " ");
  }
  texts.insert(seeds.begin(), seeds.end());
  std::vector<std::string> all(texts.begin(), texts.end());
  if (all.size() <= text_limit) return all;
  // Keep every accepted seed and an even spread of the rest.
  std::vector<std::string> kept(seeds.begin(), seeds.end());
  if (kept.size() > text_limit / 2) kept.resize(text_limit / 2);
  const std::size_t step = all.size() / (text_limit / 2) + 1;
  for (std::size_t i = 0; i < all.size(); i += step) kept.push_back(all[i]);
  return kept;
}

void write_data(const harness_case& k, const std::string& path) {
  const zarn z = zarn::parse(k.pattern);
  std::unique_ptr<velto::detail::compilation> c;
  std::optional<velto::detail::zarn_error> error;
  velto::detail::compiler::try_compile(k.pattern, c, error);
  std::ofstream out(path, std::ios::binary);
  const std::uint64_t n = z.max_encoded_value();
  out << "pattern " << hex(k.pattern) << "\n";
  out << "max " << n << "\n";
  out << "max_length " << z.max_length() << "\n";
  for (const std::string& t : texts_for(z, *c)) {
    const auto canonical = z.canonical_form(t);
    out << "text " << hex(t) << ' ' << (z.accepts(t) ? 1 : 0) << ' ' << z.encode(t) << ' '
        << (canonical ? hex(*canonical) : "-") << "\n";
  }
  // All values of a small range or an even spread with both ends, and the
  // invalid ones the value type can hold.
  std::set<std::uint64_t> values;
  if (n <= value_limit) {
    for (std::uint64_t v = 1; v <= n; ++v) values.insert(v);
  } else {
    for (std::uint64_t i = 0; i < 200; ++i) values.insert(1 + (n - 1) / 199 * i);
    values.insert({2, n - 1, n});
  }
  values.insert(0);
  const std::uint64_t capacity = emitter::capacity(k.value_type);
  if (n < capacity) values.insert({n + 1, capacity});
  for (std::uint64_t v : values) {
    std::string text;
    out << "value " << v << ' ' << (z.try_decode(v, text) ? hex(text) : "-") << "\n";
  }
  if (is_signed(k.value_type)) out << "value -1 -\n";
}

// The patterns of the table, each with the value types it is emitted with
// (none: the smallest that holds its values).
struct table_row {
  std::string pattern;
  std::vector<zarn_value_type> types;
};

std::vector<table_row> table() {
  using t = zarn_value_type;
  std::vector<table_row> rows;
  for (const auto& entry : zarn::all_standard_zarns())
    rows.push_back({std::string(entry.pattern), {t::uint64, t::int64}});
  // Every unifying form, case folds, marked zeros and literals that need
  // escaping in generated code.
  for (const char* p : {
           "\\9", "a?", "()", "[ab]!b", "(ab|cd|x)!x", "x!!", "[ab] \\s!! c", "a \\s!? b", "\\C ab", "\\c AB [xY]",
           "#[0!1-99]", "#[0?0?1-999]", "a (\\s|\\-)?!(\\s) b", "\\9\\9 | \\9!9", "(ab)!!c?", "ab \\C cd | x",
           "['\\\\\"]x", "a\\?\\?b", "\\)\" | \"", "#[0-105]", "\\X{2,3}", "[a-z]{1,2}!z",
           "\\C (ab|\\9)? \\s!? \\A"}) {
    rows.push_back({p, {}});
  }
  for (const auto& p : velto::detail::testing::delaying_patterns()) rows.push_back({p, {}});
  // Above 250 states: the acceptor, and the canonicaliser as well.
  rows.push_back({"a{1,99} b{1,99} c{1,99}", {t::uint32}});
  rows.push_back({"a{1,99} \\s!? b{1,99} \\s!! c{1,99}", {t::int32}});
  // Each value type filled to its capacity, and values near 2^64 - 1.
  const std::string int64_max = "[a-g][a-g]#[1-73]:#[1-127]:#[1-337]:#[1-92737]:#[1-649657]";
  const std::string uint64_max = "[abc][a-e][a-q]#[1-257]:#[1-641]:#[1-65537]:#[1-6700417]";
  rows.push_back({"#[1-127]", {t::int8}});
  rows.push_back({"#[1-255]", {t::uint8}});
  rows.push_back({"#[1-32767]", {t::int16}});
  rows.push_back({"#[1-65535]", {t::uint16}});
  rows.push_back({"#[1-2147483647]", {t::int32}});
  rows.push_back({"#[1-4294967295]", {t::uint32}});
  rows.push_back({int64_max, {t::int64, t::uint64}});
  rows.push_back({uint64_max, {t::uint64}});
  rows.push_back({"[ab]" + int64_max, {t::uint64}});
  rows.push_back({"[abc][a-e] \\s!? [a-q]#[1-257]:#[1-641]:#[1-65537]:#[1-6700417]", {t::uint64}});
  // Generated patterns, plain and unifying, with a fixed seed.
  for (bool unified : {false, true}) {
    velto::detail::random_ast generator(unified ? 1207 : 1206, {unified, 3, 400});
    int kept = 0;
    for (int i = 0; i < 400 && kept < 25; ++i) {
      const std::string p = velto::detail::print_pattern(*generator.next());
      if (!zarn::try_parse(p)) continue;
      rows.push_back({p, {}});
      ++kept;
    }
  }
  return rows;
}

std::vector<harness_case> cases() {
  static const char* margins[] = {"", "  ", "\t", ""};
  static const char* newlines[] = {"\n", "\r\n", "\n"};
  static const char* indents[] = {"\t", "    ", "  ", "\t\t"};
  std::vector<harness_case> out;
  for (const auto& row : table()) {
    auto types = row.types;
    const zarn z = zarn::parse(row.pattern);
    if (types.empty()) {
      types.push_back(smallest_type(z.max_encoded_value()));
      // Every third row also as uint64, whose code has no casts.
      if (out.size() % 3 == 0 && types.front() != zarn_value_type::uint64) types.push_back(zarn_value_type::uint64);
    }
    for (zarn_value_type type : types) {
      const std::size_t i = out.size();
      harness_case k;
      k.id = "case" + std::to_string(i);
      k.pattern = row.pattern;
      // Names of every style the identifier rules meet, and one empty name.
      const std::string number = std::to_string(i);
      switch (i % 5) {
        case 0: k.name = i == 0 ? "" : "Zarn" + number + "Code"; break;
        case 1: k.name = "zarn_" + number; break;
        case 2: k.name = "ABCDef" + number; break;
        case 3: k.name = "_z" + number + "x"; break;
        default: k.name = "pc" + number; break;
      }
      k.value_type = type;
      k.margin = margins[i % 4];
      k.newline = newlines[i % 3];
      k.indent = indents[i % 4];
      out.push_back(k);
    }
  }
  return out;
}

// Writes one language's batch: every case's source and a table of wrappers.
class batch_writer {
 public:
  virtual ~batch_writer() = default;
  virtual void add(const harness_case& k, const std::string& source) = 0;
  virtual void finish() = 0;
};

// Wrappers of one signature per operation around the identifiers of a C or
// C++ emission; `value` is the value type's C name.
class c_batch final : public batch_writer {
 public:
  c_batch(const std::string& path, bool cpp) : out_(path, std::ios::binary), cpp_(cpp) {}

  void add(const harness_case& k, const std::string& source) override {
    out_ << "/* " << k.id << ": " << type_name(k.value_type) << " */\n" << source << "\n";
    const auto id = [&](const char* suffix) { return c_family_emitter::snake(k.name, suffix); };
    const std::string vt = (cpp_ ? "std::" : "") + std::string(type_name(k.value_type)) + "_t";
    const std::string w = "static ";
    std::ostringstream& t = table_;
    if (cpp_) {
      wrappers_ << w << "bool " << k.id << "_accepts(std::string_view t) { return " << id("Accepts") << "(t); }\n"
                << w << "std::uint64_t " << k.id << "_encode(std::string_view t) { return static_cast<std::uint64_t>("
                << id("Encode") << "(t)); }\n"
                << w << "std::string " << k.id << "_decode(std::uint64_t v) { return " << id("Decode")
                << "(static_cast<" << vt << ">(v)); }\n"
                << w << "bool " << k.id << "_try_decode(std::uint64_t v, std::string& s) { return " << id("TryDecode")
                << "(static_cast<" << vt << ">(v), s); }\n"
                << w << "bool " << k.id
                << "_try_decode_into(std::uint64_t v, char* d, std::size_t c, std::size_t& n) { return "
                << id("TryDecode") << "(static_cast<" << vt << ">(v), d, c, n); }\n"
                << w << "std::optional<std::string> " << k.id << "_canonical_form(std::string_view t) { return "
                << id("CanonicalForm") << "(t); }\n"
                << w << "bool " << k.id << "_try_canonical_form(std::string_view t, std::string& s) { return "
                << id("TryCanonicalForm") << "(t, s); }\n"
                << w << "bool " << k.id
                << "_try_canonical_form_into(std::string_view t, char* d, std::size_t c, std::size_t& n) { return "
                << id("TryCanonicalForm") << "(t, d, c, n); }\n";
      t << "    {\"" << k.id << "\", " << k.id << "_accepts, " << k.id << "_encode, " << k.id << "_decode, " << k.id
        << "_try_decode, " << k.id << "_try_decode_into, " << k.id << "_canonical_form, " << k.id
        << "_try_canonical_form, " << k.id << "_try_canonical_form_into, static_cast<std::uint64_t>("
        << id("MaxEncodedValue") << "), " << id("MaxLength") << ", " << id("Pattern") << "},\n";
    } else {
      wrappers_ << w << "bool " << k.id << "_accepts(const char *t, size_t n) { return " << id("Accepts")
                << "(t, n); }\n"
                << w << "bool " << k.id << "_accepts_cstr(const char *t) { return " << id("AcceptsCstr") << "(t); }\n"
                << w << "uint64_t " << k.id << "_encode(const char *t, size_t n) { return (uint64_t)" << id("Encode")
                << "(t, n); }\n"
                << w << "uint64_t " << k.id << "_encode_cstr(const char *t) { return (uint64_t)" << id("EncodeCstr")
                << "(t); }\n"
                << w << "bool " << k.id << "_decode(uint64_t v, char *d, size_t c, size_t *n) { return "
                << id("Decode") << "((" << vt << ")v, d, c, n); }\n"
                << w << "bool " << k.id << "_decode_cstr(uint64_t v, char *d, size_t c) { return " << id("DecodeCstr")
                << "((" << vt << ")v, d, c); }\n"
                << w << "bool " << k.id
                << "_canonical_form(const char *t, size_t n, char *d, size_t c, size_t *m) { return "
                << id("CanonicalForm") << "(t, n, d, c, m); }\n"
                << w << "bool " << k.id << "_canonical_form_cstr(const char *t, char *d, size_t c) { return "
                << id("CanonicalFormCstr") << "(t, d, c); }\n"
                << w << "uint64_t " << k.id << "_max(void) { return (uint64_t)" << id("MaxEncodedValue") << "; }\n";
      t << "    {\"" << k.id << "\", " << k.id << "_accepts, " << k.id << "_accepts_cstr, " << k.id << "_encode, "
        << k.id << "_encode_cstr, " << k.id << "_decode, " << k.id << "_decode_cstr, " << k.id
        << "_canonical_form, " << k.id << "_canonical_form_cstr, " << k.id << "_max, "
        << id("MaxLength") << ", " << id("Pattern") << "},\n";
    }
  }

  void finish() override {
    out_ << wrappers_.str() << "\nstatic const struct harness_case harness_cases[] = {\n"
         << table_.str() << "};\n";
  }

 private:
  std::ofstream out_;
  bool cpp_;
  std::ostringstream wrappers_;
  std::ostringstream table_;
};

// Every case in a static class of its own, and a wrapper per case that
// widens its values to Int128 for the driver's one interface.
class csharp_batch final : public batch_writer {
 public:
  explicit csharp_batch(const std::string& directory)
      : out_((std::filesystem::create_directories(directory), directory + "/Cases.cs"), std::ios::binary) {}

  void add(const harness_case& k, const std::string& source) override {
    static const char* keywords[] = {"sbyte", "byte", "short", "ushort", "int", "uint", "long", "ulong"};
    const std::string t = keywords[static_cast<int>(k.value_type)];
    const std::string c = "Zarn" + k.id;
    const std::string m = c + "." + k.name;
    const std::string narrow = "unchecked((" + t + ")v)";
    const std::string span = "System.ReadOnlySpan<";
    out_ << "// " << k.id << ": " << type_name(k.value_type) << "\nstatic class " << c << "\n{\n"
         << source << "}\n\n"
         << "sealed class " << c << "Checks : IZarnCase\n{\n"
         << "    public string Id => \"" << k.id << "\";\n"
         << "    public string Pattern => " << m << "Pattern;\n"
         << "    public System.Int128 Max => " << m << "MaxEncodedValue;\n"
         << "    public int MaxLength => " << m << "MaxLength;\n";
    for (const std::string& text : {std::string("string"), span + "char>", span + "byte>"}) {
      out_ << "    public bool Accepts(" << text << " t) => " << m << "Accepts(t);\n"
           << "    public System.Int128 Encode(" << text << " t) => " << m << "Encode(t);\n"
           << "    public bool TryEncode(" << text << " t, out System.Int128 e) { bool r = " << m
           << "TryEncode(t, out " << t << " n); e = n; return r; }\n"
           << "    public string? GetCanonicalForm(" << text << " t) => " << m << "GetCanonicalForm(t);\n"
           << "    public bool TryGetCanonicalForm(" << text << " t, out string? f) => " << m
           << "TryGetCanonicalForm(t, out f);\n";
    }
    out_ << "    public bool TryGetCanonicalForm(" << span << "char> t, System.Span<char> d, out int n) => " << m
         << "TryGetCanonicalForm(t, d, out n);\n"
         << "    public bool TryGetCanonicalForm(" << span << "byte> t, System.Span<byte> d, out int n) => " << m
         << "TryGetCanonicalForm(t, d, out n);\n"
         << "    public string Decode(System.Int128 v) => " << m << "Decode(" << narrow << ");\n"
         << "    public byte[] DecodeToBytes(System.Int128 v) => " << m << "DecodeToBytes(" << narrow << ");\n"
         << "    public bool TryDecode(System.Int128 v, out string? s) => " << m << "TryDecode(" << narrow
         << ", out s);\n"
         << "    public bool TryDecode(System.Int128 v, System.Span<char> d, out int n) => " << m << "TryDecode("
         << narrow << ", d, out n);\n"
         << "    public bool TryDecode(System.Int128 v, System.Span<byte> d, out int n) => " << m << "TryDecode("
         << narrow << ", d, out n);\n"
         << "    public int NullRefusals()\n    {\n        string t = null!;\n        int n = 0;\n";
    for (const char* call : {"Accepts(t)", "Encode(t)", "TryEncode(t, out _)", "GetCanonicalForm(t)",
                                    "TryGetCanonicalForm(t, out _)"})
      out_ << "        try { " << m << call << "; } catch (System.ArgumentNullException) { ++n; }\n";
    out_ << "        return n;\n    }\n}\n\n";
    table_ << "        new " << c << "Checks(),\n";
  }

  void finish() override {
    out_ << "static class AllCases\n{\n    public static readonly IZarnCase[] Cases =\n    {\n"
         << table_.str() << "    };\n}\n";
  }

 private:
  std::ofstream out_;
  std::ostringstream table_;
};

// Every case in a file of its own, ending with a return of its functions.
class javascript_batch final : public batch_writer {
 public:
  explicit javascript_batch(std::string directory) : directory_(std::move(directory)) {
    std::filesystem::create_directories(directory_);
  }

  void add(const harness_case& k, const std::string& source) override {
    std::ofstream out(directory_ + "/" + k.id + ".js", std::ios::binary);
    const auto id = [&](const char* word) { return velto::detail::javascript_emitter::camel(k.name, word); };
    out << source << "\nreturn {\n";
    for (const char* word : {"Pattern", "MaxEncodedValue", "MaxLength", "Accepts", "Encode", "Decode",
                             "DecodeToBytes", "TryDecode", "GetCanonicalForm"})
      out << "  " << velto::detail::javascript_emitter::camel("", word) << ": " << id(word) << ",\n";
    out << "};\n";
  }

  void finish() override {}

 private:
  std::string directory_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: generate OUTPUT_DIRECTORY\n";
    return 2;
  }
  const std::string dir = argv[1];
  const auto all = cases();
  struct language {
    velto::output_language code;
    std::unique_ptr<batch_writer> batch;
  };
  // One batch per language and layout, so that each compiles as one program.
  std::vector<std::pair<velto::emit_layout, std::vector<language>>> layouts;
  for (const auto& [layout, folder] : {std::pair{velto::emit_layout::switch_, "/switch"},
                                       std::pair{velto::emit_layout::tables, "/tables"}}) {
    const std::string out = dir + folder;
    std::filesystem::create_directories(out);
    std::vector<language> languages;
    languages.push_back({velto::output_language::c, std::make_unique<c_batch>(out + "/c_cases.h", false)});
    languages.push_back({velto::output_language::cpp, std::make_unique<c_batch>(out + "/cpp_cases.hpp", true)});
    languages.push_back({velto::output_language::csharp, std::make_unique<csharp_batch>(out + "/csharp")});
    languages.push_back({velto::output_language::javascript, std::make_unique<javascript_batch>(out + "/javascript")});
    layouts.emplace_back(layout, std::move(languages));
  }
  for (const auto& k : all) {
    write_data(k, dir + "/data/" + k.id + ".txt");
    const zarn z = zarn::parse(k.pattern);
    for (auto& [layout, languages] : layouts)
      for (auto& l : languages)
        l.batch->add(k, z.emit(l.code, k.name, k.value_type, k.margin, k.newline, k.indent, layout));
  }
  for (auto& [layout, languages] : layouts)
    for (auto& l : languages) l.batch->finish();
  std::cout << table().size() << " patterns, " << all.size() << " cases\n";
  return 0;
}
