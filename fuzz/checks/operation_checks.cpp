// operation_checks: every answer the run time gives about a text or a value
// is checked against another way of getting it: the class against the C
// interface, encode against decode, a text against its canonical form, the
// acceptor's graph and the viable prefix against acceptance; and every
// buffer form of decoding and canonicalising writes exactly what the
// plain form returns, or nothing. The input also drives the emission and
// comparison checks on the same compiled pattern.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>
#include <velto/zarn.hpp>

#include "check_support.hpp"
#include "comparison_checks.hpp"
#include "emission_checks.hpp"
#include "fuzz_checks.hpp"
#include "parse_checks.hpp"

namespace velto::detail {

using namespace fuzz;

namespace {

constexpr std::size_t max_texts = 64;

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
  check_capacities(
      r, [&] { return "zarn_canonical_form_cstr(" + shown(text) + ")"; }, expected, true,
      [&](char* b, std::size_t n, std::size_t&) { return zarn_canonical_form_cstr(c, text.c_str(), b, n); });
}

// How far a text walks through the acceptor's graph, and whether it stops in
// an accepting state after all of it.
std::pair<std::size_t, bool> walk(const acceptor_graph& graph, const std::string& text) {
  std::size_t state = graph.start;
  std::size_t steps = 0;
  for (const char ch : text) {
    const acceptor_arc* taken = nullptr;
    for (const acceptor_arc& arc : graph.arcs) {
      if (arc.from != state) continue;
      for (const character_run& run : arc.runs)
        if (ch >= run.first && ch <= run.last) taken = &arc;
    }
    if (taken == nullptr) return {steps, false};
    state = taken->to;
    ++steps;
  }
  return {steps, graph.states[state].accepting};
}

void check_text(report& r, const zarn& z, const ::zarn* c, const acceptor_graph& graph, const std::string& text) {
  const auto t = [&] { return shown(text); };
  const bool accepted = z.accepts(text);
  // Every state of the acceptor leads to an accepted text, so a text walks as
  // far as its viable prefix goes.
  const std::pair<std::size_t, bool> walked = walk(graph, text);
  const std::size_t steps = walked.first;
  r.expect(walked.second == accepted, [&] { return "the acceptor's graph disagrees on " + t(); });
  r.expect(z.viable_prefix_length(text) == steps, [&] {
    return "viable_prefix_length(" + t() + ") is " + std::to_string(z.viable_prefix_length(text)) +
           ", but the graph walks " + std::to_string(steps) + " bytes";
  });
  const std::uint64_t value = z.encode(text);
  const std::optional<std::string> canonical = z.canonical_form(text);
  r.expect(zarn_accepts(c, text.data(), text.size()) == accepted, [&] { return "zarn_accepts disagrees on " + t(); });
  r.expect(zarn_accepts_cstr(c, text.c_str()) == accepted, [&] { return "zarn_accepts_cstr disagrees on " + t(); });
  r.expect(zarn_encode(c, text.data(), text.size()) == value, [&] { return "zarn_encode disagrees on " + t(); });
  r.expect(zarn_encode_cstr(c, text.c_str()) == value, [&] { return "zarn_encode_cstr disagrees on " + t(); });
  std::string out = "unchanged";
  const bool formed = z.try_canonical_form(text, out);
  if (!accepted) {
    r.expect(value == 0, [&] { return "refused text " + t() + " encodes to " + std::to_string(value); });
    r.expect(!canonical, [&] { return "refused text " + t() + " has a canonical form " + shown(*canonical); });
    r.expect(!formed && out == "unchanged",
             [&] { return "try_canonical_form of refused text " + t() + " gave " + shown(out); });
    check_canonical_buffers(r, z, c, text, std::nullopt);
    return;
  }
  if (!r.expect(canonical.has_value(), [&] { return "accepted text " + t() + " has no canonical form"; })) return;
  const std::string& form = *canonical;
  const auto f = [&] { return shown(form); };
  r.expect(formed && out == form,
           [&] { return "try_canonical_form of " + t() + " gave " + shown(out) + ", not " + f(); });
  r.expect(value >= 1 && value <= z.max_encoded_value(),
           [&] { return "accepted text " + t() + " encodes to " + std::to_string(value); });
  r.expect(form.size() <= z.max_length(), [&] { return "canonical form " + f() + " is longer than max_length"; });
  r.expect(z.accepts(form), [&] { return "canonical form " + f() + " of " + t() + " is refused"; });
  r.expect(z.canonical_form(form) == form,
           [&] { return "canonical form " + f() + " of " + t() + " is not a fixed point"; });
  r.expect(z.encode(form) == value,
           [&] { return "encode(" + t() + ") differs from encode of its canonical form " + f(); });
  std::string decoded = "unchanged";
  r.expect(z.try_decode(value, decoded) && decoded == form,
           [&] { return "decode(encode(" + t() + ")) gave " + shown(decoded) + ", not the canonical form " + f(); });
  check_canonical_buffers(r, z, c, text, form);
}

void check_value(report& r, const zarn& z, const ::zarn* c, std::uint64_t value) {
  const auto v = [value] { return std::to_string(value); };
  const std::uint64_t max = z.max_encoded_value();
  const bool in_range = value >= 1 && value <= max;
  std::string out = "unchanged";
  const bool decoded = z.try_decode(value, out);
  if (!r.expect(decoded == in_range,
                [&] { return "try_decode(" + v() + ") of 1.." + std::to_string(max) + " gave " + shown(out); }))
    return;
  if (!in_range) {
    r.expect(out == "unchanged", [&] { return "failed try_decode(" + v() + ") changed its output"; });
    try {
      z.decode(value);
      r.expect(false, [&] { return "decode(" + v() + ") did not throw"; });
    } catch (const std::out_of_range& e) {
      const std::string message = "This zarn encodes the values 1 to " + std::to_string(max) + ".";
      r.expect(e.what() == message, [&] { return "decode(" + v() + ") threw '" + e.what() + "'"; });
    }
    check_decode_buffers(r, z, c, value, std::nullopt);
    return;
  }
  const auto t = [&] { return shown(out); };
  r.expect(out.size() <= z.max_length(), [&] { return "decode(" + v() + ") = " + t() + " is longer than max_length"; });
  r.expect(z.encode(out) == value, [&] { return "encode(decode(" + v() + ")) = " + std::to_string(z.encode(out)); });
  r.expect(z.accepts(out), [&] { return "decode(" + v() + ") = " + t() + " is refused"; });
  r.expect(z.canonical_form(out) == out, [&] { return "decode(" + v() + ") = " + t() + " is not canonical"; });
  r.expect(z.decode(value) == out, [&] { return "decode(" + v() + ") differs from try_decode"; });
  check_decode_buffers(r, z, c, value, out);
}

// The value a text names: its first eight bytes, little-endian.
std::uint64_t value_of(std::string_view text) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < text.size() && i < 8; ++i)
    v |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[i])) << (8 * i);
  return v;
}

// A pattern compiled through both interfaces.
struct compiled_pattern {
  std::optional<zarn> z;
  c_handle c{nullptr, zarn_free};
  acceptor_graph graph;

  compiled_pattern() = default;
  explicit compiled_pattern(std::string_view pattern) : z(zarn::try_parse(pattern)) {
    if (!z) return;
    c = c_parse(pattern, nullptr);
    graph = z->acceptor();
  }
};

// The seed patterns are compiled once: most inputs use one of them.
const std::vector<compiled_pattern>& seed_compilations() {
  static const std::vector<compiled_pattern> compiled = [] {
    std::vector<compiled_pattern> all;
    for (const std::string_view pattern : operation_seed_patterns()) all.emplace_back(pattern);
    return all;
  }();
  return compiled;
}

}  // namespace

const std::vector<std::string_view>& operation_seed_patterns() {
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

std::string check_operations(std::string_view input) {
  if (input.empty()) return {};
  report r;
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
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  const compiled_pattern* compiled = nullptr;
  compiled_pattern fresh;
  if (seeded) {
    compiled = &seed_compilations()[selector % operation_seed_patterns().size()];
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
  if (max < UINT64_MAX) values.push_back(max + 1);
  std::size_t texts = 0;
  std::vector<std::string> tried;
  while (texts < max_texts && !r.broken()) {
    const std::size_t end = rest.find('\0');
    const std::string text(rest.substr(0, end));
    tried.push_back(text);
    check_text(r, z, c, compiled->graph, text);
    const std::uint64_t v = value_of(text);
    values.insert(values.end(), {v, v % max, v % max + 1});
    ++texts;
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
    static std::vector<bool> compared_with_itself(operation_seed_patterns().size());
    with_itself = !compared_with_itself[selector % compared_with_itself.size()];
    compared_with_itself[selector % compared_with_itself.size()] = true;
  }
  if (!r.broken())
    check_comparisons(r, z, c, pattern, tried.empty() ? 0 : value_of(tried.front()), tried, with_itself);
  return r.take();
}

}  // namespace velto::detail
