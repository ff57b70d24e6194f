// compilation: the immutable result of compiling one pattern.
//
// It keeps the pattern text, its syntax tree, the state map of the canonical
// texts (the only map used for ranking), and, when the pattern unifies text,
// the state map of the accepted texts and the canonicalising machine. Every
// operation is const and works in fixed stack buffers, so one compilation is
// shared by any number of handles and threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "acceptor/codec.hpp"
#include "acceptor/dense_decoder.hpp"
#include "acceptor/dense_map.hpp"
#include "acceptor/state_map.hpp"
#include "canonical/dense_encoder.hpp"
#include "canonical/dense_tx_machine.hpp"
#include "canonical/tx_machine.hpp"
#include "foundation/built_once.hpp"
#include "front_end/ast.hpp"

namespace velto::detail {

// Room for the longest canonical text (1999 characters) with one to spare.
inline constexpr std::size_t working_buffer_size = 2000;

class compilation {
 public:
  compilation(std::string pattern_text, std::shared_ptr<ast> syntax_tree, std::unique_ptr<state_map> accepted,
              std::unique_ptr<state_map> canonical, std::unique_ptr<tx_machine> machine);

  const std::string pattern;
  const std::shared_ptr<ast> tree;
  const std::unique_ptr<state_map> accept_map;     // only when the pattern unifies text
  const std::unique_ptr<state_map> canonical_map;  // always
  const std::unique_ptr<tx_machine> canonicaliser; // only when the pattern unifies text
  const std::size_t max_length;                    // longest canonical text

  // The map that decides acceptance: accept_map when present.
  const state_map& accepting_map() const noexcept { return accept_map ? *accept_map : *canonical_map; }
  std::uint64_t max_encoded_value() const noexcept { return canonical_map->start->count; }

  bool accepts(std::string_view text) const noexcept { return acceptor_.accepts(text); }
  // Inline, as the public encode is little more than one of these walks.
  std::uint64_t encode(std::string_view text) const noexcept {
    if (!canonicaliser) return acceptor_.encode(text);
    if (const dense_encoder* table = fast_encoder_.get()) return table->encode(text);
    return encode_first_or_slowly(text);
  }
  // Inline, as the public buffer form is little more than this walk.
  int decode(std::uint64_t value, char* buffer) const noexcept {
    return decoder_ ? decoder_->decode(value, buffer) : codec::decode(*canonical_map, value, buffer);
  }
  bool try_decode(std::uint64_t value, std::string& out) const;
  int canonicalise(std::string_view text, char* buffer) const noexcept;
  // As canonicalise, into a buffer of `capacity` characters: -1, with
  // nothing written, when the text is refused or its canonical form does not
  // fit. Inline, as the public buffer form is little more than this.
  [[gnu::always_inline]] int canonicalise_within(std::string_view text, char* buffer,
                                                 std::size_t capacity) const noexcept {
    if (!canonicaliser) return accepted_text_within(text, buffer, capacity);
    if (const dense_tx_machine* table = fast_canonicaliser_.get())
      return table->canonicalise_within(text, buffer, capacity);
    return canonicalise_within_first_or_slowly(text, buffer, capacity);
  }
  bool try_get_canonical_form(std::string_view text, std::string& out) const;
  // As canonicalise_within, with the length (0 on failure) beside the
  // answer, as the public buffer form gives them: the table's walk sets
  // both, with no conversion between.
  bool try_canonical_form(std::string_view text, char* buffer, std::size_t capacity,
                          std::size_t& length) const noexcept {
    if (canonicaliser)
      if (const dense_tx_machine* table = fast_canonicaliser_.get())
        return table->try_canonical_form(text, buffer, capacity, length);
    return try_canonical_form_slowly(text, buffer, capacity, length);
  }

  // Bytes held by the walking tables below, those built so far.
  std::size_t walking_memory() const noexcept;

 private:
  // encode and write_canonical before their table is built, or without one.
  std::uint64_t encode_first_or_slowly(std::string_view text) const noexcept;
  int write_canonical_first_or_slowly(std::string_view text, char* scratch) const noexcept;
  int canonicalise_within_first_or_slowly(std::string_view text, char* buffer, std::size_t capacity) const noexcept;
  // try_canonical_form without the table built: out of line, so that the
  // common path keeps no frame and jumps straight to the table's walk.
  bool try_canonical_form_slowly(std::string_view text, char* buffer, std::size_t capacity,
                                 std::size_t& length) const noexcept;
  // canonicalise_within without a canonicaliser: the text itself when it is
  // accepted and fits.
  int accepted_text_within(std::string_view text, char* buffer, std::size_t capacity) const noexcept;
  // The canonicaliser's output for `text` in `scratch` (dense_tx_machine::scratch_size
  // characters), by its walking table when it has one; -1 when refused.
  int write_canonical(std::string_view text, char* scratch) const noexcept {
    if (const dense_tx_machine* table = fast_canonicaliser_.get()) return table->write_canonical(text, scratch);
    return write_canonical_first_or_slowly(text, scratch);
  }

  // Walking tables of the machines above, so that the operations run table
  // walks instead of transition scans (see dense_map, dense_decoder,
  // dense_tx_machine and dense_encoder); they answer exactly as the
  // machines do.
  // Built here: of accepting_map(), ranked when that is canonical_map, and
  // of canonical_map, whose counts never overflow in a compilation.
  const dense_map acceptor_;
  const std::unique_ptr<const dense_decoder> decoder_;
  // Built on first use, as they take most of the memory and the time of a
  // compilation, and many callers of a pattern never canonicalise: with a
  // canonicaliser that passes the tables' checks.
  const built_once<dense_tx_machine> fast_canonicaliser_;
  const built_once<dense_encoder> fast_encoder_;
  // The ranked canonical_map, for a canonicaliser without fast_encoder_.
  const built_once<dense_map> ranker_;
};

}  // namespace velto::detail
