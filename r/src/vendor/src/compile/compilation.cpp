// The operations of a compiled pattern: acceptance, ranking, unranking and
// canonical forms over the compilation's machines.
#include "compile/compilation.hpp"

#include <cstring>

#include "acceptor/codec.hpp"

namespace velto::detail {

// Answers accept, encode, decode and canonical-form requests for one pattern, preferring dense
// tables and falling back to walking the maps and the machine. The constructor takes ownership of
// the maps and the machine, then derives the rest from the moved-in members, so it relies on their
// declaration order in the class. Without a canonicaliser, the acceptor also carries the ranks and
// encodes directly. With one, encoding and canonicalising come here until their tables are built
// on first use, or for good when none can be.
compilation::compilation(std::string pattern_text, std::shared_ptr<ast> syntax_tree,
                         std::unique_ptr<state_map> accepted, std::unique_ptr<state_map> canonical,
                         std::unique_ptr<tx_machine> machine)
    : pattern(std::move(pattern_text)),
      tree(std::move(syntax_tree)),
      accept_map(std::move(accepted)),
      canonical_map(std::move(canonical)),
      canonicaliser(std::move(machine)),
      max_length(longest_text(*canonical_map)),
      acceptor_(accepting_map(), !canonicaliser),
      decoder_(dense_decoder::try_build(*canonical_map)) {}

// Reached only with a canonicaliser; a refused text yields 0, whichever route is taken.
std::uint64_t compilation::encode_first_or_slowly(std::string_view text) const noexcept {
  if (const dense_encoder* table =
          fast_encoder_.get([this] { return dense_encoder::try_build(*canonicaliser, *canonical_map); }))
    return table->encode(text);
  // In two walks: the canonical form, then its rank.
  char buffer[dense_tx_machine::scratch_size];
  const int n = write_canonical(text, buffer);
  if (n < 0) return 0;
  const std::string_view canonical(buffer, static_cast<std::size_t>(n));
  // The ranker is requested only after the combined encoder proved unavailable, so a pattern never
  // pays for both.
  if (const dense_map* ranker = ranker_.get([this] { return std::make_unique<dense_map>(*canonical_map, true); }))
    return ranker->encode(canonical);
  return codec::encode(*canonical_map, canonical);
}

int compilation::write_canonical_first_or_slowly(std::string_view text, char* scratch) const noexcept {
  if (const dense_tx_machine* table =
          fast_canonicaliser_.get([this] { return dense_tx_machine::try_build(*canonicaliser); }))
    return table->write_canonical(text, scratch);
  return canonicaliser->canonicalise(text, scratch);
}

int compilation::canonicalise_within_first_or_slowly(std::string_view text, char* buffer,
                                                     std::size_t capacity) const noexcept {
  // The walk writes as it reads, before it knows whether the text is
  // accepted, so it writes to scratch and the result is copied once it is.
  char scratch[dense_tx_machine::scratch_size];
  const int n = write_canonical_first_or_slowly(text, scratch);
  // With a capacity of 5, a canonical form of 6 characters returns -1 and leaves the caller's
  // buffer untouched.
  if (n < 0 || static_cast<std::size_t>(n) > capacity) return -1;
  dense_tx_machine::copy_out(buffer, scratch, static_cast<std::size_t>(n));
  return n;
}

bool compilation::try_canonical_form_slowly(std::string_view text, char* buffer, std::size_t capacity,
                                            std::size_t& length) const noexcept {
  // Chooses the route again, since this is reached both without a canonicaliser and before its
  // table exists.
  const int n = canonicalise_within(text, buffer, capacity);
  // An accepted empty text also gives length 0, so only the returned bool tells it from a refusal.
  length = n < 0 ? 0 : static_cast<std::size_t>(n);
  return n >= 0;
}

// On failure `out` keeps its earlier contents.
bool compilation::try_decode(std::uint64_t value, std::string& out) const {
  char buffer[working_buffer_size];
  const int n = decode(value, buffer);
  if (n < 0) return false;
  out.assign(buffer, static_cast<std::size_t>(n));
  return true;
}

// The caller's buffer must hold working_buffer_size characters, as no smaller capacity can be
// passed here.
int compilation::canonicalise(std::string_view text, char* buffer) const noexcept {
  return canonicalise_within(text, buffer, working_buffer_size);
}

int compilation::accepted_text_within(std::string_view text, char* buffer, std::size_t capacity) const noexcept {
  if (text.size() > capacity || !accepts(text)) return -1;
  // An empty view may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!text.empty()) std::memcpy(buffer, text.data(), text.size());
  return static_cast<int>(text.size());
}

bool compilation::try_get_canonical_form(std::string_view text, std::string& out) const {
  // Without a canonicaliser an accepted text is its own canonical form, so it is copied directly,
  // with no scratch buffer.
  if (!canonicaliser) {
    if (!accepts(text)) return false;
    out.assign(text.data(), text.size());
    return true;
  }
  char scratch[dense_tx_machine::scratch_size];
  const int n = write_canonical(text, scratch);
  if (n < 0) return false;
  out.assign(scratch, static_cast<std::size_t>(n));
  return true;
}

std::size_t compilation::walking_memory() const noexcept {
  // Calling get() without a builder only looks, so measuring memory never causes a table to be
  // built; an absent one counts as 0.
  const auto of = [](const auto* table) { return table ? table->memory() : 0; };
  return acceptor_.memory() + of(decoder_.get()) + of(fast_canonicaliser_.get()) + of(fast_encoder_.get()) +
         of(ranker_.get());
}

}  // namespace velto::detail
