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

#include "acceptor/dense_map.hpp"
#include "acceptor/state_map.hpp"
#include "canonical/dense_tx_machine.hpp"
#include "canonical/tx_machine.hpp"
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

  bool accepts(std::string_view text) const noexcept { return acceptor_->accepts(text); }
  std::uint64_t encode(std::string_view text) const noexcept;
  int decode(std::uint64_t value, char* buffer) const noexcept;
  bool try_decode(std::uint64_t value, std::string& out) const;
  int canonicalise(std::string_view text, char* buffer) const noexcept;
  bool try_get_canonical_form(std::string_view text, std::string& out) const;

  // Bytes held by the walking tables below.
  std::size_t walking_memory() const noexcept;

 private:
  // Walking tables of the machines above, built once here so that the
  // operations run table walks instead of transition scans (see dense_map
  // and dense_tx_machine); they answer exactly as the machines do.
  const std::optional<dense_map> fast_accept_;                       // with accept_map
  const dense_map fast_canonical_;                                   // ranked
  const std::unique_ptr<const dense_tx_machine> fast_canonicaliser_; // with a canonicaliser that passes its checks
  const dense_map* const acceptor_;                                   // fast_accept_ when present, else fast_canonical_
};

}  // namespace velto::detail
