/*
 * zarn: the SQL functions of the extension.
 *
 * Each function reads its arguments, calls the core through the boundary
 * (zarn_boundary.h), which never throws and never reaches the server, and
 * only then, with no C++ frame left on the stack, raises an error or builds
 * its palloc'd result. A function remembers in fn_extra the pattern it last
 * compiled, so a column scanned with one pattern finds it again per row by a
 * comparison of the pattern's bytes, without a lookup.
 */
#include "postgres.h"

#include "fmgr.h"
#include "funcapi.h"
#include "miscadmin.h"
#include "utils/builtins.h"
#include "utils/numeric.h"
#include "utils/tuplestore.h"

#include "zarn_boundary.h"

/* The server refuses to load a library that lacks this block or was built for an incompatible
   server. */
PG_MODULE_MAGIC;

/* The pattern a call site used last and where the cache holds it. */
typedef struct remembered_pattern
{
	/* NULL until the first pattern is stored; afterwards the buffer is reused and replaced only by
	   a larger one. */
	char	   *bytes;			/* in fn_mcxt */
	size_t		length;
	size_t		capacity;
	/* Belongs to the pattern in bytes; the two must change together. */
	zarn_ref	ref;
} remembered_pattern;

/* Points into the value without copying, so the view lasts only as long as the value and has no
   terminating zero. The value must already be detoasted, which PG_GETARG_TEXT_PP sees to; the _ANY
   macros handle its short and long headers alike. */
static zarn_text_view
text_view(text *value)
{
	zarn_text_view view;

	view.data = VARDATA_ANY(value);
	view.length = VARSIZE_ANY_EXHDR(value);
	return view;
}

/*
 * The call site's reference for this pattern: kept when the pattern is the
 * one it used last, reset (so that the cache looks it up) when not.
 */
static zarn_ref *
pattern_ref(FunctionCallInfo fcinfo, zarn_text_view pattern)
{
	remembered_pattern *seen = (remembered_pattern *) fcinfo->flinfo->fn_extra;

	/* First call through this call site. The record must live in fn_mcxt, because the current
	   context is usually reset between rows; zeroing it leaves bytes NULL and the reference reset. */
	if (seen == NULL)
	{
		seen = MemoryContextAllocZero(fcinfo->flinfo->fn_mcxt, sizeof(remembered_pattern));
		fcinfo->flinfo->fn_extra = seen;
	}
	/* The NULL test comes first because a zeroed record has length 0 and would otherwise match an
	   empty pattern. Equal lengths keep memcmp inside both buffers. */
	if (seen->bytes != NULL && seen->length == pattern.length &&
		memcmp(seen->bytes, pattern.data, pattern.length) == 0)
		return &seen->ref;
	/* The extra byte makes even an empty pattern allocate, so bytes is not NULL once a pattern is
	   stored. After a 10-byte pattern the capacity is 11, and a 4-byte one reuses the buffer. */
	if (seen->capacity < pattern.length + 1)
	{
		/* Allocated before the old buffer is freed: if this raises an error, the record still
		   describes its old pattern correctly. */
		char	   *bytes = MemoryContextAlloc(fcinfo->flinfo->fn_mcxt, pattern.length + 1);

		if (seen->bytes != NULL)
			pfree(seen->bytes);
		seen->bytes = bytes;
		seen->capacity = pattern.length + 1;
	}
	memcpy(seen->bytes, pattern.data, pattern.length);
	seen->length = pattern.length;
	seen->ref.slot = 0;
	seen->ref.generation = 0;
	return &seen->ref;
}

/* Moves a malloc'd string into the current memory context and frees the original, even when the
   copy fails. NULL therefore means either that there was no string or that memory ran out. */
static char *
take_text(char *malloced)
{
	char	   *copy;

	if (malloced == NULL)
		return NULL;
	/* The plain allocator would raise an error and jump past the free below, leaking the original. */
	copy = MemoryContextAllocExtended(CurrentMemoryContext, strlen(malloced) + 1, MCXT_ALLOC_NO_OOM);
	if (copy != NULL)
		strcpy(copy, malloced);
	free(malloced);
	return copy;
}

/* Raises the boundary's failure as an SQL error; returns for ZARN_OK. */
static void
raise_problem(zarn_status status, zarn_problem *problem)
{
	char	   *message;
	char	   *detail;
	char	   *hint;
	int			sqlstate;

	if (status == ZARN_OK)
		return;
	/* All three strings must be taken over before ereport, which does not return and would leave
	   them allocated. */
	message = take_text(problem->message);
	detail = take_text(problem->detail);
	hint = take_text(problem->hint);
	problem->message = problem->detail = problem->hint = NULL;
	/* Both range failures share one SQLSTATE, so a handler that looks only at the code cannot tell
	   them apart. A status without a case is reported as an internal error. */
	switch (status)
	{
		case ZARN_REFUSED_PATTERN:
			sqlstate = ERRCODE_INVALID_REGULAR_EXPRESSION;
			break;
		case ZARN_OUT_OF_RANGE:
		case ZARN_TOO_LARGE_FOR_BIGINT:
			sqlstate = ERRCODE_NUMERIC_VALUE_OUT_OF_RANGE;
			break;
		case ZARN_BAD_ARGUMENT:
			sqlstate = ERRCODE_INVALID_PARAMETER_VALUE;
			break;
		case ZARN_OUT_OF_MEMORY:
			sqlstate = ERRCODE_OUT_OF_MEMORY;
			break;
		default:
			sqlstate = ERRCODE_INTERNAL_ERROR;
			break;
	}
	/* The texts go through "%s" because they may contain percent signs. A missing message, perhaps
	   one whose copy failed, falls back to the out of memory wording. */
	ereport(ERROR,
			(errcode(sqlstate),
			 errmsg_internal("%s", message != NULL ? message : "zarn: out of memory"),
			 detail != NULL ? errdetail_internal("%s", detail) : 0,
			 hint != NULL ? errhint("%s", hint) : 0));
}

/* Goes through decimal text because a signed 64-bit integer ends at 9223372036854775807. The
   largest uint64 has 20 digits, so 32 bytes are enough; the type modifier -1 sets no precision
   limit. */
static Numeric
numeric_from_uint64(uint64 value)
{
	char		digits[32];

	snprintf(digits, sizeof digits, UINT64_FORMAT, value);
	return DatumGetNumeric(DirectFunctionCall3(numeric_in, CStringGetDatum(digits),
											   ObjectIdGetDatum(InvalidOid), Int32GetDatum(-1)));
}

PG_FUNCTION_INFO_V1(sql_zarn_accepts);
Datum
sql_zarn_accepts(PG_FUNCTION_ARGS)
{
	zarn_text_view value = text_view(PG_GETARG_TEXT_PP(0));
	zarn_text_view pattern = text_view(PG_GETARG_TEXT_PP(1));
	zarn_problem problem;
	bool		accepted = false;
	zarn_status status;

	/* accepted is read only after raise_problem returns, which it does for ZARN_OK alone. */
	status = zarn_pg_accepts_text(pattern_ref(fcinfo, pattern), pattern, value, &accepted, &problem);
	raise_problem(status, &problem);
	PG_RETURN_BOOL(accepted);
}

PG_FUNCTION_INFO_V1(sql_zarn_canonical_form);
Datum
sql_zarn_canonical_form(PG_FUNCTION_ARGS)
{
	zarn_text_view value = text_view(PG_GETARG_TEXT_PP(0));
	zarn_text_view pattern = text_view(PG_GETARG_TEXT_PP(1));
	/* On the stack, so nothing needs freeing if an error is raised. The call below passes no size:
	   ZARN_TEXT_CAPACITY is the limit both sides must agree on. */
	char		buffer[ZARN_TEXT_CAPACITY];
	size_t		length = 0;
	bool		found = false;
	zarn_problem problem;
	zarn_status status;

	status = zarn_pg_canonical_text(pattern_ref(fcinfo, pattern), pattern, value, buffer, &length, &found,
								 &problem);
	raise_problem(status, &problem);
	/* No canonical form becomes SQL NULL, which stays distinct from an empty text. */
	if (!found)
		PG_RETURN_NULL();
	PG_RETURN_TEXT_P(cstring_to_text_with_len(buffer, (int) length));
}

/* Shared by both encoders; fits_bigint tells the boundary whether the result has to fit a signed
   64-bit integer. */
static uint64
encode_argument(FunctionCallInfo fcinfo, bool fits_bigint)
{
	zarn_text_view value = text_view(PG_GETARG_TEXT_PP(0));
	zarn_text_view pattern = text_view(PG_GETARG_TEXT_PP(1));
	uint64_t	encoded = 0;
	zarn_problem problem;
	zarn_status status;

	status = zarn_pg_encode_text(pattern_ref(fcinfo, pattern), pattern, value, fits_bigint, &encoded, &problem);
	raise_problem(status, &problem);
	return encoded;
}

PG_FUNCTION_INFO_V1(sql_zarn_encode);
Datum
sql_zarn_encode(PG_FUNCTION_ARGS)
{
	/* The cast keeps the value only up to 9223372036854775807, so it relies on passing true here. */
	PG_RETURN_INT64((int64) encode_argument(fcinfo, true));
}

PG_FUNCTION_INFO_V1(sql_zarn_encode_numeric);
Datum
sql_zarn_encode_numeric(PG_FUNCTION_ARGS)
{
	PG_RETURN_NUMERIC(numeric_from_uint64(encode_argument(fcinfo, false)));
}

/* Takes the value as decimal text, so bigint and numeric share one path and the boundary judges
   what was written. Argument 0 is read by the callers, since its type differs. */
static Datum
decode_written(FunctionCallInfo fcinfo, const char *written)
{
	zarn_text_view pattern = text_view(PG_GETARG_TEXT_PP(1));
	char		buffer[ZARN_TEXT_CAPACITY];
	size_t		length = 0;
	zarn_problem problem;
	zarn_status status;

	status = zarn_pg_decode_value(pattern_ref(fcinfo, pattern), pattern, written, buffer, &length, &problem);
	raise_problem(status, &problem);
	PG_RETURN_TEXT_P(cstring_to_text_with_len(buffer, (int) length));
}

PG_FUNCTION_INFO_V1(sql_zarn_decode_bigint);
Datum
sql_zarn_decode_bigint(PG_FUNCTION_ARGS)
{
	/* The longest bigint, -9223372036854775808, takes 20 characters and a terminator. */
	char		written[32];

	snprintf(written, sizeof written, INT64_FORMAT, PG_GETARG_INT64(0));
	return decode_written(fcinfo, written);
}

PG_FUNCTION_INFO_V1(sql_zarn_decode_numeric);
Datum
sql_zarn_decode_numeric(PG_FUNCTION_ARGS)
{
	/* A numeric may have a fraction or exceed 64 bits; as text it reaches the boundary unrounded,
	   1.50 as "1.50". */
	char	   *written = DatumGetCString(DirectFunctionCall1(numeric_out, PG_GETARG_DATUM(0)));

	return decode_written(fcinfo, written);
}

PG_FUNCTION_INFO_V1(sql_zarn_standard);
Datum
sql_zarn_standard(PG_FUNCTION_ARGS)
{
	zarn_text_view id = text_view(PG_GETARG_TEXT_PP(0));
	zarn_text_view variant = text_view(PG_GETARG_TEXT_PP(1));
	zarn_text_view pattern = {NULL, 0};
	zarn_problem problem;
	zarn_status status;

	status = zarn_pg_standard_pattern(id, variant, &pattern, &problem);
	raise_problem(status, &problem);
	/* The view is copied into a new text and not freed here. */
	PG_RETURN_TEXT_P(cstring_to_text_with_len(pattern.data, (int) pattern.length));
}

static Datum
view_datum(zarn_text_view view)
{
	return PointerGetDatum(cstring_to_text_with_len(view.data, (int) view.length));
}

PG_FUNCTION_INFO_V1(sql_zarn_standard_patterns);
Datum
sql_zarn_standard_patterns(PG_FUNCTION_ARGS)
{
	ReturnSetInfo *rsinfo = (ReturnSetInfo *) fcinfo->resultinfo;
	zarn_problem problem;
	size_t		count = 0;
	zarn_status status;

	/* Must come before the loop: it creates the tuplestore and descriptor the rows go into, and
	   raises an error if the caller cannot take a set. */
	InitMaterializedSRF(fcinfo, 0);
	status = zarn_pg_standard_rows(&count, &problem);
	raise_problem(status, &problem);
	for (size_t i = 0; i < count; ++i)
	{
		zarn_standard_row row;
		Datum		values[5];
		bool		nulls[5] = {false, false, false, false, false};

		zarn_pg_standard_row_at(i, &row);
		values[0] = view_datum(row.id);
		values[1] = view_datum(row.name);
		values[2] = view_datum(row.variant);
		values[3] = view_datum(row.pattern);
		values[4] = view_datum(row.notes);
		/* Copies the row into the store, so values can be filled anew on the next pass. Their
		   order must match the columns declared in SQL. */
		tuplestore_putvalues(rsinfo->setResult, rsinfo->setDesc, values, nulls);
	}
	/* The rows travel through rsinfo, so the returned datum carries nothing. */
	return (Datum) 0;
}

/* Finds the row type the query expects; blessing registers it, so that the finished row can be
   identified as a composite value. */
static TupleDesc
result_row_type(FunctionCallInfo fcinfo)
{
	TupleDesc	descriptor;

	if (get_call_result_type(fcinfo, NULL, &descriptor) != TYPEFUNC_COMPOSITE)
		ereport(ERROR,
				(errcode(ERRCODE_FEATURE_NOT_SUPPORTED),
				 errmsg("zarn: function returning a row called in a context that cannot accept one")));
	return BlessTupleDesc(descriptor);
}

PG_FUNCTION_INFO_V1(sql_zarn_check);
Datum
sql_zarn_check(PG_FUNCTION_ARGS)
{
	zarn_text_view pattern = text_view(PG_GETARG_TEXT_PP(0));
	/* Resolved before the boundary is called, so an error here cannot strand a malloc'd message. */
	TupleDesc	descriptor = result_row_type(fcinfo);
	zarn_check_result result;
	zarn_problem problem;
	zarn_status status;
	Datum		values[8];
	bool		nulls[8];
	char	   *message;

	memset(&result, 0, sizeof result);
	status = zarn_pg_check_pattern(pattern, &result, &problem);
	/* Taken over before raise_problem, which may not return. */
	message = take_text(result.message);
	raise_problem(status, &problem);
	memset(nulls, 0, sizeof nulls);
	values[0] = BoolGetDatum(result.valid);
	/* A refused pattern is a result here, not an error: columns 1 to 4 describe the refusal and 5
	   to 7 the compiled pattern, and whichever group does not apply is null. */
	if (result.valid)
	{
		nulls[1] = nulls[2] = nulls[3] = nulls[4] = true;
		values[5] = NumericGetDatum(numeric_from_uint64(result.max_encoded_value));
		values[6] = Int32GetDatum((int32) result.max_length);
		values[7] = BoolGetDatum(result.unifies);
	}
	else
	{
		/* The message is missing, as when its copy failed; it must not reach CStringGetTextDatum,
		   which reads the string. */
		if (message == NULL)
			ereport(ERROR, (errcode(ERRCODE_OUT_OF_MEMORY), errmsg("zarn: out of memory")));
		values[1] = CStringGetTextDatum(result.code);
		values[2] = CStringGetTextDatum(message);
		values[3] = Int32GetDatum((int32) result.offset);
		values[4] = Int32GetDatum((int32) result.length);
		nulls[5] = nulls[6] = nulls[7] = true;
	}
	PG_RETURN_DATUM(HeapTupleGetDatum(heap_form_tuple(descriptor, values, nulls)));
}

PG_FUNCTION_INFO_V1(sql_zarn_compare);
Datum
sql_zarn_compare(PG_FUNCTION_ARGS)
{
	zarn_text_view left = text_view(PG_GETARG_TEXT_PP(0));
	zarn_text_view right = text_view(PG_GETARG_TEXT_PP(1));
	int32		budget = PG_GETARG_INT32(2);
	TupleDesc	descriptor = result_row_type(fcinfo);
	zarn_compare_result result;
	zarn_problem problem;
	zarn_status status;
	Datum		values[4];
	bool		nulls[4] = {false, false, false, false};

	/* A pending cancel is served here, before a comparison that the server cannot interrupt until
	   it returns. */
	CHECK_FOR_INTERRUPTS();
	status = zarn_pg_compare_patterns(left, right, budget, &result, &problem);
	raise_problem(status, &problem);
	values[0] = CStringGetTextDatum(result.accepted_text);
	/* The encoding comparison may end without an answer, and its column is then null while the
	   others are still filled. */
	if (result.encoding != NULL)
		values[1] = CStringGetTextDatum(result.encoding);
	else
		nulls[1] = true;
	values[2] = CStringGetTextDatum(result.canonical_forms);
	values[3] = NumericGetDatum(numeric_from_uint64(result.first_divergent_value));
	PG_RETURN_DATUM(HeapTupleGetDatum(heap_form_tuple(descriptor, values, nulls)));
}
