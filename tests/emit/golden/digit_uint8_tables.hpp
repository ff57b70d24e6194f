// Needs <cstdint>, <optional>, <stdexcept>, <string> and <string_view>. Everything is inline,
// so the fragment can sit in a header; give each zarn its own prefix where several share a
// program.

/// The zarn this code was generated from.
inline constexpr std::string_view digit_pattern = R"(\9)";

/// The largest encoded value this zarn produces, which is also how many it has.
inline constexpr std::uint8_t digit_max_encoded_value = 10;

/// The length of the longest string this zarn can decode a value to.
inline constexpr int digit_max_length = 1;

/// The column of each character in the canonical language's table: 1 for a character no transition takes, from 2 on the classes of characters that every transition takes or leaves alike.
inline constexpr std::uint8_t digit_rank_columns[256] =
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

/// How far each character lies above the first character of its class.
inline constexpr std::uint8_t digit_rank_offsets[256] =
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

/// The canonical language's table: a row per state after the dead row 0, a column per class; a cell holds the offset of the row after the character, and column 0 is 1 where the text may end.
inline constexpr std::uint8_t digit_rank_next[9] =
{
	0, 0, 0,
	0, 0, 6,
	1, 0, 0,
};

/// What each cell adds to the rank: the values before the transition and before its class.
inline constexpr std::uint8_t digit_rank_base[9] =
{
	0, 0, 0,
	0, 0, 0,
	0, 0, 0,
};

/// What each cell adds per step of the character above its class's first: the strings after it.
inline constexpr std::uint8_t digit_rank_multiplier[9] =
{
	0, 0, 0,
	0, 0, 1,
	0, 0, 0,
};

/// Per state of the canonical language: 1 where a string may end.
inline constexpr std::uint8_t digit_decode_accepting[2] =
{
	0, 1,
};

/// Per state, and one past the last: its first piece, a run of characters of one transition.
inline constexpr std::uint8_t digit_decode_first[3] =
{
	0, 1, 1,
};

/// Per piece: how many values it spans, its count times its characters.
inline constexpr std::uint8_t digit_piece_width[1] =
{
	10,
};

/// Per piece: how many strings follow each of its characters.
inline constexpr std::uint8_t digit_piece_count[1] =
{
	1,
};

/// Per piece: its first character.
inline constexpr std::uint8_t digit_piece_character[1] =
{
	48,
};

/// Per piece: the state after it.
inline constexpr std::uint8_t digit_piece_target[1] =
{
	1,
};

/// The functions that walk the tables, which are defined below the public functions.
inline int digit_canonicalise(std::string_view text, char* canonical);
inline int digit_decode_core(std::uint64_t value, char* destination);

/// Whether this zarn accepts text. A byte outside ASCII is never accepted.
///
/// @param text The text to test.
/// @returns Whether the zarn accepts it.
inline bool digit_accepts(std::string_view text)
{
	std::size_t row = 3;

	for (std::size_t i = 0; i < text.size(); ++i)
	{
		row = digit_rank_next[row + digit_rank_columns[static_cast<unsigned char>(text[i])]];
	}

	return digit_rank_next[row] != 0;
}

/// The encoded value of text.
///
/// @param text The text to encode.
/// @returns The encoded value, from 1 to digit_max_encoded_value, or zero where the text is invalid.
inline std::uint8_t digit_encode(std::string_view text)
{
	std::size_t row = 3;
	std::uint64_t total = 0ULL;

	for (std::size_t i = 0; i < text.size(); ++i)
	{
		const unsigned char c = static_cast<unsigned char>(text[i]);
		const std::size_t cell = row + digit_rank_columns[c];

		row = digit_rank_next[cell];
		total += digit_rank_base[cell] + static_cast<std::uint64_t>(digit_rank_multiplier[cell]) * digit_rank_offsets[c];
	}

	return digit_rank_next[row] != 0 ? static_cast<std::uint8_t>(total + 1ULL) : static_cast<std::uint8_t>(0);
}

/// The string a value stands for.
///
/// @param value The encoded value, from 1 to digit_max_encoded_value.
/// @returns The string, which is in canonical form.
/// @throws std::out_of_range The value is not one this zarn produces.
inline std::string digit_decode(std::uint8_t value)
{
	if (value < 1 || value > digit_max_encoded_value)
	{
		throw std::out_of_range("This zarn encodes the values 1 to 10.");
	}

	char buffer[digit_max_length] = {};
	int length = digit_decode_core(static_cast<std::uint64_t>(value), buffer);

	return std::string(buffer, buffer + length);
}

/// Tries to find the string a value stands for.
///
/// @param value The encoded value.
/// @param text Where the string goes, which is in canonical form. Untouched where the value is not one this zarn produces.
/// @returns Whether the value is one this zarn produces.
inline bool digit_try_decode(std::uint8_t value, std::string& text)
{
	if (value < 1 || value > digit_max_encoded_value) { return false; }

	char buffer[digit_max_length] = {};
	int length = digit_decode_core(static_cast<std::uint64_t>(value), buffer);

	text.assign(buffer, buffer + length);

	return true;
}

/// Tries to write the string a value stands for, which is in canonical form, with no terminator.
///
/// @param value The encoded value.
/// @param destination Where the string is written. digit_max_length characters always suffice.
/// @param capacity How many characters there is room for.
/// @param length How many characters were written, or zero where none were.
/// @returns False where the value is not one this zarn produces, or the destination is too short, in which case nothing is written.
inline bool digit_try_decode(std::uint8_t value, char* destination, std::size_t capacity, std::size_t& length)
{
	if (value < 1 || value > digit_max_encoded_value)
	{
		length = 0;
		return false;
	}

	char buffer[digit_max_length] = {};
	int written = digit_decode_core(static_cast<std::uint64_t>(value), buffer);

	if (static_cast<std::size_t>(written) > capacity)
	{
		length = 0;
		return false;
	}

	std::char_traits<char>::copy(destination, buffer, static_cast<std::size_t>(written));
	length = static_cast<std::size_t>(written);

	return true;
}

/// The canonical form of text, which is the text decoding its encoded value gives back.
///
/// @param text The text.
/// @returns The canonical form, or no value where the text is invalid.
inline std::optional<std::string> digit_canonical_form(std::string_view text)
{
	char buffer[digit_max_length] = {};
	int length = digit_canonicalise(text, buffer);

	if (length < 0) { return std::nullopt; }

	return std::string(buffer, buffer + length);
}

/// Tries to find the canonical form of text.
///
/// @param text The text.
/// @param canonical_form Where the canonical form goes. Untouched where the text is invalid.
/// @returns Whether the zarn accepts the text.
inline bool digit_try_canonical_form(std::string_view text, std::string& canonical_form)
{
	char buffer[digit_max_length] = {};
	int length = digit_canonicalise(text, buffer);

	if (length < 0) { return false; }

	canonical_form.assign(buffer, buffer + length);

	return true;
}

/// Tries to write the canonical form of text, with no terminator.
///
/// @param text The text.
/// @param destination Where the canonical form is written. digit_max_length characters always suffice.
/// @param capacity How many characters there is room for.
/// @param length How many characters were written, or zero where none were.
/// @returns False where the text is invalid, or the destination is too short, in which case nothing is written.
inline bool digit_try_canonical_form(std::string_view text, char* destination, std::size_t capacity, std::size_t& length)
{
	char buffer[digit_max_length] = {};
	int written = digit_canonicalise(text, buffer);

	if (written < 0 || static_cast<std::size_t>(written) > capacity)
	{
		length = 0;
		return false;
	}

	std::char_traits<char>::copy(destination, buffer, static_cast<std::size_t>(written));
	length = static_cast<std::size_t>(written);

	return true;
}

/// Writes the canonical form of text into a buffer of digit_max_length characters, and returns its length, or -1 where the text is invalid.
inline int digit_canonicalise(std::string_view text, char* canonical)
{
	if (!digit_accepts(text)) { return -1; }

	text.copy(canonical, text.size());

	return static_cast<int>(text.size());
}

/// Writes the string of a value that was already checked against digit_max_encoded_value, and returns its length.
inline int digit_decode_core(std::uint64_t value, char* destination)
{
	std::uint64_t remaining = value;
	std::size_t state = 0;
	int length = 0;

	for (;;)
	{
		std::size_t piece = digit_decode_first[state];
		const std::size_t end = digit_decode_first[state + 1];

		if (digit_decode_accepting[state] != 0)
		{
			if (remaining == 1ULL) { return length; }

			remaining -= 1ULL;
		}

		if (piece == end) { return length; }

		while (piece + 1 < end && remaining > digit_piece_width[piece]) { remaining -= digit_piece_width[piece++]; }

		destination[length++] = static_cast<char>(digit_piece_character[piece] + (remaining - 1ULL) / digit_piece_count[piece]);
		remaining = (remaining - 1ULL) % digit_piece_count[piece] + 1ULL;
		state = digit_piece_target[piece];
	}
}
