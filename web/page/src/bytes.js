// The compiler reports places in a pattern or a text as UTF-8 byte offsets,
// while the editor and the DOM count UTF-16 code units. These convert
// between the two without encoding the whole string.

// UTF-8 bytes of the code point that starts at `index` (surrogate pairs are
// one four-byte character; a lone surrogate is encoded as U+FFFD, 3 bytes).
function bytesAt(text, index) {
  const unit = text.charCodeAt(index);
  if (unit < 0x80) return [1, 1];
  if (unit < 0x800) return [2, 1];
  if (unit >= 0xd800 && unit <= 0xdbff && index + 1 < text.length) {
    const next = text.charCodeAt(index + 1);
    if (next >= 0xdc00 && next <= 0xdfff) return [4, 2];
  }
  return [3, 1];
}

// The string index of the character holding byte `byteOffset`; an offset
// inside a character maps to that character's start, one past the end to
// text.length.
export function charIndexOfByte(text, byteOffset) {
  let bytes = 0;
  let index = 0;
  while (index < text.length) {
    const [size, units] = bytesAt(text, index);
    if (bytes + size > byteOffset) return index;
    bytes += size;
    index += units;
  }
  return index;
}

// The character range [from, to) covering the bytes [offset, offset + length).
export function charRangeOfBytes(text, offset, length) {
  const from = charIndexOfByte(text, offset);
  if (length <= 0) return { from, to: from };
  // The end rounds up so that a part of a character underlines all of it.
  let bytes = 0;
  let index = 0;
  while (index < text.length && bytes < offset + length) {
    const [size, units] = bytesAt(text, index);
    bytes += size;
    index += units;
  }
  return { from, to: Math.max(index, from) };
}
