// zarn.infer: the same inference as the native library on columns drawn
// from the standard patterns and at the edges, the properties every result
// has whatever the algorithm (it compiles, accepts what it does not list as
// an outlier, counts right, ignores the order), its arguments and their
// refusals.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { ask, hex, zarn } from './support.mjs';

// A small seeded generator, so that every run draws the same columns.
function random(seed) {
  let s = seed >>> 0;
  return (n) => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return (((t ^ (t >>> 14)) >>> 0) % n);
  };
}

const junk = ['', 'N/A', 'unknown', '-', '  ', '?', 'null'];

// A column of texts drawn from a pattern: some respelt (lower case, a space
// dropped or made a hyphen), repeats, and a little junk.
function column(pattern, size, seed) {
  const below = random(seed);
  const drawn = zarn.sample(pattern, size, seed);
  const texts = drawn.map((text) => {
    switch (below(8)) {
      case 0:
        return text.toLowerCase();
      case 1:
        return text.replace(' ', '');
      case 2:
        return text.replace(' ', '-');
      default:
        return text;
    }
  });
  for (let i = 0; i < size / 10; i++) texts.push(texts[below(texts.length)]);
  for (let i = 0; i < Math.max(1, size / 50); i++) texts.push(junk[below(junk.length)]);
  return texts;
}

function shuffled(texts, seed) {
  const below = random(seed);
  const out = [...texts];
  for (let i = out.length - 1; i > 0; i--) {
    const j = below(i + 1);
    [out[i], out[j]] = [out[j], out[i]];
  }
  return out;
}

const bytesOfText = (text) => (typeof text === 'string' ? Buffer.from(text, 'utf8') : Buffer.from(text));
const inferRequest = (texts, { maxOutliers = 0.01, unify = true } = {}) =>
  `infer ${maxOutliers} ${unify ? 1 : 0} ${texts.map((t) => hex(bytesOfText(t)) || '-').join(' ')}`;

// The module's result in the oracle's form: texts in hexadecimal.
function asOracle(result) {
  if (result === null) return { kind: 'infer', inferred: false };
  return {
    kind: 'infer',
    inferred: true,
    pattern: hex(Buffer.from(result.pattern, 'latin1')),
    texts: result.texts,
    distinct: result.distinct,
    accepted: result.accepted,
    outliers: result.outliers.map((o) => ({ text: hex(bytesOfText(o.text)), count: o.count })),
  };
}

const standardRows = zarn.standardZarns();

// Columns for the comparisons: one from each standard pattern, and a few
// at the edges.
const columns = [
  ...standardRows.map((row, i) => ({ name: `${row.id}/${row.variant}`, texts: column(row.pattern, 120, i + 1) })),
  { name: 'one text', texts: ['AB-12'] },
  { name: 'one text, repeated', texts: Array(40).fill('x9') },
  { name: 'only junk', texts: junk },
  { name: 'empty texts', texts: ['', '', ''] },
  { name: 'decimal numbers', texts: Array.from({ length: 200 }, (_, i) => String((i * 7919) % 1000)) },
  { name: 'bytes beyond ASCII', texts: ['AB12', 'AB13', 'ÄB12', 'AB\u00e9', 'CD99', new Uint8Array([0x41, 0xff, 0x31])] },
  { name: 'a long line', texts: ['a1', 'b2', 'c3', 'x'.repeat(5000), 'z'.repeat(1999)] },
];

describe('inference agrees with the native library', () => {
  for (const options of [{}, { unify: false }, { maxOutliers: 0 }, { maxOutliers: 0.2 }, { maxOutliers: 1 }]) {
    it(`on columns from the standard patterns and at the edges, options ${JSON.stringify(options)}`, () => {
      const expected = ask(columns.map((c) => inferRequest(c.texts, options)));
      columns.forEach((c, i) => assert.deepEqual(asOracle(zarn.infer(c.texts, options)), expected[i], c.name));
    });
  }

  it('when there is nothing to infer from', () => {
    const empty = [[], ['\u00e9'], ['x'.repeat(3000)]];
    const expected = ask(empty.map((texts) => inferRequest(texts)));
    empty.forEach((texts, i) => {
      assert.equal(expected[i].inferred, false);
      assert.equal(zarn.infer(texts), null);
    });
    assert.equal(zarn.infer(''), null);
  });
});

describe('every inference', () => {
  const cases = columns.flatMap((c) => [
    { ...c, options: {} },
    { ...c, options: { unify: false } },
    { ...c, options: { maxOutliers: 0 } },
  ]);

  it('compiles, accepts every text it does not list as an outlier and counts them right', () => {
    for (const { name, texts, options } of cases) {
      const result = zarn.infer(texts, options);
      const z = zarn.parse(result.pattern);
      const key = (t) => hex(bytesOfText(t));
      const left = new Map(result.outliers.map((o) => [key(o.text), o.count]));
      const counts = new Map();
      for (const t of texts) counts.set(key(t), (counts.get(key(t)) ?? 0) + 1);
      assert.equal(result.texts, texts.length, name);
      assert.equal(result.distinct, counts.size, name);
      let accepted = 0;
      for (const t of texts) {
        if (z.accepts(t)) accepted++;
        else assert.ok(left.has(key(t)), `${name}: ${JSON.stringify(t)} is neither accepted nor an outlier`);
      }
      assert.equal(result.accepted, accepted, name);
      // Each outlier is a text of the column, with its count, most frequent
      // first and ties in byte order.
      for (const [text, count] of left) assert.equal(counts.get(text), count, name);
      for (let i = 1; i < result.outliers.length; i++) {
        const [a, b] = [result.outliers[i - 1], result.outliers[i]];
        assert.ok(a.count > b.count || (a.count === b.count && Buffer.compare(bytesOfText(a.text), bytesOfText(b.text)) < 0), name);
      }
      // Of texts the pattern language can hold (printable ASCII, under 2000
      // bytes), no more than the share allowed is left out, unless no
      // pattern within the limits holds them all: the alternation of every
      // such text, as literals, is refused.
      const holdable = (t) => typeof t === 'string' && t.length < 2000 && /^[\x20-\x7e]*$/.test(t);
      const leftOut = texts.filter((t) => holdable(t) && !z.accepts(t)).length;
      if (leftOut > Math.floor((options.maxOutliers ?? 0.01) * texts.length)) {
        const literal = (t) => (t === '' ? '()' : t.replace(/[!#$()*+,\-.?[\\\]^{|}]/g, '\\$&').replace(/ /g, '\\s'));
        const all = [...new Set(texts.filter(holdable))].map(literal).join(' | ');
        assert.throws(() => zarn.parse(all), `${name}: ${leftOut} of ${texts.length} left out`);
      }
      // Without unification, every text seen is its own canonical form.
      if (options.unify === false) for (const t of texts) if (z.accepts(t)) assert.equal(z.canonicalForm(t), t, name);
      z.free();
    }
  });

  it('is the same in any order of the column, and from an array as from lines', () => {
    for (const { name, texts } of columns.filter((c) => c.texts.every((t) => typeof t === 'string' && !t.includes('\n')))) {
      const result = zarn.infer(texts);
      for (const seed of [1, 2, 3]) assert.deepEqual(zarn.infer(shuffled(texts, seed)), result, name);
      assert.deepEqual(zarn.infer(`${texts.join('\n')}\n`), result, name);
      assert.deepEqual(zarn.infer(`${texts.join('\r\n')}\r\n`), result, name);
      // The last line may lack its end.
      if (texts.at(-1) !== '') assert.deepEqual(zarn.infer(texts.join('\n')), result, name);
    }
  });

  it('takes texts as strings or as their bytes', () => {
    const texts = column(standardRows[0].pattern, 60, 7);
    assert.deepEqual(zarn.infer(texts.map((t) => new Uint8Array(Buffer.from(t)))), zarn.infer(texts));
  });
});

describe('inference refuses bad arguments', () => {
  const refusals = [
    [[42], TypeError, /not 42/],
    [[[undefined]], TypeError, /must be a string or a Uint8Array/],
    [[['a', 1]], TypeError, /not 1/],
    [[new Set(['a'])], TypeError, /array of texts or one string of lines/],
    [[['a'], null], TypeError, /options must be an object/],
    [[['a'], { maxOutliers: 1.5 }], RangeError, /from 0 to 1, not 1\.5/],
    [[['a'], { maxOutliers: -0.1 }], RangeError, /from 0 to 1/],
    [[['a'], { maxOutliers: NaN }], RangeError, /from 0 to 1, not NaN/],
    [[['a'], { maxOutliers: '0.1' }], TypeError, /must be a number/],
    [[['a'], { unify: 'no' }], TypeError, /true or false/],
    [[['a'], { maxOutlier: 0.1 }], TypeError, /no option 'maxOutlier'/],
  ];
  it('with a clear error, and the core stays usable', () => {
    for (const [args, type, message] of refusals) assert.throws(() => zarn.infer(...args), (e) => e instanceof type && message.test(e.message), String(args));
    assert.equal(zarn.infer(['x']).accepted, 1);
  });
});
