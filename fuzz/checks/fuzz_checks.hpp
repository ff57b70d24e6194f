// fuzz_checks: the invariants the fuzzers check, as plain functions, so that
// the ordinary test suite can replay every saved input without libFuzzer.
//
// Each check takes the raw bytes of one input and returns an empty string
// when every invariant holds, or a description of the first one broken.
//
//   check_parse       the bytes are a pattern: it compiles, or it is refused
//                     with exactly one diagnostic ZARN1001..ZARN1063 whose
//                     message is not empty and whose range lies inside the
//                     pattern.
//   check_operations  byte 0 chooses the pattern: below 0x80 one of
//                     operation_seed_patterns() (byte 0 modulo their
//                     number) and the texts start at byte 1; otherwise the
//                     pattern is the bytes from 1 up to the first NUL and
//                     the texts follow it. The texts are separated by NUL
//                     bytes; each also names a value (its first eight bytes,
//                     little-endian). Every text and value goes through the
//                     class and the C interface, and the answers must agree
//                     with each other: round trips, fixed points, buffers
//                     written exactly or not at all. The pattern is also
//                     compared with itself (equal in every respect, no
//                     divergent value) and with an edit of it chosen by the
//                     first text, both ways round: the relationships swap,
//                     the first divergent value stays, and the texts bear
//                     the relationships out.
//                     Code generation, with arguments from the first bytes
//                     of the texts, succeeds or gives exactly the
//                     documented refusal, through the class and zarn_emit.
//   check_infer       byte 0 chooses max_outliers: up to 200 a share of
//                     200 (0 to 1), above it a value outside 0 to 1 that
//                     must be refused. Byte 1 holds flags: bit 0 turns
//                     unification off, bit 1 separates the texts by NUL
//                     bytes instead of line feeds, bit 2 runs zarn_infer
//                     too, bit 3 infers again from the distinct texts in
//                     reverse order with their counts. The texts follow.
//                     The result compiles, accepts every text but the
//                     outliers and refuses them; the counts add up, the
//                     outliers come most frequent first, ties in byte
//                     order, and no more of the texts a pattern could hold
//                     are left out than max_outliers allows. Nothing is
//                     inferred only when no text fits in a pattern.
//
//   std::string broken = check_operations(bytes);
//   if (!broken.empty()) { report(broken); }
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velto::detail {

std::string check_parse(std::string_view input);
std::string check_operations(std::string_view input);
std::string check_infer(std::string_view input);

// The ten standard patterns and a few more that unify text.
const std::vector<std::string_view>& operation_seed_patterns();

// Runs the check of the named target ("parse", "operations" or "infer").
std::string check_fuzz_input(std::string_view target, std::string_view input);

}  // namespace velto::detail
