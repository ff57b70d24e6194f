/* Needs <stdbool.h>, <stddef.h>, <stdint.h> and <string.h>. */

/* The largest encoded value this zarn produces, which is also how many it has. */
static const uint8_t digit_max_encoded_value = 10;

/* The length of the longest string this zarn can decode a value to. */
enum { digit_max_length = 1 };

/* The column of each character in the canonical language's table: 1 for a character no transition takes, from 2 on the classes of characters that every transition takes or leaves alike. */
static const uint8_t digit_rank_columns[256] =
{
	1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
	1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
	1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
	2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1,
	1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
	1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
	1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
	1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
	1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
	1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
	1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
	1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
	1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
	1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
	1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
	1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};

/* How far each character lies above the first character of its class. */
static const uint8_t digit_rank_offsets[256] =
{
	0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
	0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
	0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
	0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 0, 0, 0,
	0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
	0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
	0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
	0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
	0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
	0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
	0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
	0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
	0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
	0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
	0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
	0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

/* The canonical language's table: a row per state after the dead row 0, a column per class; a cell holds the offset of the row after the character, and column 0 is 1 where the text may end. */
static const uint8_t digit_rank_next[9] =
{
	0, 0, 0,
	0, 0, 6,
	1, 0, 0,
};

/* What each cell adds to the rank: the values before the transition and before its class. */
static const uint8_t digit_rank_base[9] =
{
	0, 0, 0,
	0, 0, 0,
	0, 0, 0,
};

/* What each cell adds per step of the character above its class's first: the strings after it. */
static const uint8_t digit_rank_multiplier[9] =
{
	0, 0, 0,
	0, 0, 1,
	0, 0, 0,
};

/* Per state of the canonical language: 1 where a string may end. */
static const uint8_t digit_decode_accepting[2] =
{
	0, 1,
};

/* Per state, and one past the last: its first piece, a run of characters of one transition. */
static const uint8_t digit_decode_first[3] =
{
	0, 1, 1,
};

/* Per piece: how many values it spans, its count times its characters. */
static const uint8_t digit_piece_width[1] =
{
	10,
};

/* Per piece: how many strings follow each of its characters. */
static const uint8_t digit_piece_count[1] =
{
	1,
};

/* Per piece: its first character. */
static const uint8_t digit_piece_character[1] =
{
	48,
};

/* Per piece: the state after it. */
static const uint8_t digit_piece_target[1] =
{
	1,
};

/* The functions that walk the tables, which are defined below the public functions. */
static int digit_canonicalise(const char *text, size_t text_length, char *canonical);
static int digit_decode_core(uint64_t value, char *destination);

/* The zarn this code was generated from, NUL-terminated. */
static inline const char *digit_pattern(void)
{
	return "\\9";
}

/* Whether this zarn accepts text. A byte outside ASCII is never accepted. */
static inline bool digit_accepts(const char *text, size_t text_length)
{
	size_t row = 3;

	for (size_t i = 0; i < text_length; ++i)
	{
		row = digit_rank_next[row + digit_rank_columns[(unsigned char)(text[i])]];
	}

	return digit_rank_next[row] != 0;
}

/* Whether this zarn accepts a NUL-terminated string. */
static inline bool digit_accepts_cstr(const char *text)
{
	return digit_accepts(text, strlen(text));
}

/* The encoded value of text: from 1 to digit_max_encoded_value, or zero where the text is invalid. */
static inline uint8_t digit_encode(const char *text, size_t text_length)
{
	size_t row = 3;
	uint64_t total = 0ULL;

	for (size_t i = 0; i < text_length; ++i)
	{
		const unsigned char c = (unsigned char)(text[i]);
		const size_t cell = row + digit_rank_columns[c];

		row = digit_rank_next[cell];
		total += digit_rank_base[cell] + (uint64_t)(digit_rank_multiplier[cell]) * digit_rank_offsets[c];
	}

	return digit_rank_next[row] != 0 ? (uint8_t)(total + 1ULL) : (uint8_t)0;
}

/* The encoded value of a NUL-terminated string: from 1 to digit_max_encoded_value, or zero where the string is invalid. */
static inline uint8_t digit_encode_cstr(const char *text)
{
	return digit_encode(text, strlen(text));
}

/*
   Writes the string a value stands for, which is in canonical form, with no terminator.
   digit_max_length bytes always suffice. length, which may be NULL, receives how many
   were written, or zero where none were.

   Returns false where the value is not one this zarn produces, or the destination is too
   short, in which case nothing is written.
*/
static inline bool digit_decode(uint8_t value, char *destination, size_t capacity, size_t *length)
{
	char buffer[digit_max_length] = { 0 };
	int written;

	if (value < 1 || value > digit_max_encoded_value)
	{
		if (length != NULL) { *length = 0; }

		return false;
	}

	written = digit_decode_core((uint64_t)value, buffer);

	if ((size_t)written > capacity)
	{
		if (length != NULL) { *length = 0; }

		return false;
	}

	memcpy(destination, buffer, (size_t)written);

	if (length != NULL) { *length = (size_t)written; }

	return true;
}

/*
   Writes the string a value stands for, which is in canonical form, as a NUL-terminated
   string. digit_max_length + 1 bytes always suffice.

   Returns false where the value is not one this zarn produces, or the destination is too
   short, in which case nothing is written.
*/
static inline bool digit_decode_cstr(uint8_t value, char *destination, size_t capacity)
{
	size_t length;

	if (capacity == 0 || !digit_decode(value, destination, capacity - 1, &length)) { return false; }

	destination[length] = '\0';

	return true;
}

/*
   Writes the canonical form of text, which is the text decoding its encoded value gives back,
   with no terminator. digit_max_length bytes always suffice. length, which may be NULL,
   receives how many were written, or zero where none were.

   Returns false where the text is invalid, or the destination is too short, in which case
   nothing is written.
*/
static inline bool digit_canonical_form(const char *text, size_t text_length, char *destination, size_t capacity, size_t *length)
{
	char buffer[digit_max_length] = { 0 };
	int written = digit_canonicalise(text, text_length, buffer);

	if (written < 0 || (size_t)written > capacity)
	{
		if (length != NULL) { *length = 0; }

		return false;
	}

	memcpy(destination, buffer, (size_t)written);

	if (length != NULL) { *length = (size_t)written; }

	return true;
}

/*
   Writes the canonical form of a NUL-terminated string as a NUL-terminated string.
   digit_max_length + 1 bytes always suffice.

   Returns false where the string is invalid, or the destination is too short, in which case
   nothing is written.
*/
static inline bool digit_canonical_form_cstr(const char *text, char *destination, size_t capacity)
{
	size_t length;

	if (capacity == 0 || !digit_canonical_form(text, strlen(text), destination, capacity - 1, &length)) { return false; }

	destination[length] = '\0';

	return true;
}

/* Writes the canonical form of text into a buffer of digit_max_length characters, and returns its length, or -1 where the text is invalid. */
static int digit_canonicalise(const char *text, size_t text_length, char *canonical)
{
	if (!digit_accepts(text, text_length)) { return -1; }

	memcpy(canonical, text, text_length);

	return (int)text_length;
}

/* Writes the string of a value that was already checked against digit_max_encoded_value, and returns its length. */
static int digit_decode_core(uint64_t value, char *destination)
{
	uint64_t remaining = value;
	size_t state = 0;
	int length = 0;

	for (;;)
	{
		size_t piece = digit_decode_first[state];
		const size_t end = digit_decode_first[state + 1];

		if (digit_decode_accepting[state] != 0)
		{
			if (remaining == 1ULL) { return length; }

			remaining -= 1ULL;
		}

		if (piece == end) { return length; }

		while (piece + 1 < end && remaining > digit_piece_width[piece]) { remaining -= digit_piece_width[piece++]; }

		destination[length++] = (char)(digit_piece_character[piece] + (remaining - 1ULL) / digit_piece_count[piece]);
		remaining = (remaining - 1ULL) % digit_piece_count[piece] + 1ULL;
		state = digit_piece_target[piece];
	}
}
