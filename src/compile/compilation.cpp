// The operations of a compiled pattern: acceptance, ranking, unranking and
// canonical forms over the compilation's machines.
#include "compile/compilation.hpp"

#include <cstring>

#include "acceptor/codec.hpp"

namespace velto::detail {

// Members are initialised in declaration order, whatever the order here, so the maps and the
// machine have to be declared ahead of the walking tables that read them. A ranker is built only
// for a canonicaliser that got no combined encoder, the case encode_in_two_walks serves.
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
      fast_canonicaliser_(canonicaliser ? dense_tx_machine::try_build(*canonicaliser) : nullptr),
      fast_encoder_(canonicaliser ? dense_encoder::try_build(*canonicaliser, *canonical_map) : nullptr),
      ranker_(canonicaliser && !fast_encoder_ ? std::optional<dense_map>(std::in_place, *canonical_map, true)
                                              : std::nullopt),
      decoder_(dense_decoder::try_build(*canonical_map)) {}

// Must be called only where ranker_ was built. The first walk writes the canonical form to scratch
// and the second ranks it; a refused text gives 0.
std::uint64_t compilation::encode_in_two_walks(std::string_view text) const noexcept {
  char buffer[dense_tx_machine::scratch_size];
  const int n = write_canonical(text, buffer);
  if (n < 0) return 0;
  return ranker_->encode(std::string_view(buffer, static_cast<std::size_t>(n)));
}

// On failure out keeps its old contents.
bool compilation::try_decode(std::uint64_t value, std::string& out) const {
  char buffer[working_buffer_size];
  const int n = decode(value, buffer);
  if (n < 0) return false;
  out.assign(buffer, static_cast<std::size_t>(n));
  return true;
}

int compilation::canonicalise(std::string_view text, char* buffer) const noexcept {
  return canonicalise_within(text, buffer, working_buffer_size);
}

int compilation::accepted_text_within(std::string_view text, char* buffer, std::size_t capacity) const noexcept {
  // The size is tested first, so a text too long for the buffer is refused without a walk.
  if (text.size() > capacity || !accepts(text)) return -1;
  // An empty view may carry a null pointer, which memcpy must not be given even for a length of
  // zero.
  if (!text.empty()) std::memcpy(buffer, text.data(), text.size());
  return static_cast<int>(text.size());
}

bool compilation::try_get_canonical_form(std::string_view text, std::string& out) const {
  if (!canonicaliser) {
    if (!accepts(text)) return false;
    out.assign(text.data(), text.size());
    return true;
  }
  char scratch[dense_tx_machine::scratch_size];
  // Only the first n characters count: whole-word stores may leave stray ones after them.
  const int n = write_canonical(text, scratch);
  if (n < 0) return false;
  out.assign(scratch, static_cast<std::size_t>(n));
  return true;
}

std::size_t compilation::walking_memory() const noexcept {
  return acceptor_.memory() + (fast_canonicaliser_ ? fast_canonicaliser_->memory() : 0) +
         (fast_encoder_ ? fast_encoder_->memory() : 0) + (ranker_ ? ranker_->memory() : 0) +
         (decoder_ ? decoder_->memory() : 0);
}

}  // namespace velto::detail
