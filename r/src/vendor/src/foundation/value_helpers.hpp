// Number helpers: decimal and hexadecimal texts for messages and generated
// code, powers of ten for decimal ranges, and the hash step of the
// hash-consing factories.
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

// 10 to the power n, for 0 <= n <= 19.
std::uint64_t power_of_ten(int n);

// One step of a node's hash: the hash so far, then one more field.
inline std::uint64_t hash_mix(std::uint64_t seed, std::uint64_t value) { return seed * 31 + value; }

}  // namespace velto::detail
