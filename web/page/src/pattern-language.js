// Highlighting of the pattern language for the editor: a small stream
// tokenizer, enough to colour what a reader must tell apart (escapes, sets,
// decimal ranges, groups, alternatives, counts and the marks of renderings).
// It never refuses anything: the compiler's diagnostic says what is wrong.
import { StreamLanguage } from '@codemirror/language';

const classEscapes = new Set(['9', 'A', 'a', 'X', 'x', 's']);
const caseEscapes = new Set(['C', 'c']);

// Tokens are named after highlight tags (@lezer/highlight's `tags`).
function escapeToken(stream) {
  stream.next(); // the backslash
  const c = stream.next();
  if (c === undefined) return 'invalid';
  if (classEscapes.has(c)) return 'className';
  if (caseEscapes.has(c)) return 'keyword';
  return 'escape';
}

function tokenInSet(stream, state) {
  if (stream.peek() === '\\') return escapeToken(stream);
  const c = stream.next();
  if (c === ']') {
    state.mode = 'top';
    return 'squareBracket';
  }
  if (c === '-' && state.setStart !== stream.start) return 'operator';
  return 'string';
}

function tokenInNumber(stream, state) {
  const c = stream.next();
  if (c === ']') {
    state.mode = 'top';
    return 'squareBracket';
  }
  if (/[0-9]/.test(c)) {
    stream.eatWhile(/[0-9]/);
    return 'number';
  }
  if (c === '!' || c === '?') return 'modifier';
  if (c === '-') return 'operator';
  return 'invalid';
}

function tokenTop(stream, state) {
  if (stream.eatSpace()) return null;
  const c = stream.peek();
  if (c === '\\') return escapeToken(stream);
  if (c === '#' && stream.match('#[')) {
    state.mode = 'number';
    return 'squareBracket';
  }
  if (c === '[') {
    stream.next();
    state.mode = 'set';
    state.setStart = stream.pos;
    return 'squareBracket';
  }
  if (c === '{') {
    stream.match(/^\{[0-9]*(,[0-9]*)?\}?/);
    return 'operatorKeyword';
  }
  if (stream.match('!!') || stream.match('!?') || stream.match('!')) return 'modifier';
  stream.next();
  if (c === '(' || c === ')') return 'paren';
  if (c === '|') return 'separator';
  if (c === '?') return 'operatorKeyword';
  if ('#$*+,-.]^}'.includes(c)) return 'invalid';
  return 'literal';
}

export const patternLanguage = StreamLanguage.define({
  name: 'zarn',
  startState: () => ({ mode: 'top', setStart: -1 }),
  copyState: (state) => ({ ...state }),
  token(stream, state) {
    if (state.mode === 'set') return tokenInSet(stream, state);
    if (state.mode === 'number') return tokenInNumber(stream, state);
    return tokenTop(stream, state);
  },
});
