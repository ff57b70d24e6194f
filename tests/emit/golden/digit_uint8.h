/* Needs <stdbool.h>, <stddef.h>, <stdint.h> and <string.h>. */

/* The largest encoded value this zarn produces, which is also how many it has. */
static const uint8_t digit_max_encoded_value = 10;

/* The length of the longest string this zarn can decode a value to. */
enum { digit_max_length = 1 };

/* The steppers, which are defined below the public functions. */
static int digit_canonicalise(const char *text, size_t text_length, char *canonical);
static int digit_decode_core(uint64_t value, char *destination);
static int digit_accept_step(int state, int c);
static bool digit_is_accepting(int state);
static int digit_encode_step(int state, int c, uint64_t *total);
static int digit_decode_step(int state, uint64_t *remaining, char *destination, int *length);

/* The zarn this code was generated from, NUL-terminated. */
static inline const char *digit_pattern(void)
{
	return "\\9";
}

/* Whether this zarn accepts text. A byte outside ASCII is never accepted. */
static inline bool digit_accepts(const char *text, size_t text_length)
{
	int state = 0;

	for (size_t i = 0; i < text_length; ++i)
	{
		state = digit_accept_step(state, (unsigned char)text[i]);

		if (state < 0) { return false; }
	}

	return digit_is_accepting(state);
}

/* Whether this zarn accepts a NUL-terminated string. */
static inline bool digit_accepts_cstr(const char *text)
{
	return digit_accepts(text, strlen(text));
}

/* The encoded value of text: from 1 to digit_max_encoded_value, or zero where the text is invalid. */
static inline uint8_t digit_encode(const char *text, size_t text_length)
{
	int state = 0;
	uint64_t total = 0ULL;

	for (size_t i = 0; i < text_length; ++i)
	{
		state = digit_encode_step(state, (unsigned char)text[i], &total);

		if (state < 0) { return 0; }
	}

	return digit_is_accepting(state) ? (uint8_t)(total + 1ULL) : (uint8_t)0;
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
	int state = 0;
	int length = 0;

	while (state >= 0)
	{
		state = digit_decode_step(state, &remaining, destination, &length);
	}

	return length;
}

/* The acceptor's transition: the next state, or -1 where the character fits nothing. */
static int digit_accept_step(int state, int c)
{
	switch (state)
	{
		case 0:
			if (c >= '0' && c <= '9') { return 1; }
			break;
		case 1:
			break;
	}

	return -1;
}

/* Whether the input may end in this state. */
static bool digit_is_accepting(int state)
{
	switch (state)
	{
		case 1:
			return true;
		default:
			return false;
	}
}

/* The canonical machine's transition, accumulating the values skipped: the next state, or -1. */
static int digit_encode_step(int state, int c, uint64_t *total)
{
	switch (state)
	{
		case 0:
			if (c >= '0' && c <= '9') { *total += (uint64_t)(c - '0'); return 1; }
			break;
		case 1:
			break;
	}

	return -1;
}

/* One step of decoding: appends at most one character and returns the next state, or -1 when the string is complete. */
static int digit_decode_step(int state, uint64_t *remaining, char *destination, int *length)
{
	uint64_t index;

	switch (state)
	{
		case 0:
		{
			index = *remaining - 1ULL;
			destination[(*length)++] = (char)('0' + (int)index);
			*remaining = 1ULL;
			return 1;
		}
		case 1:
		{
			return -1;
		}
	}

	return -1;
}
