// Checks generated C# against the library's answers.
//
// Built in one console project with Cases.cs, which the harness generator
// writes: every case's generated members in a class of their own, and a
// wrapper per case that answers IZarnCase with values widened to Int128.
// For each case the driver reads data/<case>.txt and compares every answer
// of the string, character-span and byte-span members (the Try forms and
// the span-writing forms with too short destinations included) with the
// library's. Texts are read as Latin-1, so bytes above 0x7F become characters
// above 0x7F. Prints each mismatch (the first hundred) and one summary line;
// the exit status is 1 when anything differs.
//
//   Harness DATA_DIRECTORY LABEL
using System;
using System.IO;
using System.Text;

interface IZarnCase
{
    string Id { get; }
    string Pattern { get; }
    Int128 Max { get; }
    int MaxLength { get; }
    bool Accepts(string text);
    bool Accepts(ReadOnlySpan<char> text);
    bool Accepts(ReadOnlySpan<byte> text);
    Int128 Encode(string text);
    Int128 Encode(ReadOnlySpan<char> text);
    Int128 Encode(ReadOnlySpan<byte> text);
    bool TryEncode(string text, out Int128 encoded);
    bool TryEncode(ReadOnlySpan<char> text, out Int128 encoded);
    bool TryEncode(ReadOnlySpan<byte> text, out Int128 encoded);
    string Decode(Int128 value);
    byte[] DecodeToBytes(Int128 value);
    bool TryDecode(Int128 value, out string? text);
    bool TryDecode(Int128 value, Span<char> destination, out int written);
    bool TryDecode(Int128 value, Span<byte> destination, out int written);
    string? GetCanonicalForm(string text);
    string? GetCanonicalForm(ReadOnlySpan<char> text);
    string? GetCanonicalForm(ReadOnlySpan<byte> text);
    bool TryGetCanonicalForm(string text, out string? canonicalForm);
    bool TryGetCanonicalForm(ReadOnlySpan<char> text, out string? canonicalForm);
    bool TryGetCanonicalForm(ReadOnlySpan<byte> text, out string? canonicalForm);
    bool TryGetCanonicalForm(ReadOnlySpan<char> text, Span<char> destination, out int written);
    bool TryGetCanonicalForm(ReadOnlySpan<byte> text, Span<byte> destination, out int written);
    // How many of the five string members refuse null with ArgumentNullException.
    int NullRefusals();
}

static class Program
{
    const int Room = 4200;
    const char Fill = 'Z';

    static long checkedCount;
    static long mismatches;
    static string currentCase = "";
    static string currentLine = "";

    static void Check(bool ok, string what)
    {
        ++checkedCount;
        if (ok) return;
        if (++mismatches <= 100) Console.WriteLine(currentCase + ": " + what + ": " + currentLine);
    }

    // "x<hex>" as bytes; null for "-".
    static byte[]? Unhex(string field)
    {
        if (field.Length == 0 || field[0] != 'x') return null;
        var bytes = new byte[(field.Length - 1) / 2];
        for (int i = 0; i < bytes.Length; ++i) bytes[i] = Convert.ToByte(field.Substring(1 + 2 * i, 2), 16);
        return bytes;
    }

    static string Latin1(byte[] bytes) => Encoding.Latin1.GetString(bytes);

    static bool Same(ReadOnlySpan<char> a, string b) => a.SequenceEqual(b.AsSpan());

    static bool Untouched(ReadOnlySpan<char> buffer)
    {
        foreach (char c in buffer) if (c != Fill) return false;
        return true;
    }

    static bool Untouched(ReadOnlySpan<byte> buffer)
    {
        foreach (byte b in buffer) if (b != (byte)Fill) return false;
        return true;
    }

    static void CheckText(IZarnCase k, string[] fields)
    {
        byte[] bytes = Unhex(fields[1])!;
        string text = Latin1(bytes);
        bool accepted = fields[2] == "1";
        Int128 value = Int128.Parse(fields[3]);
        byte[]? form = Unhex(fields[4]);
        string? expected = form == null ? null : Latin1(form);

        Check(k.Accepts(text) == accepted, "Accepts(string)");
        Check(k.Accepts(text.AsSpan()) == accepted, "Accepts(chars)");
        Check(k.Accepts(bytes) == accepted, "Accepts(bytes)");
        Check(k.Encode(text) == value, "Encode(string)");
        Check(k.Encode(text.AsSpan()) == value, "Encode(chars)");
        Check(k.Encode(bytes) == value, "Encode(bytes)");
        Int128 encoded;
        Check(k.TryEncode(text, out encoded) == (value != 0) && encoded == value, "TryEncode(string)");
        Check(k.TryEncode(text.AsSpan(), out encoded) == (value != 0) && encoded == value, "TryEncode(chars)");
        Check(k.TryEncode(bytes, out encoded) == (value != 0) && encoded == value, "TryEncode(bytes)");

        Check(k.GetCanonicalForm(text) == expected, "GetCanonicalForm(string)");
        Check(k.GetCanonicalForm(text.AsSpan()) == expected, "GetCanonicalForm(chars)");
        Check(k.GetCanonicalForm(bytes) == expected, "GetCanonicalForm(bytes)");
        string? found;
        Check(k.TryGetCanonicalForm(text, out found) == (expected != null) && found == expected,
              "TryGetCanonicalForm(string)");
        Check(k.TryGetCanonicalForm(text.AsSpan(), out found) == (expected != null) && found == expected,
              "TryGetCanonicalForm(chars)");
        Check(k.TryGetCanonicalForm(bytes, out found) == (expected != null) && found == expected,
              "TryGetCanonicalForm(bytes)");

        Span<char> chars = new char[Room];
        Span<byte> outBytes = new byte[Room];
        chars.Fill(Fill);
        bool ok = k.TryGetCanonicalForm(text.AsSpan(), chars, out int written);
        Check(ok == (expected != null) && (ok ? Same(chars.Slice(0, written), expected!) : written == 0),
              "TryGetCanonicalForm(chars, destination)");
        ok = k.TryGetCanonicalForm(bytes, outBytes, out written);
        Check(ok == (expected != null) &&
              (ok ? Latin1(outBytes.Slice(0, written).ToArray()) == expected : written == 0),
              "TryGetCanonicalForm(bytes, destination)");
        if (expected != null)
        {
            // Exactly enough room, then one too few.
            Check(k.TryGetCanonicalForm(text.AsSpan(), chars.Slice(0, expected.Length), out written) &&
                  written == expected.Length, "TryGetCanonicalForm(chars) into an exact destination");
            if (expected.Length > 0)
            {
                chars.Fill(Fill);
                outBytes.Fill((byte)Fill);
                Check(!k.TryGetCanonicalForm(text.AsSpan(), chars.Slice(0, expected.Length - 1), out written) &&
                      written == 0 && Untouched(chars), "TryGetCanonicalForm(chars) into too short a destination");
                Check(!k.TryGetCanonicalForm(bytes, outBytes.Slice(0, expected.Length - 1), out written) &&
                      written == 0 && Untouched(outBytes), "TryGetCanonicalForm(bytes) into too short a destination");
            }
        }

        // A character beyond Latin-1 is never accepted, wherever it stands.
        string beyond = text + "\u20AC";
        Check(!k.Accepts(beyond) && k.Encode(beyond) == 0 && k.GetCanonicalForm(beyond) == null,
              "text ending beyond Latin-1");
    }

    static void CheckValue(IZarnCase k, string[] fields)
    {
        Int128 value = Int128.Parse(fields[1]);
        byte[]? bytes = Unhex(fields[2]);
        string? expected = bytes == null ? null : Latin1(bytes);

        if (expected == null)
        {
            bool threw = false;
            try { k.Decode(value); } catch (ArgumentOutOfRangeException) { threw = true; }
            Check(threw, "Decode refuses");
            threw = false;
            try { k.DecodeToBytes(value); } catch (ArgumentOutOfRangeException) { threw = true; }
            Check(threw, "DecodeToBytes refuses");
        }
        else
        {
            Check(k.Decode(value) == expected, "Decode");
            Check(Latin1(k.DecodeToBytes(value)) == expected, "DecodeToBytes");
        }
        Check(k.TryDecode(value, out string? text) == (expected != null) && text == expected, "TryDecode");

        Span<char> chars = new char[Room];
        Span<byte> outBytes = new byte[Room];
        chars.Fill(Fill);
        bool ok = k.TryDecode(value, chars, out int written);
        Check(ok == (expected != null) && (ok ? Same(chars.Slice(0, written), expected!) : written == 0),
              "TryDecode(chars)");
        ok = k.TryDecode(value, outBytes, out written);
        Check(ok == (expected != null) && (ok ? Latin1(outBytes.Slice(0, written).ToArray()) == expected : written == 0),
              "TryDecode(bytes)");
        if (expected == null || expected.Length == 0) return;
        // Exactly enough room (shorter than the longest text when it is), then one too few.
        chars.Fill(Fill);
        Check(k.TryDecode(value, chars.Slice(0, expected.Length), out written) && written == expected.Length &&
              Same(chars.Slice(0, written), expected), "TryDecode(chars) into an exact destination");
        chars.Fill(Fill);
        outBytes.Fill((byte)Fill);
        Check(!k.TryDecode(value, chars.Slice(0, expected.Length - 1), out written) && written == 0 &&
              Untouched(chars), "TryDecode(chars) into too short a destination");
        Check(!k.TryDecode(value, outBytes.Slice(0, expected.Length - 1), out written) && written == 0 &&
              Untouched(outBytes), "TryDecode(bytes) into too short a destination");
    }

    static void CheckCase(string directory, IZarnCase k)
    {
        currentCase = k.Id;
        currentLine = "(no data file)";
        string path = Path.Combine(directory, k.Id + ".txt");
        Check(File.Exists(path), "data file");
        if (!File.Exists(path)) return;
        currentLine = "(string members given null)";
        Check(k.NullRefusals() == 5, "null strings");
        foreach (string line in File.ReadLines(path))
        {
            currentLine = line;
            string[] fields = line.Split(' ');
            switch (fields[0])
            {
                case "text": CheckText(k, fields); break;
                case "value": CheckValue(k, fields); break;
                case "pattern": Check(k.Pattern == Latin1(Unhex(fields[1])!), "pattern"); break;
                case "max": Check(k.Max == Int128.Parse(fields[1]), "max encoded value"); break;
                case "max_length": Check(k.MaxLength == int.Parse(fields[1]), "max length"); break;
            }
        }
    }

    static int Main(string[] args)
    {
        if (args.Length != 2)
        {
            Console.Error.WriteLine("usage: Harness DATA_DIRECTORY LABEL");
            return 2;
        }
        IZarnCase[] cases = AllCases.Cases;
        foreach (IZarnCase k in cases) CheckCase(args[0], k);
        Console.WriteLine(args[1] + ": " + cases.Length + " cases, " + checkedCount + " answers checked, " +
                          mismatches + " mismatches");
        return mismatches == 0 ? 0 : 1;
    }
}
