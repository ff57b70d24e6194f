// dense_tx_machine: a canonicalising machine laid out as a table, for
// canonical forms at a few cycles per byte.
//
// tx_machine::canonicalise scans each state's transitions for the one whose
// class holds the byte and then decodes the transition's output unit by
// unit, checking every write and every reference as it goes. Here, as in
// dense_map, every state is a row with one column per byte class
// (byte_classes): a cell holds the next row, as its offset in the table, and
// the index of the step's output. Row 0 is dead and writes nothing. Outputs
// are decoded once into units (a literal byte, or the input character so
// many positions back), and the checks are made once, when the table is
// built: every reference reaches only characters read on every path to its
// state, and no path writes more than the caller's buffer holds. A machine
// that fails them gets no table, and callers use the machine itself.
//
// Answers (lengths, written characters, refusals) are those of
// tx_machine::canonicalise; on success exactly the returned number of
// characters is written.
//
// Memory: 8 bytes per cell, one row per state plus the dead row, one column
// per class plus two, and 3 bytes per output unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "acceptor/byte_classes.hpp"
#include "canonical/tx_machine.hpp"

namespace velto::detail {

class dense_tx_machine {
 public:
  // The table of the machine, or null when the machine fails the checks
  // above (or has no start, a transition without a target, or a cycle).
  static std::unique_ptr<dense_tx_machine> try_build(const tx_machine& machine);

  // As tx_machine::canonicalise: the caller's buffer holds
  // tx_machine::buffer_size characters.
  int canonicalise(std::string_view text, char* buffer) const noexcept;

  // Bytes held by the tables.
  std::size_t memory() const noexcept;

 private:
  struct cell {
    std::uint32_t next;    // offset of the next row; in the end column, non-zero when the text may end
    std::uint32_t output;  // index into outputs_; in the end column, the end output
  };
  struct unit {
    char literal;
    std::uint8_t age;  // for a reference: how many positions before the current one
    bool reference;
  };
  struct output_span {
    std::uint32_t first;  // into units_
    std::uint32_t length;
  };

  explicit dense_tx_machine(byte_classes classes);

  byte_classes classes_;
  std::uint32_t start_ = 0;
  std::vector<cell> cells_;
  std::vector<output_span> outputs_;  // outputs_[0] is empty
  std::vector<unit> units_;
};

}  // namespace velto::detail
