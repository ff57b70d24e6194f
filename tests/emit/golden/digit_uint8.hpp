// Needs <cstdint>, <optional>, <stdexcept>, <string> and <string_view>. Everything is inline,
// so the fragment can sit in a header; give each zarn its own prefix where several share a
// program.

/// The zarn this code was generated from.
inline constexpr std::string_view digit_pattern = R"(\9)";

/// The largest encoded value this zarn produces, which is also how many it has.
inline constexpr std::uint8_t digit_max_encoded_value = 10;

/// The length of the longest string this zarn can decode a value to.
inline constexpr int digit_max_length = 1;

/// The steppers, which are defined below the public functions.
inline int digit_canonicalise(std::string_view text, char* canonical);
inline int digit_decode_core(std::uint64_t value, char* destination);
inline int digit_accept_step(int state, int c);
inline bool digit_is_accepting(int state);
inline int digit_encode_step(int state, int c, std::uint64_t& total);
inline int digit_decode_step(int state, std::uint64_t& remaining, char* destination, int& length);

/// Whether this zarn accepts text. A byte outside ASCII is never accepted.
///
/// @param text The text to test.
/// @returns Whether the zarn accepts it.
inline bool digit_accepts(std::string_view text)
{
	int state = 0;

	for (char c : text)
	{
		state = digit_accept_step(state, static_cast<unsigned char>(c));

		if (state < 0) { return false; }
	}

	return digit_is_accepting(state);
}

/// The encoded value of text.
///
/// @param text The text to encode.
/// @returns The encoded value, from 1 to digit_max_encoded_value, or zero where the text is invalid.
inline std::uint8_t digit_encode(std::string_view text)
{
	int state = 0;
	std::uint64_t total = 0ULL;

	for (char c : text)
	{
		state = digit_encode_step(state, static_cast<unsigned char>(c), total);

		if (state < 0) { return 0; }
	}

	return digit_is_accepting(state) ? static_cast<std::uint8_t>(total + 1ULL) : static_cast<std::uint8_t>(0);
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
	int state = 0;
	int length = 0;

	while (state >= 0)
	{
		state = digit_decode_step(state, remaining, destination, length);
	}

	return length;
}

/// The acceptor's transition: the next state, or -1 where the character fits nothing.
inline int digit_accept_step(int state, int c)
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

/// Whether the input may end in this state.
inline bool digit_is_accepting(int state)
{
	switch (state)
	{
		case 1:
			return true;
		default:
			return false;
	}
}

/// The canonical machine's transition, accumulating the values skipped: the next state, or -1.
inline int digit_encode_step(int state, int c, std::uint64_t& total)
{
	switch (state)
	{
		case 0:
			if (c >= '0' && c <= '9') { total += static_cast<std::uint64_t>(c - '0'); return 1; }
			break;
		case 1:
			break;
	}

	return -1;
}

/// One step of decoding: appends at most one character and returns the next state, or -1 when the string is complete.
inline int digit_decode_step(int state, std::uint64_t& remaining, char* destination, int& length)
{
	std::uint64_t index;

	switch (state)
	{
		case 0:
		{
			index = remaining - 1ULL;
			destination[length++] = static_cast<char>('0' + static_cast<int>(index));
			remaining = 1ULL;
			return 1;
		}
		case 1:
		{
			return -1;
		}
	}

	return -1;
}
