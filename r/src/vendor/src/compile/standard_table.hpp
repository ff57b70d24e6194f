// standard_table: the built-in table of standard patterns and its lookup.
#pragma once

#include <cstddef>
#include <string_view>

#include <velto/zarn.hpp>

namespace velto::detail {

inline constexpr std::size_t standard_table_size = 10;
extern const standard_entry standard_table[standard_table_size];

// The first row whose id and variant equal the given ones with only the
// letters A to Z folded; an empty variant means "default". Null when none.
const standard_entry* find_standard_entry(std::string_view id, std::string_view variant) noexcept;

// The message for a lookup that found no row: no such id, or no such
// variant of an id the table holds.
std::string missing_standard_message(std::string_view id, std::string_view variant);

}  // namespace velto::detail
