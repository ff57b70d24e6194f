// The public handle: parsing with public diagnostics, the operations of a
// compiled pattern in throwing, optional and try_ forms, and the members that
// reach the standard table, comparisons and code generation. It sits above
// every subsystem it calls, so nothing below includes it.
#include <velto/zarn.hpp>

#include <cstring>
#include <deque>
#include <iterator>
#include <unordered_map>

#include "compile/compilation.hpp"
#include "compile/compiler.hpp"
#include "compile/standard_table.hpp"
#include "emit/language_dispatch.hpp"
#include "foundation/diagnostics.hpp"
#include "foundation/value_helpers.hpp"
#include "relations/relations.hpp"

namespace velto {

namespace {

// The range is printed half open: offset 3 with length 2 reads "at 3..5", so the second number is
// the first position after the offending text.
std::string describe(const zarn_error& e) {
  return e.code + " at " + detail::decimal(static_cast<std::uint64_t>(e.offset)) + ".." +
         detail::decimal(static_cast<std::uint64_t>(e.offset + e.length)) + ": " + e.message;
}

// Copies a result into the caller's buffer only when all of it fits.
bool deliver(const char* produced, int n, char* buffer, std::size_t capacity, std::size_t& length) noexcept {
  // The sign is tested first because the cast would turn -1 into a huge size. A result of 5
  // characters for a capacity of 4 is refused whole: length becomes 0 and the buffer keeps its old
  // bytes.
  if (n < 0 || static_cast<std::size_t>(n) > capacity) {
    length = 0;
    return false;
  }
  // An empty result is a success that copies nothing, so memcpy is not called for it and the
  // buffer pointer is not used.
  if (n > 0) std::memcpy(buffer, produced, static_cast<std::size_t>(n));
  length = static_cast<std::size_t>(n);
  return true;
}

}  // namespace

// Bases are initialised before members, so describe reads the error while it is still intact, and
// only then is it moved into error_.
zarn_format_error::zarn_format_error(zarn_error error)
    : std::invalid_argument(describe(error)), error_(std::move(error)) {}

// The handle owns a share of a const compilation, so handles holding the same one cannot change it
// for each other through this pointer.
zarn::zarn(std::shared_ptr<const detail::compilation> compiled) : compiled_(std::move(compiled)) {}

// The caller's error is written only on failure and may be null; after a success it still holds
// whatever it held before.
std::optional<zarn> zarn::try_parse(std::string_view pattern, zarn_error* error) {
  std::unique_ptr<detail::compilation> result;
  std::optional<detail::zarn_error> diagnostic;
  if (detail::compiler::try_compile(pattern, result, diagnostic))
    return zarn(std::shared_ptr<const detail::compilation>(std::move(result)));
  if (error != nullptr) {
    error->code = std::string(detail::message_code(diagnostic->message));
    error->message = detail::format_message(diagnostic->message, diagnostic->argument);
    error->offset = diagnostic->offset;
    // A diagnostic without a place in the pattern covers all of it.
    error->length = diagnostic->offset == 0 && diagnostic->length == 0 ? pattern.size() : diagnostic->length;
  }
  return std::nullopt;
}

zarn zarn::parse(std::string_view pattern) {
  zarn_error error;
  auto compiled = try_parse(pattern, &error);
  if (!compiled) throw zarn_format_error(std::move(error));
  // The dereferenced optional is an lvalue, so without the move the handle would be copied out
  // instead of moved.
  return std::move(*compiled);
}

bool zarn::accepts(std::string_view text) const noexcept { return compiled_->accepts(text); }

std::uint64_t zarn::encode(std::string_view text) const noexcept { return compiled_->encode(text); }

std::string zarn::decode(std::uint64_t value) const {
  std::string out;
  if (!compiled_->try_decode(value, out))
    throw std::out_of_range("This zarn encodes the values 1 to " + detail::decimal(max_encoded_value()) + ".");
  return out;
}

bool zarn::try_decode(std::uint64_t value, std::string& out) const { return compiled_->try_decode(value, out); }

bool zarn::try_decode(std::uint64_t value, char* buffer, std::size_t capacity, std::size_t& length) const noexcept {
  // Straight into the caller's buffer when the longest text fits: decode
  // writes the text and nothing else, and nothing when it fails.
  if (capacity >= compiled_->max_length) {
    // Here decode writes without being told the capacity, which is why this path needs room for
    // max_length characters even when the text for this value is shorter.
    const int n = compiled_->decode(value, buffer);
    length = n < 0 ? 0 : static_cast<std::size_t>(n);
    // Zero is a valid length, so callers must tell failure by the returned bool and not by length
    // being 0.
    return n >= 0;
  }
  // The length is known only after decoding, so a smaller buffer is served through the stack. With
  // max_length 12 and capacity 8, a 6 character text is still delivered and a 9 character one is
  // refused.
  char working[detail::working_buffer_size];
  return deliver(working, compiled_->decode(value, working), buffer, capacity, length);
}

std::optional<std::string> zarn::canonical_form(std::string_view text) const {
  std::string out;
  if (!compiled_->try_get_canonical_form(text, out)) return std::nullopt;
  return out;
}

bool zarn::try_canonical_form(std::string_view text, std::string& out) const {
  return compiled_->try_get_canonical_form(text, out);
}

bool zarn::try_canonical_form(std::string_view text, char* buffer, std::size_t capacity,
                              std::size_t& length) const noexcept {
  return compiled_->try_canonical_form(text, buffer, capacity, length);
}

// The view owns no text; treat it as valid no longer than some handle to the same compilation
// lives.
std::string_view zarn::pattern() const noexcept { return compiled_->pattern; }

std::uint64_t zarn::max_encoded_value() const noexcept { return compiled_->max_encoded_value(); }

std::size_t zarn::max_length() const noexcept { return compiled_->max_length; }

bool zarn::unifies_text() const noexcept { return compiled_->canonicaliser != nullptr; }

std::size_t zarn::viable_prefix_length(std::string_view text) const noexcept {
  return compiled_->accepting_map().viable_prefix_length(text);
}

acceptor_graph zarn::acceptor() const {
  // Breadth first from the start over the character transitions; the end
  // transitions only mark states accepting.
  const detail::state_map& map = compiled_->accepting_map();
  acceptor_graph graph;
  std::unordered_map<const detail::state*, std::size_t> number;
  // A state is numbered at the moment it is queued, never when it is taken out, so it enters the
  // queue only once however many arcs lead to it.
  std::deque<const detail::state*> queue{map.start};
  number.emplace(map.start, 0);
  while (!queue.empty()) {
    const detail::state* s = queue.front();
    queue.pop_front();
    // States leave the queue in the order they were numbered, so the size of graph.states before
    // the push is exactly this state's number. Pushing the state later, or changing the queue
    // order, would make arcs point at the wrong states.
    const std::size_t from = graph.states.size();
    graph.states.push_back({s->accepting()});
    for (const detail::transition& t : s->transitions) {
      if (t.chars.empty()) continue;
      // The size is read before the insertion: with states 0 to 2 known, a new target gets 3. For
      // a known target emplace changes nothing, and found gives its earlier number.
      const auto [found, fresh] = number.emplace(t.target, number.size());
      if (fresh) queue.push_back(t.target);
      acceptor_arc arc{from, found->second, {}};
      // Sets hold only bytes below 0x80, so 128 values cover them. The counter is an int because a
      // signed char could not reach the bound.
      for (int c = 0; c < 128; ++c) {
        if (!t.chars.contains(static_cast<char>(c))) continue;
        // Characters come in ascending order, so a run grows only when its last character is the
        // direct predecessor. The set of 0 to 9 and a gives two runs: 0 to 9, then a to a.
        if (!arc.runs.empty() && arc.runs.back().last == c - 1)
          arc.runs.back().last = static_cast<char>(c);
        else
          arc.runs.push_back({static_cast<char>(c), static_cast<char>(c)});
      }
      graph.arcs.push_back(std::move(arc));
    }
  }
  return graph;
}

bool zarn::try_compare(const zarn& left, const zarn& right, zarn_comparison& result, int budget) {
  // Resetting first means a failed call leaves a default comparison, not answers from an earlier
  // one.
  result = zarn_comparison{};
  // Only this comparison takes the budget and can fail, so it runs before the other two and spares
  // their work when it is undecided.
  const std::optional<set_relationship> encoding = try_compare_encoding(left, right, budget);
  if (!encoding) return false;
  result.accepted_text = compare_accepted_text(left, right);
  result.encoding = *encoding;
  result.canonical_forms = compare_canonical_forms(left, right);
  return true;
}

bool zarn::try_compare(const zarn& left, const zarn& right, zarn_comparison& result) {
  return try_compare(left, right, result, zarn_default_comparison_budget);
}

zarn_comparison zarn::compare(const zarn& left, const zarn& right, int budget) {
  zarn_comparison result;
  if (!try_compare(left, right, result, budget))
    throw std::runtime_error(
        "The relationship between the encodings of these two zarns could not be decided within the budget. "
        "Their accepted text and canonical forms can still be compared.");
  return result;
}

zarn_comparison zarn::compare(const zarn& left, const zarn& right) {
  return compare(left, right, zarn_default_comparison_budget);
}

// This compares the accepting maps, while compare_canonical_forms uses the canonical maps, so one
// pair of patterns can get different answers from the two.
set_relationship zarn::compare_accepted_text(const zarn& left, const zarn& right) {
  return detail::relations::compare_languages(left.compiled_->accepting_map(), right.compiled_->accepting_map());
}

set_relationship zarn::compare_canonical_forms(const zarn& left, const zarn& right) {
  return detail::relations::compare_languages(*left.compiled_->canonical_map, *right.compiled_->canonical_map);
}

std::optional<set_relationship> zarn::try_compare_encoding(const zarn& left, const zarn& right, int budget) {
  // This starting value is not an answer: an undecided comparison returns nullopt, which callers
  // must keep apart from incomparable.
  set_relationship encoding = set_relationship::incomparable;
  if (!detail::relations::try_compare_encodings(*left.compiled_, *right.compiled_, encoding, budget))
    return std::nullopt;
  return encoding;
}

std::uint64_t zarn::first_divergent_value(const zarn& left, const zarn& right) {
  return detail::relations::first_divergent_value(*left.compiled_->canonical_map, *right.compiled_->canonical_map);
}

std::string zarn::emit(output_language language, std::string_view name, zarn_value_type value_type,
                       std::string_view margin, std::string_view newline, std::string_view indent) const {
  return emit(language, name, value_type, margin, newline, indent, emit_layout::switch_);
}

std::string zarn::emit(output_language language, std::string_view name, zarn_value_type value_type,
                       std::string_view margin, std::string_view newline, std::string_view indent,
                       emit_layout layout) const {
  return detail::generator_for(language).emit(*compiled_, name, value_type, margin, newline, indent, layout);
}

const std::vector<standard_entry>& zarn::all_standard_zarns() {
  // The table is copied once, on the first call, and initialisation of a local static is thread
  // safe. Later calls return the same vector, so references to its rows stay valid until the
  // program shuts down.
  static const std::vector<standard_entry> rows(std::begin(detail::standard_table), std::end(detail::standard_table));
  return rows;
}

// An empty result means only that no row matches. A row that is found goes through parse, which
// compiles it on every call and throws if that fails, so keep the handle when it is needed
// repeatedly.
std::optional<zarn> zarn::try_standard_zarn(std::string_view id, std::string_view variant) {
  const standard_entry* row = detail::find_standard_entry(id, variant);
  if (row == nullptr) return std::nullopt;
  return parse(row->pattern);
}

zarn zarn::standard_zarn(std::string_view id, std::string_view variant) {
  const standard_entry* row = detail::find_standard_entry(id, variant);
  // zarn_format_error also derives from invalid_argument, so one handler for that type catches
  // both an unknown id and a pattern that does not parse.
  if (row == nullptr) throw std::invalid_argument(detail::missing_standard_message(id, variant));
  return parse(row->pattern);
}

const char* relationship_name(set_relationship relationship) noexcept {
  switch (relationship) {
    case set_relationship::equal:
      return "equal";
    case set_relationship::subset_of:
      return "subset_of";
    case set_relationship::superset_of:
      return "superset_of";
    case set_relationship::incomparable:
      // Leaving the switch lets a value outside the enumerators share this answer, and having no
      // default lets compilers warn when a new enumerator is not handled.
      break;
  }
  return "incomparable";
}

}  // namespace velto
