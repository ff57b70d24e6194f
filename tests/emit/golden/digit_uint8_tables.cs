#if NETCOREAPP3_0_OR_GREATER || NETSTANDARD2_1_OR_GREATER
#nullable enable annotations
#endif

/// <summary>The zarn this code was generated from.</summary>
public const string DigitPattern = @"\9";

/// <summary>The largest encoded value this zarn produces, which is also how many it has.</summary>
public const byte DigitMaxEncodedValue = 10;

/// <summary>The length of the longest string this zarn can decode a value to.</summary>
public const int DigitMaxLength = 1;

/// <summary>Whether this zarn accepts the specified string.</summary>
/// <param name="text">The string to test.</param>
/// <returns>Whether the zarn accepts it.</returns>
public static bool DigitAccepts(global::System.ReadOnlySpan<char> text)
{
	int row = 3;

	foreach (char c in text)
	{
		row = DigitRankNext[row + (c < 128 ? DigitRankColumns[c] : 1)];
	}

	return DigitRankNext[row] != 0;
}

/// <summary>Whether this zarn accepts the specified ASCII text. A byte outside ASCII is never accepted.</summary>
/// <param name="text">The ASCII text to test.</param>
/// <returns>Whether the zarn accepts it.</returns>
public static bool DigitAccepts(global::System.ReadOnlySpan<byte> text)
{
	int row = 3;

	foreach (byte b in text)
	{
		row = DigitRankNext[row + (b < 128 ? DigitRankColumns[b] : 1)];
	}

	return DigitRankNext[row] != 0;
}

/// <summary>The encoded value of a string.</summary>
/// <param name="text">The string to encode.</param>
/// <returns>The encoded value, from 1 to <see cref="DigitMaxEncodedValue"/>, or zero where the string is invalid.</returns>
public static byte DigitEncode(global::System.ReadOnlySpan<char> text)
{
	int row = 3;
	ulong total = 0UL;

	foreach (char c in text)
	{
		int cell = row + (c < 128 ? DigitRankColumns[c] : 1);

		row = DigitRankNext[cell];
		total += DigitRankBase[cell] + (ulong)DigitRankMultiplier[cell] * DigitRankOffsets[c & 127];
	}

	return DigitRankNext[row] != 0 ? (byte)(total + 1UL) : (byte)0;
}

/// <summary>The encoded value of ASCII text.</summary>
/// <param name="text">The ASCII text to encode.</param>
/// <returns>The encoded value, from 1 to <see cref="DigitMaxEncodedValue"/>, or zero where the text is invalid.</returns>
public static byte DigitEncode(global::System.ReadOnlySpan<byte> text)
{
	int row = 3;
	ulong total = 0UL;

	foreach (byte b in text)
	{
		int cell = row + (b < 128 ? DigitRankColumns[b] : 1);

		row = DigitRankNext[cell];
		total += DigitRankBase[cell] + (ulong)DigitRankMultiplier[cell] * DigitRankOffsets[b & 127];
	}

	return DigitRankNext[row] != 0 ? (byte)(total + 1UL) : (byte)0;
}

/// <summary>Tries to encode a string.</summary>
/// <param name="text">The string to encode.</param>
/// <param name="encoded">The encoded value, or zero where the string is invalid.</param>
/// <returns>Whether the zarn accepts the string.</returns>
public static bool DigitTryEncode(global::System.ReadOnlySpan<char> text, out byte encoded)
{
	encoded = DigitEncode(text);

	return encoded != 0;
}

/// <summary>Tries to encode ASCII text.</summary>
/// <param name="text">The ASCII text to encode.</param>
/// <param name="encoded">The encoded value, or zero where the text is invalid.</param>
/// <returns>Whether the zarn accepts the text.</returns>
public static bool DigitTryEncode(global::System.ReadOnlySpan<byte> text, out byte encoded)
{
	encoded = DigitEncode(text);

	return encoded != 0;
}

/// <summary>The string a value stands for.</summary>
/// <param name="value">The encoded value, from 1 to <see cref="DigitMaxEncodedValue"/>.</param>
/// <returns>The string, which is in canonical form.</returns>
/// <exception cref="global::System.ArgumentOutOfRangeException">The value is not one this zarn produces.</exception>
public static string DigitDecode(byte value)
{
	if (value < 1 || value > DigitMaxEncodedValue)
	{
		throw new global::System.ArgumentOutOfRangeException(nameof(value), value, "This zarn encodes the values 1 to 10.");
	}

	global::System.Span<char> destination = stackalloc char[DigitMaxLength];

	return destination.Slice(0, DigitDecodeCore((ulong)value, destination)).ToString();
}

/// <summary>The string a value stands for, as ASCII bytes.</summary>
/// <param name="value">The encoded value, from 1 to <see cref="DigitMaxEncodedValue"/>.</param>
/// <returns>The bytes, which spell the string in canonical form.</returns>
/// <exception cref="global::System.ArgumentOutOfRangeException">The value is not one this zarn produces.</exception>
public static byte[] DigitDecodeToBytes(byte value)
{
	if (value < 1 || value > DigitMaxEncodedValue)
	{
		throw new global::System.ArgumentOutOfRangeException(nameof(value), value, "This zarn encodes the values 1 to 10.");
	}

	global::System.Span<char> buffer = stackalloc char[DigitMaxLength];
	int length = DigitDecodeCore((ulong)value, buffer);
	var result = new byte[length];

	for (int i = 0; i < length; ++i) { result[i] = (byte)buffer[i]; }

	return result;
}

/// <summary>Tries to find the string a value stands for.</summary>
/// <param name="value">The encoded value.</param>
/// <param name="text">The string, which is in canonical form, or null where the value is not one this zarn produces.</param>
/// <returns>Whether the value is one this zarn produces.</returns>
#if NETCOREAPP3_0_OR_GREATER || NETSTANDARD2_1_OR_GREATER
public static bool DigitTryDecode(byte value, [global::System.Diagnostics.CodeAnalysis.NotNullWhen(true)] out string? text)
#else
public static bool DigitTryDecode(byte value, out string text)
#endif
{
	if (value < 1 || value > DigitMaxEncodedValue)
	{
		text = null;
		return false;
	}

	global::System.Span<char> destination = stackalloc char[DigitMaxLength];

	text = destination.Slice(0, DigitDecodeCore((ulong)value, destination)).ToString();
	return true;
}

/// <summary>Tries to write the string a value stands for.</summary>
/// <param name="value">The encoded value.</param>
/// <param name="destination">Where the string is written.</param>
/// <param name="charsWritten">How many characters were written, or zero where none were.</param>
/// <returns>False where the value is not one this zarn produces, or the destination is too short.</returns>
public static bool DigitTryDecode(byte value, global::System.Span<char> destination, out int charsWritten)
{
	if (value < 1 || value > DigitMaxEncodedValue)
	{
		charsWritten = 0;
		return false;
	}

	if (destination.Length >= DigitMaxLength)
	{
		charsWritten = DigitDecodeCore((ulong)value, destination);
		return true;
	}

	global::System.Span<char> buffer = stackalloc char[DigitMaxLength];
	int length = DigitDecodeCore((ulong)value, buffer);

	if (length > destination.Length)
	{
		charsWritten = 0;
		return false;
	}

	buffer.Slice(0, length).CopyTo(destination);
	charsWritten = length;
	return true;
}

/// <summary>Tries to write the string a value stands for, as ASCII bytes.</summary>
/// <param name="value">The encoded value.</param>
/// <param name="destination">Where the bytes are written.</param>
/// <param name="bytesWritten">How many bytes were written, or zero where none were.</param>
/// <returns>False where the value is not one this zarn produces, or the destination is too short.</returns>
public static bool DigitTryDecode(byte value, global::System.Span<byte> destination, out int bytesWritten)
{
	if (value < 1 || value > DigitMaxEncodedValue)
	{
		bytesWritten = 0;
		return false;
	}

	global::System.Span<char> buffer = stackalloc char[DigitMaxLength];
	int length = DigitDecodeCore((ulong)value, buffer);

	if (length > destination.Length)
	{
		bytesWritten = 0;
		return false;
	}

	for (int i = 0; i < length; ++i) { destination[i] = (byte)buffer[i]; }

	bytesWritten = length;
	return true;
}

/// <summary>The canonical form of a string.</summary>
/// <param name="text">The string.</param>
/// <returns>The canonical form, or null where the string is invalid.</returns>
#if NETCOREAPP3_0_OR_GREATER || NETSTANDARD2_1_OR_GREATER
public static string? DigitGetCanonicalForm(global::System.ReadOnlySpan<char> text)
#else
public static string DigitGetCanonicalForm(global::System.ReadOnlySpan<char> text)
#endif
{
	global::System.Span<char> canonical = stackalloc char[DigitMaxLength];
	int length = DigitCanonicalise(text, canonical);

	return length < 0 ? null : canonical.Slice(0, length).ToString();
}

/// <summary>Tries to find the canonical form of a string.</summary>
/// <param name="text">The string.</param>
/// <param name="canonicalForm">The canonical form, or null where the string is invalid.</param>
/// <returns>Whether the zarn accepts the string.</returns>
#if NETCOREAPP3_0_OR_GREATER || NETSTANDARD2_1_OR_GREATER
public static bool DigitTryGetCanonicalForm(global::System.ReadOnlySpan<char> text, [global::System.Diagnostics.CodeAnalysis.NotNullWhen(true)] out string? canonicalForm)
#else
public static bool DigitTryGetCanonicalForm(global::System.ReadOnlySpan<char> text, out string canonicalForm)
#endif
{
	canonicalForm = DigitGetCanonicalForm(text);

	return canonicalForm != null;
}

/// <summary>Tries to write the canonical form of a string.</summary>
/// <param name="text">The string.</param>
/// <param name="destination">Where the canonical form is written.</param>
/// <param name="charsWritten">How many characters were written, or zero where none were.</param>
/// <returns>False where the string is invalid, or the destination is too short.</returns>
public static bool DigitTryGetCanonicalForm(global::System.ReadOnlySpan<char> text, global::System.Span<char> destination, out int charsWritten)
{
	global::System.Span<char> canonical = stackalloc char[DigitMaxLength];
	int length = DigitCanonicalise(text, canonical);

	if (length < 0 || length > destination.Length)
	{
		charsWritten = 0;
		return false;
	}

	canonical.Slice(0, length).CopyTo(destination);

	charsWritten = length;
	return true;
}

/// <summary>The canonical form of ASCII text.</summary>
/// <param name="text">The ASCII text.</param>
/// <returns>The canonical form, or null where the text is invalid.</returns>
#if NETCOREAPP3_0_OR_GREATER || NETSTANDARD2_1_OR_GREATER
public static string? DigitGetCanonicalForm(global::System.ReadOnlySpan<byte> text)
#else
public static string DigitGetCanonicalForm(global::System.ReadOnlySpan<byte> text)
#endif
{
	global::System.Span<char> canonical = stackalloc char[DigitMaxLength];
	int length = DigitCanonicalise(text, canonical);

	return length < 0 ? null : canonical.Slice(0, length).ToString();
}

/// <summary>Tries to find the canonical form of ASCII text.</summary>
/// <param name="text">The ASCII text.</param>
/// <param name="canonicalForm">The canonical form, or null where the text is invalid.</param>
/// <returns>Whether the zarn accepts the text.</returns>
#if NETCOREAPP3_0_OR_GREATER || NETSTANDARD2_1_OR_GREATER
public static bool DigitTryGetCanonicalForm(global::System.ReadOnlySpan<byte> text, [global::System.Diagnostics.CodeAnalysis.NotNullWhen(true)] out string? canonicalForm)
#else
public static bool DigitTryGetCanonicalForm(global::System.ReadOnlySpan<byte> text, out string canonicalForm)
#endif
{
	canonicalForm = DigitGetCanonicalForm(text);

	return canonicalForm != null;
}

/// <summary>Tries to write the canonical form of ASCII text.</summary>
/// <param name="text">The ASCII text.</param>
/// <param name="destination">Where the canonical form is written, as ASCII bytes.</param>
/// <param name="bytesWritten">How many bytes were written, or zero where none were.</param>
/// <returns>False where the text is invalid, or the destination is too short.</returns>
public static bool DigitTryGetCanonicalForm(global::System.ReadOnlySpan<byte> text, global::System.Span<byte> destination, out int bytesWritten)
{
	global::System.Span<char> canonical = stackalloc char[DigitMaxLength];
	int length = DigitCanonicalise(text, canonical);

	if (length < 0 || length > destination.Length)
	{
		bytesWritten = 0;
		return false;
	}

	for (int i = 0; i < length; ++i) { destination[i] = (byte)canonical[i]; }

	bytesWritten = length;
	return true;
}

/// <summary>Whether this zarn accepts the specified string.</summary>
/// <param name="text">The string.</param>
/// <returns>Whether the zarn accepts it.</returns>
/// <exception cref="global::System.ArgumentNullException">The string is null.</exception>
public static bool DigitAccepts(string text)
{
	if (text == null) { throw new global::System.ArgumentNullException(nameof(text)); }

	return DigitAccepts(global::System.MemoryExtensions.AsSpan(text));
}

/// <summary>The encoded value of a string.</summary>
/// <param name="text">The string.</param>
/// <returns>The encoded value, from 1 to <see cref="DigitMaxEncodedValue"/>, or zero where the string is invalid.</returns>
/// <exception cref="global::System.ArgumentNullException">The string is null.</exception>
public static byte DigitEncode(string text)
{
	if (text == null) { throw new global::System.ArgumentNullException(nameof(text)); }

	return DigitEncode(global::System.MemoryExtensions.AsSpan(text));
}

/// <summary>Tries to encode a string.</summary>
/// <param name="text">The string.</param>
/// <param name="encoded">The encoded value, or zero where the string is invalid.</param>
/// <returns>Whether the zarn accepts the string.</returns>
/// <exception cref="global::System.ArgumentNullException">The string is null.</exception>
public static bool DigitTryEncode(string text, out byte encoded)
{
	if (text == null) { throw new global::System.ArgumentNullException(nameof(text)); }

	return DigitTryEncode(global::System.MemoryExtensions.AsSpan(text), out encoded);
}

/// <summary>The canonical form of a string.</summary>
/// <param name="text">The string.</param>
/// <returns>The canonical form, or null where the string is invalid.</returns>
/// <exception cref="global::System.ArgumentNullException">The string is null.</exception>
#if NETCOREAPP3_0_OR_GREATER || NETSTANDARD2_1_OR_GREATER
public static string? DigitGetCanonicalForm(string text)
#else
public static string DigitGetCanonicalForm(string text)
#endif
{
	if (text == null) { throw new global::System.ArgumentNullException(nameof(text)); }

	return DigitGetCanonicalForm(global::System.MemoryExtensions.AsSpan(text));
}

/// <summary>Tries to find the canonical form of a string.</summary>
/// <param name="text">The string.</param>
/// <param name="canonicalForm">The canonical form, or null where the string is invalid.</param>
/// <returns>Whether the zarn accepts the string.</returns>
/// <exception cref="global::System.ArgumentNullException">The string is null.</exception>
#if NETCOREAPP3_0_OR_GREATER || NETSTANDARD2_1_OR_GREATER
public static bool DigitTryGetCanonicalForm(string text, [global::System.Diagnostics.CodeAnalysis.NotNullWhen(true)] out string? canonicalForm)
#else
public static bool DigitTryGetCanonicalForm(string text, out string canonicalForm)
#endif
{
	if (text == null) { throw new global::System.ArgumentNullException(nameof(text)); }

	return DigitTryGetCanonicalForm(global::System.MemoryExtensions.AsSpan(text), out canonicalForm);
}

/// <summary>Writes the canonical form of a string into a buffer of <see cref="DigitMaxLength"/> characters, and returns its length, or -1 where the string is invalid.</summary>
static int DigitCanonicalise(global::System.ReadOnlySpan<char> text, global::System.Span<char> canonical)
{
	if (!DigitAccepts(text)) { return -1; }

	text.CopyTo(canonical);

	return text.Length;
}

/// <summary>Writes the canonical form of ASCII text into a buffer of <see cref="DigitMaxLength"/> characters, and returns its length, or -1 where the text is invalid.</summary>
static int DigitCanonicalise(global::System.ReadOnlySpan<byte> text, global::System.Span<char> canonical)
{
	if (!DigitAccepts(text)) { return -1; }

	for (int i = 0; i < text.Length; ++i) { canonical[i] = (char)text[i]; }

	return text.Length;
}

/// <summary>Writes the string of a value that was already checked against <see cref="DigitMaxEncodedValue"/>, and returns its length.</summary>
static int DigitDecodeCore(ulong value, global::System.Span<char> destination)
{
	ulong remaining = value;
	int state = 0;
	int length = 0;

	for (;;)
	{
		int piece = DigitDecodeFirst[state];
		int end = DigitDecodeFirst[state + 1];

		if (DigitDecodeAccepting[state] != 0)
		{
			if (remaining == 1UL) { return length; }

			remaining -= 1UL;
		}

		if (piece == end) { return length; }

		while (piece + 1 < end && remaining > DigitPieceWidth[piece]) { remaining -= DigitPieceWidth[piece++]; }

		destination[length++] = (char)(DigitPieceCharacter[piece] + (remaining - 1UL) / DigitPieceCount[piece]);
		remaining = (remaining - 1UL) % DigitPieceCount[piece] + 1UL;
		state = DigitPieceTarget[piece];
	}
}

/// <summary>The column of each character in the canonical language's table: 1 for a character no transition takes, from 2 on the classes of characters that every transition takes or leaves alike.</summary>
static global::System.ReadOnlySpan<byte> DigitRankColumns => new byte[]
{
	1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
	1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
	1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
	2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1,
	1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
	1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
	1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
	1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};

/// <summary>How far each character lies above the first character of its class.</summary>
static global::System.ReadOnlySpan<byte> DigitRankOffsets => new byte[]
{
	0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
	0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
	0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
	0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 0, 0, 0,
	0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
	0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
	0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
	0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

/// <summary>The canonical language's table: a row per state after the dead row 0, a column per class; a cell holds the offset of the row after the character, and column 0 is 1 where the text may end.</summary>
static global::System.ReadOnlySpan<byte> DigitRankNext => new byte[]
{
	0, 0, 0,
	0, 0, 6,
	1, 0, 0,
};

/// <summary>What each cell adds to the rank: the values before the transition and before its class.</summary>
static global::System.ReadOnlySpan<byte> DigitRankBase => new byte[]
{
	0, 0, 0,
	0, 0, 0,
	0, 0, 0,
};

/// <summary>What each cell adds per step of the character above its class's first: the strings after it.</summary>
static global::System.ReadOnlySpan<byte> DigitRankMultiplier => new byte[]
{
	0, 0, 0,
	0, 0, 1,
	0, 0, 0,
};

/// <summary>Per state of the canonical language: 1 where a string may end.</summary>
static global::System.ReadOnlySpan<byte> DigitDecodeAccepting => new byte[]
{
	0, 1,
};

/// <summary>Per state, and one past the last: its first piece, a run of characters of one transition.</summary>
static global::System.ReadOnlySpan<byte> DigitDecodeFirst => new byte[]
{
	0, 1, 1,
};

/// <summary>Per piece: how many values it spans, its count times its characters.</summary>
static global::System.ReadOnlySpan<byte> DigitPieceWidth => new byte[]
{
	10,
};

/// <summary>Per piece: how many strings follow each of its characters.</summary>
static global::System.ReadOnlySpan<byte> DigitPieceCount => new byte[]
{
	1,
};

/// <summary>Per piece: its first character.</summary>
static global::System.ReadOnlySpan<byte> DigitPieceCharacter => new byte[]
{
	48,
};

/// <summary>Per piece: the state after it.</summary>
static global::System.ReadOnlySpan<byte> DigitPieceTarget => new byte[]
{
	1,
};

#if NETCOREAPP3_0_OR_GREATER || NETSTANDARD2_1_OR_GREATER
#nullable restore
#endif
