/*
 * zarn_boundary: the only door between the server's C code and the core.
 *
 * Every function here is implemented in C++ behind a catch-all: it never
 * throws, never calls into the server (so no error can longjmp across a C++
 * frame) and answers with plain values. A failure comes back as a status and
 * a zarn_problem whose malloc'd texts the caller turns into an SQL error
 * (freeing them) once the C++ frames are gone.
 *
 * Compiled patterns live in a per-backend cache (an LRU of
 * ZARN_CACHE_SLOTS patterns under a memory cap) on the C++ heap, outside
 * every memory context. A caller remembers a zarn_ref for the pattern it
 * last used, so that repeated calls with one pattern skip the lookup; it
 * must reset the ref (generation 0) whenever it passes another pattern, as
 * a current ref is trusted without comparing the pattern.
 */
#ifndef ZARN_BOUNDARY_H
#define ZARN_BOUNDARY_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define ZARN_PG_NOTHROW noexcept
extern "C" {
#else
#define ZARN_PG_NOTHROW
#endif

#define ZARN_CACHE_SLOTS 64
#define ZARN_CACHE_BYTES ((size_t) 32 * 1024 * 1024)
/* Canonical texts have at most 1999 characters. */
#define ZARN_TEXT_CAPACITY 2000

typedef enum zarn_status
{
	ZARN_OK = 0,
	ZARN_REFUSED_PATTERN,		/* 2201B, with the caret display */
	ZARN_OUT_OF_RANGE,			/* 22003 */
	ZARN_TOO_LARGE_FOR_BIGINT,	/* 22003, with a hint naming the numeric form */
	ZARN_BAD_ARGUMENT,			/* 22023 */
	ZARN_OUT_OF_MEMORY,			/* 53200 */
	ZARN_INTERNAL				/* XX000 */
} zarn_status;

/* malloc'd texts; NULL where there is none. */
typedef struct zarn_problem
{
	char	   *message;
	char	   *detail;
	char	   *hint;
} zarn_problem;

/* A remembered cache entry: slot and generation; generation 0 is none. */
typedef struct zarn_ref
{
	uint32_t	slot;
	uint64_t	generation;
} zarn_ref;

typedef struct zarn_text_view
{
	const char *data;
	size_t		length;
} zarn_text_view;

typedef struct zarn_check_result
{
	bool		valid;
	char		code[16];
	char	   *message;		/* malloc'd, when refused */
	size_t		offset;
	size_t		length;
	uint64_t	max_encoded_value;
	size_t		max_length;
	bool		unifies;
} zarn_check_result;

typedef struct zarn_compare_result
{
	const char *accepted_text;	/* static names */
	const char *encoding;		/* NULL when the budget did not suffice */
	const char *canonical_forms;
	uint64_t	first_divergent_value;
} zarn_compare_result;

typedef struct zarn_standard_row
{
	zarn_text_view id;
	zarn_text_view name;
	zarn_text_view variant;
	zarn_text_view pattern;
	zarn_text_view notes;
} zarn_standard_row;

zarn_status zarn_pg_accepts_text(zarn_ref *ref, zarn_text_view pattern, zarn_text_view text,
							  bool *accepted, zarn_problem *problem) ZARN_PG_NOTHROW;

/* *found false for a refused text; buffer holds ZARN_TEXT_CAPACITY bytes. */
zarn_status zarn_pg_canonical_text(zarn_ref *ref, zarn_text_view pattern, zarn_text_view text,
								char *buffer, size_t *length, bool *found,
								zarn_problem *problem) ZARN_PG_NOTHROW;

/* With fits_bigint, refuses a pattern whose maximum is above 2^63 - 1. */
zarn_status zarn_pg_encode_text(zarn_ref *ref, zarn_text_view pattern, zarn_text_view text,
							 bool fits_bigint, uint64_t *value, zarn_problem *problem) ZARN_PG_NOTHROW;

/* The value as decimal text (from a bigint or a numeric); buffer as above. */
zarn_status zarn_pg_decode_value(zarn_ref *ref, zarn_text_view pattern, const char *value,
							  char *buffer, size_t *length, zarn_problem *problem) ZARN_PG_NOTHROW;

zarn_status zarn_pg_check_pattern(zarn_text_view pattern, zarn_check_result *result,
							   zarn_problem *problem) ZARN_PG_NOTHROW;

zarn_status zarn_pg_compare_patterns(zarn_text_view left, zarn_text_view right, int32_t budget,
								  zarn_compare_result *result, zarn_problem *problem) ZARN_PG_NOTHROW;

zarn_status zarn_pg_standard_pattern(zarn_text_view id, zarn_text_view variant,
								  zarn_text_view *pattern, zarn_problem *problem) ZARN_PG_NOTHROW;

zarn_status zarn_pg_standard_rows(size_t *count, zarn_problem *problem) ZARN_PG_NOTHROW;
/* Row `index` (below the count): views of static text. */
void		zarn_pg_standard_row_at(size_t index, zarn_standard_row *row) ZARN_PG_NOTHROW;

#ifdef __cplusplus
}
#endif

#endif
