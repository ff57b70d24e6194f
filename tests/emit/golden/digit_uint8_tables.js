/** The zarn this code was generated from. */
const digitPattern = '\\9';

/** The largest encoded value this zarn produces, which is also how many it has. */
const digitMaxEncodedValue = 10;

/** The length of the longest string this zarn can decode a value to. */
const digitMaxLength = 1;

/** The column of each character in the canonical language's table: 1 for a character no transition takes, from 2 on the classes of characters that every transition takes or leaves alike. */
const digitRankColumns = new Uint8Array([
	1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
	1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
	1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
	2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1,
	1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
	1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
	1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
	1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
]);

/** How far each character lies above the first character of its class. */
const digitRankOffsets = new Uint8Array([
	0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
	0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
	0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
	0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 0, 0, 0,
	0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
	0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
	0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
	0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
]);

/** The canonical language's table: a row per state after the dead row 0, a column per class; a cell holds the offset of the row after the character, and column 0 is 1 where the text may end. */
const digitRankNext = new Uint8Array([
	0, 0, 0,
	0, 0, 6,
	1, 0, 0,
]);

/** What each cell adds to the rank: the values before the transition and before its class. */
const digitRankBase = new Uint8Array([
	0, 0, 0,
	0, 0, 0,
	0, 0, 0,
]);

/** What each cell adds per step of the character above its class's first: the strings after it. */
const digitRankMultiplier = new Uint8Array([
	0, 0, 0,
	0, 0, 1,
	0, 0, 0,
]);

/** Per state of the canonical language: 1 where a string may end. */
const digitDecodeAccepting = new Uint8Array([
	0, 1,
]);

/** Per state, and one past the last: its first piece, a run of characters of one transition. */
const digitDecodeFirst = new Uint8Array([
	0, 1, 1,
]);

/** Per piece: how many values it spans, its count times its characters. */
const digitPieceWidth = new Uint8Array([
	10,
]);

/** Per piece: how many strings follow each of its characters. */
const digitPieceCount = new Uint8Array([
	1,
]);

/** Per piece: its first character. */
const digitPieceCharacter = new Uint8Array([
	48,
]);

/** Per piece: the state after it. */
const digitPieceTarget = new Uint8Array([
	1,
]);

/** Whether this zarn accepts a string, or the ASCII text in a Uint8Array. A byte outside ASCII is never accepted.
 * @param {string | Uint8Array} text
 * @returns {boolean}
 */
function digitAccepts(text) {
	let row = 3;

	if (typeof text === 'string') {
		for (let i = 0; i < text.length; i++) {
			const c = text.charCodeAt(i);
			row = digitRankNext[row + (c < 128 ? digitRankColumns[c] : 1)];
		}
	} else {
		for (let i = 0; i < text.length; i++) {
			const c = text[i];
			row = digitRankNext[row + (c < 128 ? digitRankColumns[c] : 1)];
		}
	}

	return digitRankNext[row] !== 0;
}

/** The encoded value of a string, or of the ASCII text in a Uint8Array, from 1 to the largest encoded value, or zero where it is invalid.
 * @param {string | Uint8Array} text
 * @returns {number}
 */
function digitEncode(text) {
	let row = 3;
	let total = 0;

	if (typeof text === 'string') {
		for (let i = 0; i < text.length; i++) {
			const c = text.charCodeAt(i);
			const cell = row + (c < 128 ? digitRankColumns[c] : 1);

			row = digitRankNext[cell];
			total += digitRankBase[cell] + digitRankMultiplier[cell] * digitRankOffsets[c & 127];
		}
	} else {
		for (let i = 0; i < text.length; i++) {
			const c = text[i];
			const cell = row + (c < 128 ? digitRankColumns[c] : 1);

			row = digitRankNext[cell];
			total += digitRankBase[cell] + digitRankMultiplier[cell] * digitRankOffsets[c & 127];
		}
	}

	return digitRankNext[row] !== 0 ? total + 1 : 0;
}

/** The string a value stands for, which is in canonical form.
 * @param {number} value
 * @returns {string}
 * @throws {RangeError} The value is not one this zarn produces.
 */
function digitDecode(value) {
	if (!Number.isInteger(value) || value < 1 || value > digitMaxEncodedValue) {
		throw new RangeError('This zarn encodes the values 1 to 10.');
	}

	return String.fromCharCode.apply(null, digitDecodeCore(value));
}

/** The string a value stands for, as ASCII bytes.
 * @param {number} value
 * @returns {Uint8Array}
 * @throws {RangeError} The value is not one this zarn produces.
 */
function digitDecodeToBytes(value) {
	if (!Number.isInteger(value) || value < 1 || value > digitMaxEncodedValue) {
		throw new RangeError('This zarn encodes the values 1 to 10.');
	}

	return Uint8Array.from(digitDecodeCore(value));
}

/** The string a value stands for, which is in canonical form, or null where the value is not one this zarn produces.
 * @param {number} value
 * @returns {string | null}
 */
function digitTryDecode(value) {
	if (!Number.isInteger(value) || value < 1 || value > digitMaxEncodedValue) { return null; }

	return String.fromCharCode.apply(null, digitDecodeCore(value));
}

/** The canonical form of a string, or of the ASCII text in a Uint8Array, or null where it is invalid.
 * @param {string | Uint8Array} text
 * @returns {string | null}
 */
function digitGetCanonicalForm(text) {
	if (!digitAccepts(text)) { return null; }

	return typeof text === 'string' ? text : String.fromCharCode.apply(null, text);
}

/** The code points of an encoded value already checked against the largest one. */
function digitDecodeCore(value) {
	const codes = [];
	let remaining = value;
	let state = 0;

	for (;;) {
		let piece = digitDecodeFirst[state];
		const end = digitDecodeFirst[state + 1];

		if (digitDecodeAccepting[state] !== 0) {
			if (remaining === 1) { return codes; }

			remaining -= 1;
		}

		if (piece === end) { return codes; }

		while (piece + 1 < end && remaining > digitPieceWidth[piece]) { remaining -= digitPieceWidth[piece++]; }

		codes.push(digitPieceCharacter[piece] + Math.floor((remaining - 1) / digitPieceCount[piece]));
		remaining = ((remaining - 1) % digitPieceCount[piece]) + 1;
		state = digitPieceTarget[piece];
	}
}
