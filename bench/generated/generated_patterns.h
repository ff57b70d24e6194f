/* The standard patterns as generated C, seen from the benchmark: one row per
 * pattern with the generated functions (value type uint64), for the switch
 * layout and for the tables layout. */
#ifndef ZARN_BENCH_GENERATED_PATTERNS_H
#define ZARN_BENCH_GENERATED_PATTERNS_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct generated_pattern {
  const char *id;
  const char *variant;
  bool (*accepts)(const char *text, size_t text_length);
  uint64_t (*encode)(const char *text, size_t text_length);
  bool (*decode)(uint64_t value, char *destination, size_t capacity, size_t *length);
  bool (*canonical_form)(const char *text, size_t text_length, char *destination, size_t capacity, size_t *length);
};

extern const struct generated_pattern generated_patterns[];
extern const struct generated_pattern generated_tables[];
extern const size_t generated_pattern_count;

#ifdef __cplusplus
}
#endif

#endif
