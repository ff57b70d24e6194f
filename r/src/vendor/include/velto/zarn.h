/* The plain C interface of the zarn library.
 *
 * Compiles zarn patterns and uses them to accept, encode, decode and
 * canonicalise texts, from any language with a C foreign-function interface.
 * No function throws or aborts: failure is a null pointer, false or 0. Texts
 * are passed as a pointer and a length (any bytes) or, in the _cstr forms, as
 * NUL-terminated strings; texts handed out are NUL-terminated. Handles are
 * immutable and may be used from several threads at once, but must not be
 * freed while another thread uses them.
 */
#ifndef VELTO_ZARN_H
#define VELTO_ZARN_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#if defined(ZARN_BUILDING_SHARED)
#define ZARN_API __attribute__((visibility("default")))
#else
#define ZARN_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct zarn zarn;             /* a compiled pattern */
typedef struct zarn_error zarn_error; /* why a pattern was refused */

/* Compiles a pattern. On failure returns null and, when error is not null,
 * stores a new diagnostic in *error (release it with zarn_error_free). *error
 * is set to null first. Release the handle with zarn_free. */
ZARN_API zarn* zarn_parse(const char* pattern, size_t length, zarn_error** error);
ZARN_API void zarn_free(zarn* z);

ZARN_API const char* zarn_error_code(const zarn_error* e);    /* "ZARN1001" ... */
ZARN_API const char* zarn_error_message(const zarn_error* e); /* finished message */
ZARN_API size_t zarn_error_offset(const zarn_error* e);       /* byte offset in the pattern */
ZARN_API size_t zarn_error_length(const zarn_error* e);       /* bytes covered */
ZARN_API void zarn_error_free(zarn_error* e);

ZARN_API const char* zarn_pattern(const zarn* z);
ZARN_API uint64_t zarn_max_encoded_value(const zarn* z);
ZARN_API size_t zarn_max_length(const zarn* z);

ZARN_API bool zarn_accepts(const zarn* z, const char* text, size_t length);
ZARN_API bool zarn_accepts_cstr(const zarn* z, const char* text);
/* The encoded value of the text, 0 when it is not accepted. */
ZARN_API uint64_t zarn_encode(const zarn* z, const char* text, size_t length);
ZARN_API uint64_t zarn_encode_cstr(const zarn* z, const char* text);

/* Writes the canonical text of a value without a NUL; *length (if not null)
 * receives its length, or 0 on failure. */
ZARN_API bool zarn_decode(const zarn* z, uint64_t value, char* buffer, size_t capacity, size_t* length);
/* As zarn_decode, but writes a NUL after the text; the text must fit in
 * capacity - 1 characters. */
ZARN_API bool zarn_decode_cstr(const zarn* z, uint64_t value, char* buffer, size_t capacity);
ZARN_API bool zarn_canonical_form(const zarn* z, const char* text, size_t text_length, char* buffer, size_t capacity,
                                  size_t* length);
ZARN_API bool zarn_canonical_form_cstr(const zarn* z, const char* text, char* buffer, size_t capacity);

/* A standard pattern by id and variant (null variant: "default"), compiled;
 * null when the table holds no such row. */
ZARN_API zarn* zarn_standard_zarn(const char* id, const char* variant);

/* Comparison of two patterns, the left first. Each field holds a
 * set_relationship: 0 incomparable, 1 equal, 2 subset_of (left in right),
 * 3 superset_of. */
typedef struct zarn_comparison_result {
  int accepted_text;   /* the accepted texts */
  int encoding;        /* the pairs (accepted text, value) */
  int canonical_forms; /* the canonical texts */
} zarn_comparison_result;

/* Sets the three fields to 0 first. True with the fields filled; false,
 * fields 0, when the encodings cannot be compared within the budget
 * (zarn_compare: zarn_default_budget()). */
ZARN_API bool zarn_compare(const zarn* a, const zarn* b, zarn_comparison_result* result);
ZARN_API bool zarn_compare_within(const zarn* a, const zarn* b, zarn_comparison_result* result, int budget);
/* The smallest value the two decode differently, or 0 when they agree on
 * every value both have. */
ZARN_API uint64_t zarn_first_divergent_value(const zarn* a, const zarn* b);

/* Code generation: self-contained source that accepts, encodes, decodes
 * and canonicalises as z does. language: 0 C#, 1 JavaScript, 2 C, 3 C++;
 * value_type: 0 int8, 1 uint8, 2 int16, 3 uint16, 4 int32, 5 uint32,
 * 6 int64, 7 uint64 (only the low 8 bits of both codes count). A null name
 * or margin is empty, a null newline "\n", a null indent a tab. Returns a
 * new NUL-terminated text (release it with zarn_string_free) and its length
 * through length when that is not null; null on any refusal (unknown
 * language or value type, a name that is not an ASCII identifier, a value
 * type too small), with *length 0. */
ZARN_API char* zarn_emit(const zarn* z, int language, const char* name, int value_type, const char* margin,
                         const char* newline, const char* indent, size_t* length);
/* As zarn_emit, in a layout of generated code: 0 one switch over the states
 * per machine (what zarn_emit writes), 1 tables of constant data walked by
 * loops, which is faster, with the same public names and behaviour (only
 * the low 8 bits count). Null, with *length 0, for any other layout too. */
ZARN_API char* zarn_emit_with_layout(const zarn* z, int language, const char* name, int value_type,
                                     const char* margin, const char* newline, const char* indent, int layout,
                                     size_t* length);

/* Inference of a pattern from a column of example texts (repeats allowed,
 * in any order; the result never depends on the order). Texts that no
 * pattern can hold (bytes outside printable ASCII, over 1999 bytes) are
 * always outliers; of the others at most max_outliers are left out, unless
 * no pattern within the limits holds them all: then the pattern holds the
 * most frequent texts that fit. */
typedef struct zarn_infer_options {
  double max_outliers; /* the largest share of the texts left out, 0 to 1 (default 0.01) */
  bool unify;          /* false: accept only the spellings seen (default true) */
} zarn_infer_options;

typedef struct zarn_outlier {
  const char* text; /* NUL-terminated; length bytes before the NUL */
  size_t length;
  uint64_t count; /* how often the column holds it */
} zarn_outlier;

typedef struct zarn_inference {
  const char* pattern; /* NUL-terminated, compiles with zarn_parse */
  size_t pattern_length;
  uint64_t texts;    /* texts read, repeats counted */
  uint64_t distinct; /* distinct texts read */
  uint64_t accepted; /* texts read (repeats counted) that the pattern accepts */
  const zarn_outlier* outliers; /* the texts left out, most frequent first, ties in byte order */
  size_t outlier_count;
} zarn_inference;

/* Fills *options with the defaults. */
ZARN_API void zarn_infer_options_init(zarn_infer_options* options);
/* Infers the pattern of count texts; lengths[i] is the length of texts[i],
 * or lengths is null and every text is NUL-terminated. A null options means
 * the defaults. Returns a new result (release it, with everything it points
 * to, with zarn_inference_free), or null when there is nothing to infer from
 * (no texts, or only texts that no pattern can hold), when max_outliers is
 * not within 0 to 1, or when memory runs out. */
ZARN_API zarn_inference* zarn_infer(const char* const* texts, const size_t* lengths, size_t count,
                                   const zarn_infer_options* options);
ZARN_API void zarn_inference_free(zarn_inference* inference);

ZARN_API void zarn_string_free(char* s);
ZARN_API const char* zarn_version(void);  /* "0.15.0" */
ZARN_API int zarn_default_budget(void);   /* 200000 */

#ifdef __cplusplus
}
#endif

#endif /* VELTO_ZARN_H */
