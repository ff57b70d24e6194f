// The diagnostic catalogue and the internal diagnostic record.
//
// Every way a pattern can be refused is one row of a fixed catalogue,
// ZARN1001 to ZARN1063. A failing stage reports exactly one diagnostic as a
// zarn_error (which row, the argument that fills its placeholder, and the
// byte offset and length in the pattern); the public class turns it into the
// code text and the finished message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velto::detail {

// One enumerator per catalogue row, in code order: 0 is ZARN1001.
enum class zarn_message : int {
  atom_quantified_twice,  // ZARN1001
  interval_dash_separator,  // ZARN1002
  interval_unbounded,  // ZARN1003
  interval_not_closed,  // ZARN1004
  interval_count_expected,  // ZARN1005
  interval_count_split,  // ZARN1006
  interval_counts_reversed,  // ZARN1007
  interval_count_too_long,  // ZARN1008
  group_not_closed,  // ZARN1009
  keep_after_optional,  // ZARN1010
  delete_after_optional,  // ZARN1011
  keep_split,  // ZARN1012
  delete_split,  // ZARN1013
  rendering_missing,  // ZARN1014
  decimal_range_space_after_hash,  // ZARN1015
  hash_without_range,  // ZARN1016
  decimal_range_comma_separator,  // ZARN1017
  decimal_range_not_closed,  // ZARN1018
  decimal_bound_expected,  // ZARN1019
  decimal_bound_split,  // ZARN1020
  decimal_lower_bound_longer,  // ZARN1021
  decimal_upper_bound_leading_zero,  // ZARN1022
  decimal_bounds_reversed,  // ZARN1023
  decimal_bound_too_long,  // ZARN1024
  set_not_closed,  // ZARN1025
  set_range_block_bound,  // ZARN1026
  set_range_reversed,  // ZARN1027
  set_empty,  // ZARN1028
  escape_whitespace,  // ZARN1029
  escape_at_end,  // ZARN1030
  escape_unknown,  // ZARN1031
  invalid_byte,  // ZARN1032
  element_expected_at_end,  // ZARN1033
  alternative_empty,  // ZARN1034
  unification_without_subject,  // ZARN1035
  pattern_incomplete,  // ZARN1036
  reserved_character,  // ZARN1037
  unexpected_character,  // ZARN1038
  unification_nested,  // ZARN1039
  keep_subject_not_single,  // ZARN1040
  rendering_not_single,  // ZARN1041
  element_not_deletable,  // ZARN1042
  rendering_not_generated,  // ZARN1043
  canonical_form_not_single,  // ZARN1044
  canonical_form_not_single_witness,  // ZARN1045
  too_many_values,  // ZARN1046
  string_too_long,  // ZARN1047
  too_many_states,  // ZARN1048
  too_many_canonicaliser_states,  // ZARN1049
  too_many_pair_states,  // ZARN1050
  intermediate_too_long,  // ZARN1051
  fold_in_set,  // ZARN1052
  mark_split,  // ZARN1053
  mark_not_on_zero,  // ZARN1054
  mark_not_leading,  // ZARN1055
  mark_on_upper_bound,  // ZARN1056
  group_not_open,  // ZARN1057
  fold_starts_rendering,  // ZARN1058
  unbounded_repetition,  // ZARN1059
  any_character,  // ZARN1060
  anchor,  // ZARN1061
  fixed_count_zero,  // ZARN1062
  nesting_too_deep,  // ZARN1063
};

inline constexpr int zarn_message_count = 63;

// Limits that the stages enforce and the messages state.
inline constexpr int state_budget = 2000;        // ZARN1048, ZARN1049, ZARN1050
inline constexpr int max_text_length = 1999;     // ZARN1047, ZARN1051
inline constexpr int max_nesting_depth = 1000;   // ZARN1063

struct zarn_error {
  zarn_message message;
  std::string argument;     // replaces "{0}"; empty when the row has none
  std::size_t offset = 0;   // first byte in the pattern
  std::size_t length = 0;   // bytes covered; 0 marks a point

  zarn_error(zarn_message m, std::size_t off, std::size_t len) : message(m), offset(off), length(len) {}
};

// The code text of the row, "ZARN1001" to "ZARN1063".
std::string_view message_code(zarn_message message);

// The catalogue text with its placeholder filled: the limit rows state their
// fixed limit and ignore the argument; other rows take the argument in place
// of every "{0}" when it is not empty (ZARN1045 takes it even when empty, so
// an empty witness reads '').
std::string format_message(zarn_message message, std::string_view argument);

}  // namespace velto::detail
