// hand_machine: a canonicalising machine assembled state by state, for tests
// that need shapes the builder never makes (damaged references, missing
// targets) or a machine small enough to follow by eye.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "canonical/tx_machine.hpp"

namespace velto::detail {

// States are added targets first; the last one added is the start.
class hand_machine {
 public:
  tx_state* add(std::optional<std::string> end_output = std::nullopt) {
    auto s = std::make_unique<tx_state>();
    s->id = m.states.size();
    s->end_output = std::move(end_output);
    m.states.push_back(std::move(s));
    m.start = m.states.back().get();
    return m.states.back().get();
  }
  static void link(tx_state* from, ascii_char_set chars, std::string output, const tx_state* to) {
    from->transitions.push_back({chars, std::move(output), to});
  }

  // The result with a guard zone after the 2000 characters of the buffer,
  // which must stay untouched.
  std::optional<std::string> run(std::string_view text) const {
    char buffer[tx_machine::buffer_size + 64];
    std::memset(buffer, '#', sizeof buffer);
    const int n = m.canonicalise(text, buffer);
    for (std::size_t i = tx_machine::buffer_size; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '#') << "overrun";
    if (n < 0) return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(n));
  }

  tx_machine m;
};

}  // namespace velto::detail
