// zarn.mjs against the native library: the same answers, figures,
// diagnostics, comparisons, emitted text, samples and lists, on the standard
// patterns, on a table of patterns at the edges (values beyond 2^53 and
// 2^63, long texts, whitespace, refusals of every kind) and on generated
// patterns whose texts come from the slow reference.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import {
  ZarnFormatError,
  ask,
  bytesOf,
  hex,
  hexOfString,
  oracle,
  textOf,
  tool,
  valueFor,
  zarn,
} from './support.mjs';

const generatedSeed = Number(process.env.ZARN_WEB_SEED ?? 20240611);
const generatedCount = Number(process.env.ZARN_WEB_COUNT ?? 400);

// Patterns at the edges, beside the standard ones.
const edgePatterns = [
  '()',
  '[ab]c?',
  '\\9{15}', // values just beyond 2^53 - 1
  '\\9{16}',
  '\\9{19}', // beyond 2^63
  '[a-z]{13} | \\9{3}',
  '#[0!0!0!1-9999]',
  '\\Cab(c|d)!c',
  'a{99}{20}', // a canonical text of 1980 characters
  ' \t\n\r a \n b ',
  '[!-~]{2}',
  '\\!\\#\\$\\(\\)\\*\\+\\,\\-\\.\\?\\[\\\\\\]\\^\\{\\|\\}',
  '[\\[\\]\\\\\\^\\-\\s]x',
  // Refusals: a place, a point at the end, the whole pattern, a byte
  // outside ASCII, a control byte, lines.
  '',
  '[z-a]',
  'a|',
  '[ab]!!',
  '\\9{20}',
  'x\u00e9',
  'x\u0001y',
  'ab\n#[1-02]\ncd',
  'a\t\t[z-a]',
  '[ab]!a | [ab]',
  'a'.repeat(2000),
  // Nesting at its bound, with every answer.
  '('.repeat(1000) + 'a' + ')'.repeat(1000),
  '(\\C'.repeat(499) + 'a' + ')'.repeat(499), // a fold is a level of its own
];

const standardRows = zarn.standardZarns();

// The characters of an arc's label, read back by the library itself as a
// pattern's character set.
const labelSet = (label) => {
  const z = zarn.parse(`[${label.replaceAll('␠', '\\s')}]`);
  const set = new Set();
  for (let c = 0x20; c < 0x7f; c++) if (z.accepts(String.fromCharCode(c))) set.add(c);
  z.free();
  return set;
};

const runsToSet = (runs) => {
  const set = new Set();
  for (const [first, last] of runs) for (let c = first; c <= last; c++) set.add(c);
  return set;
};

// Checks the module on one pattern against the oracle's answers.
function agreeOnPattern(expected) {
  const bytes = bytesOf(expected.pattern);
  const source = textOf(expected.pattern);
  const ascii = bytes.every((b) => b < 0x80);
  if (!expected.valid) {
    for (const given of ascii ? [source, bytes] : [bytes]) {
      const checked = zarn.check(given);
      assert.equal(checked.valid, false);
      assert.equal(checked.code, expected.code);
      assert.equal(hexOfString(checked.message), expected.message);
      assert.equal(checked.offset, expected.offset);
      assert.equal(checked.length, expected.length);
      assert.equal(hexOfString(checked.report), expected.report);
      assert.throws(
        () => zarn.parse(given),
        (e) => e instanceof ZarnFormatError && e.code === expected.code && e.report === checked.report,
      );
    }
    return;
  }
  const z = zarn.parse(ascii ? source : bytes);
  try {
    const big = BigInt(expected.max) > BigInt(Number.MAX_SAFE_INTEGER);
    assert.equal(z.maxEncodedValue, valueFor(expected.max, big));
    assert.equal(z.maxLength, expected.maxLength);
    assert.equal(z.unifiesText, expected.unifies);
    assert.deepEqual(zarn.check(ascii ? source : bytes), {
      valid: true,
      maxEncodedValue: z.maxEncodedValue,
      maxLength: z.maxLength,
      unifiesText: z.unifiesText,
    });
    for (const t of expected.texts) {
      const textBytes = bytesOf(t.text);
      // As bytes, and as a string: a string with a character beyond ASCII
      // differs from the bytes there, but both are refused at that place.
      for (const given of [textBytes, textOf(t.text)]) {
        const what = `text ${JSON.stringify(textOf(t.text))} as ${typeof given}`;
        assert.equal(z.accepts(given), t.accepts, what);
        assert.equal(z.encode(given), valueFor(t.encode, big), what);
        assert.equal(z.canonicalForm(given), t.canonical === null ? null : textOf(t.canonical), what);
        assert.equal(z.refusalOffset(given), t.accepts ? null : t.viable, what);
      }
    }
    for (const v of expected.values) assert.equal(hexOfString(z.decode(valueFor(v.value, big))), v.text);
    const graph = z.acceptor();
    assert.equal(graph.start, expected.acceptor.start);
    assert.deepEqual(
      graph.states,
      expected.acceptor.accepting.map((a, id) => ({ id, accepting: a === 1 })),
    );
    assert.deepEqual(
      graph.arcs.map((a) => [a.from, a.to, [...labelSet(a.label)].sort((x, y) => x - y)]),
      expected.acceptor.arcs.map(([from, to, runs]) => [from, to, [...runsToSet(runs)].sort((x, y) => x - y)]),
    );
  } finally {
    z.free();
  }
}

function agreeOnComparison(expected) {
  const left = textOf(expected.left);
  const right = textOf(expected.right);
  assert.deepEqual(zarn.compare(left, right, expected.budget), {
    acceptedText: expected.accepted,
    encoding: expected.encoding,
    canonicalForms: expected.canonical,
  });
  const first = zarn.firstDivergentValue(left, right);
  const big = [left, right].some((p) => typeof zarn.check(p).maxEncodedValue === 'bigint');
  assert.equal(typeof first, big ? 'bigint' : 'number');
  assert.equal(BigInt(first), BigInt(expected.first));
}

function agreeOnEmission(expected) {
  const options = {
    language: expected.language,
    name: textOf(expected.name),
    margin: textOf(expected.margin),
    newline: textOf(expected.newline),
    indent: textOf(expected.indent),
  };
  if (expected.valueType !== null) options.valueType = expected.valueType;
  const pattern = textOf(expected.pattern);
  if (expected.ok) assert.equal(hexOfString(zarn.emit(pattern, options)), expected.text);
  else assert.throws(() => zarn.emit(pattern, options), { message: textOf(expected.text) });
}

describe('the module answers as the native library', () => {
  it('on the standard patterns, also looked up by id', () => {
    const answers = ask(standardRows.map((row) => `pattern ${hex(Buffer.from(row.pattern))}`));
    answers.forEach(agreeOnPattern);
    for (const [i, row] of standardRows.entries()) {
      const z = zarn.standardZarn(row.id, row.variant);
      assert.equal(z.pattern, row.pattern);
      for (const t of answers[i].texts) assert.equal(z.encode(bytesOf(t.text)), valueFor(t.encode, false));
      z.free();
    }
  });

  it('on patterns at the edges', () => {
    ask(edgePatterns.map((p) => `pattern ${hex(Buffer.from(p, 'utf8')) || '-'}`)).forEach(agreeOnPattern);
  });

  it(`on ${generatedCount} generated patterns, their comparisons and emissions`, () => {
    const cases = oracle(['generated', String(generatedSeed), String(generatedCount)]);
    const kinds = { pattern: agreeOnPattern, compare: agreeOnComparison, emit: agreeOnEmission };
    const seen = { pattern: 0, compare: 0, emit: 0, refused: 0, undecided: 0 };
    for (const c of cases) {
      kinds[c.kind](c);
      seen[c.kind]++;
      if (c.kind === 'pattern' && !c.valid) seen.refused++;
      if (c.kind === 'compare' && c.encoding === 'undecided') seen.undecided++;
    }
    // The generated cases must reach every path they are meant to.
    for (const [kind, n] of Object.entries(seen)) assert.ok(n > 0, `no ${kind} case among the generated ones`);
  });

  it('on the patterns at each compile-time limit, a megabyte long or nested deepest', () => {
    for (const limit of oracle(['limits'])) {
      const checked = zarn.check(bytesOf(limit.pattern));
      assert.equal(checked.valid ? '' : checked.code, limit.code, limit.name);
    }
  });

  it('on comparisons of the standard patterns with each other', () => {
    const requests = [];
    for (const a of standardRows) for (const b of standardRows) requests.push(`compare ${hex(Buffer.from(a.pattern))} ${hex(Buffer.from(b.pattern))} 200000`);
    requests.push(`compare ${hex(Buffer.from('[ab]'))} ${hex(Buffer.from('[abc]'))} 1`);
    ask(requests).forEach(agreeOnComparison);
  });
});

describe('the module writes what the zarn tool writes', () => {
  const samplePatterns = [...standardRows.map((r) => r.pattern), '[a-e]', '\\9{19}', '()'];

  it('samples, for seeds as numbers and BigInts', () => {
    for (const pattern of samplePatterns) {
      for (const seed of [0, 1, 42, 2 ** 53 - 1, 18446744073709551615n]) {
        const expected = tool(['sample', pattern, '-n', '40', '--seed', String(seed)]).out.toString('latin1');
        assert.deepEqual(zarn.sample(pattern, 40, seed), expected.split('\n').slice(0, -1), `${pattern} seed ${seed}`);
      }
    }
    // The tool's defaults: ten texts from the seed 1.
    assert.deepEqual(zarn.sample('[a-z]'), tool(['sample', '[a-z]']).out.toString().split('\n').slice(0, -1));
  });

  it('lists from a value', () => {
    const cases = [
      ['[ab]c?', 1, 10],
      ['[ab]c?', 3, 10],
      ['[ab]c?', 5, 10],
      ['\\9{19}', 9999999999999999990n, 20],
      ['\\9{16}', 2 ** 53 - 3, 5],
      [standardRows[0].pattern, 1755842390, 20],
    ];
    for (const [pattern, from, n] of cases) {
      const lines = tool(['list', pattern, '--from', String(from), '-n', String(n)]).out.toString().split('\n').slice(0, -1);
      const listed = zarn.list(pattern, from, n);
      assert.deepEqual(
        listed.map(({ value, text }) => `${value}\t${text}`),
        lines,
        `${pattern} from ${from}`,
      );
    }
  });

  it('emits source byte for byte, with the tool\'s defaults', () => {
    const optionSets = [
      [{}, []],
      [{ name: 'Postcode', valueType: 'uint64' }, ['--value-type', 'uint64']],
      [{ name: 'pc', margin: '    ', newline: 'crlf', indent: '  ' }, ['--margin', '    ', '--newline', 'crlf', '--indent', '  ']],
      [{ valueType: 'int64', indent: '\t\t' }, ['--value-type', 'int64', '--indent', '\t\t']],
    ];
    for (const row of standardRows) {
      for (const language of ['c', 'cpp', 'csharp', 'javascript']) {
        for (const [options, flags] of optionSets) {
          const name = options.name ?? '';
          const expected = tool(['emit', row.pattern, '--language', language, '--name', name, ...flags]);
          assert.equal(expected.status, 0, expected.err);
          const emitted = zarn.emit(zarn.standardZarn(row.id, row.variant), { language, ...options });
          assert.equal(emitted, expected.out.toString('latin1'), `${row.id}:${row.variant} ${language}`);
        }
      }
    }
  });

  it('shows a refused pattern as zarn check does, and its figures otherwise', () => {
    for (const pattern of edgePatterns) {
      const { out, status } = tool(['check', pattern]);
      const checked = zarn.check(pattern);
      if (checked.valid) {
        assert.equal(status, 0);
        assert.equal(
          out.toString(),
          `valid\nmaximum encoded value: ${checked.maxEncodedValue}\nmaximum length: ${checked.maxLength}\n` +
            `unifies text: ${checked.unifiesText ? 'yes' : 'no'}\n`,
        );
      } else {
        assert.equal(status, 1);
        assert.equal(checked.report, out.toString('utf8'), JSON.stringify(pattern));
      }
    }
  });

  it('holds the table of standard patterns', () => {
    const lines = tool(['standard', '--tsv']).out.toString().split('\n').slice(1, -1);
    assert.deepEqual(
      standardRows.map((r) => [r.id, r.variant, r.pattern, r.notes.replace('\n', ' ')].join('\t')),
      lines,
    );
    for (const row of standardRows) assert.ok(row.name.length > 0);
  });
});
