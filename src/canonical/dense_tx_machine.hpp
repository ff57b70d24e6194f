// dense_tx_machine: a canonicalising machine laid out as a table, for
// canonical forms at a few cycles per byte.
//
// tx_machine::canonicalise scans each state's transitions for the one whose
// class holds the byte and then decodes the transition's output unit by
// unit, checking every write and every reference as it goes. Here, as in
// dense_map, every state is a row with one column per byte class
// (byte_classes): a cell holds the next row, as its offset in the table,
// and the index of the step's output. Row 0 is dead and writes nothing.
//
// Outputs are short in practice (a copy of the byte just read, a separator
// before it, a few delayed digits), so each is packed into one 64-bit word:
// its literal bytes in place, and its references taken from a register that
// holds the last eight bytes read. A step then stores one word and advances
// by the output's length, with no loop and no branch; an output that does
// not fit the word is spelt out unit by unit. The word stores may run up to
// eight characters past the end of the output, so they go to a scratch
// buffer with that much room to spare.
//
// The checks are made once, when the table is built: every reference
// reaches only characters read on every path to its state, and no path
// writes more than tx_machine::buffer_size characters. A machine that fails
// them gets no table, and callers use the machine itself.
//
// Answers (lengths, written characters, refusals) are those of
// tx_machine::canonicalise.
//
// Memory: 8 bytes per cell (two tables of 4), one row per state plus the dead row, one column
// per class plus two, and 40 bytes per distinct output of a transition.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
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
  // tx_machine::buffer_size characters, and on success exactly the returned
  // number of characters is written.
  int canonicalise(std::string_view text, char* buffer) const noexcept;

  // Room for write_canonical: a whole word may be stored at the end.
  static constexpr std::size_t scratch_size = tx_machine::buffer_size + 8;
  // As canonicalise, but into `scratch` (scratch_size characters), where
  // characters after the returned number may be overwritten as well; this
  // spares the copy when the text is only read back.
  int write_canonical(std::string_view text, char* scratch) const noexcept;

  // Bytes held by the tables.
  std::size_t memory() const noexcept;

 private:
  struct unit {
    char literal;
    std::uint8_t age;  // for a reference: how many positions before the current one
    bool reference;
  };
  // An output as a word: its literal bytes in place, and up to two runs of
  // input characters taken from the window of the last eight bytes read
  // (shifted right, masked, shifted left into place). An output that does
  // not fit is spelt out in units instead.
  struct packed_output {
    std::uint64_t literals = 0;
    std::uint64_t mask[2] = {0, 0};
    std::uint8_t right[2] = {0, 0};
    std::uint8_t left[2] = {0, 0};
    bool spelt_out = false;
    std::uint32_t length = 0;
    std::uint32_t first_unit = 0;  // into units_, when spelt out
  };

  static packed_output pack(const std::string& literals, const std::vector<int>& ages, std::vector<unit>& units);
  explicit dense_tx_machine(byte_classes classes);

  byte_classes classes_;
  std::uint32_t start_ = 0;
  // Two parallel tables rather than one of pairs, so that the chain of
  // loads from row to row reads whole words without unpacking.
  // [row + column]: offset of the next row; end column: non-zero when the
  // text may end.
  std::vector<std::uint32_t> next_;
  // [row + column]: index into outputs_; end column: the end output.
  std::vector<std::uint32_t> output_;
  std::vector<packed_output> outputs_;  // outputs_[0] is empty
  std::vector<unit> units_;
};

}  // namespace velto::detail
