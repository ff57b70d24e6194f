// Number-to-text helpers used to build messages and generated code.
#pragma once

#include <cstdint>
#include <string>

namespace velto::detail {

// Decimal digits, no grouping or padding; a minus sign for a negative int.
std::string decimal(std::uint64_t value);
std::string decimal(int value);

// Upper-case hexadecimal with at least `digits` digits, zeros on the left;
// 0 with digits of 0 or less gives the empty string.
std::string hex_upper(unsigned value, int digits);

}  // namespace velto::detail
