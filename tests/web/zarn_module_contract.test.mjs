// The JavaScript side of zarn.mjs: what it accepts as arguments, what it
// refuses and how, the two forms of values, freed patterns, texts of any
// size and kind, and the labels of the acceptor.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { describe, it } from 'node:test';

import { ZarnFormatError, loadZarn, moduleDir, zarn } from './support.mjs';

const notTexts = [undefined, null, 42, 42n, true, {}, [], ['a'], new Uint16Array([65]), new ArrayBuffer(2), Symbol('a'), () => 'a'];

describe('arguments', () => {
  const z = zarn.parse('\\9\\9 \\s!! \\A');

  it('a text is a string or a Uint8Array, never coerced', () => {
    for (const bad of notTexts) {
      for (const call of [
        () => z.accepts(bad),
        () => z.encode(bad),
        () => z.canonicalForm(bad),
        () => z.refusalOffset(bad),
      ])
        assert.throws(call, TypeError, String(typeof bad));
    }
    for (const bad of notTexts.filter((x) => !(x instanceof Uint16Array)))
      for (const call of [() => zarn.parse(bad), () => zarn.check(bad)]) assert.throws(call, TypeError);
  });

  it('a Uint8Array is read as bytes, a subarray as its own bytes only', () => {
    const bytes = new TextEncoder().encode('xx12 Ax');
    assert.equal(z.accepts(bytes.subarray(2, 6)), true);
    assert.equal(z.encode(bytes.subarray(2, 6)), z.encode('12 A'));
    assert.equal(z.canonicalForm(bytes.subarray(2, 5)), null);
    assert.equal(z.canonicalForm(Buffer.from('12A')), '12 A');
  });

  it('a character beyond ASCII is refused where its bytes begin', () => {
    for (const [text, offset] of [
      ['12é', 2],
      ['1😀', 1],
      ['\u{ffff}', 0],
      ['12 \ud800', 3], // a lone surrogate
      ['12\u0000A', 2],
    ]) {
      assert.equal(z.accepts(text), false);
      assert.equal(z.encode(text), 0);
      assert.equal(z.canonicalForm(text), null);
      assert.equal(z.refusalOffset(text), offset, text);
    }
    assert.equal(z.refusalOffset('12 A'), null);
    // Too short: acceptable as far as it goes.
    assert.equal(z.refusalOffset('12'), 2);
    assert.equal(z.refusalOffset(''), 0);
  });

  it('huge texts are refused without running out of memory', () => {
    const huge = '1'.repeat(50_000_000);
    assert.equal(z.accepts(huge), false);
    assert.equal(z.encode(huge), 0);
    assert.equal(z.canonicalForm(huge), null);
    assert.equal(z.refusalOffset(huge), 2);
    assert.equal(z.refusalOffset('12 A' + 'é'.repeat(10_000_000)), 4);
    assert.equal(z.accepts(new Uint8Array(100_000_000).fill(0x31)), false);
    // A unifying pattern may accept texts longer than its canonical ones.
    const padded = zarn.parse('a\\s!?\\s!?\\s!?b');
    assert.equal(padded.maxLength, 2);
    assert.equal(padded.canonicalForm('a   b'), 'ab');
    assert.equal(padded.refusalOffset('a    b'), 4);
    assert.equal(padded.refusalOffset('a   ' + 'b'.repeat(1_000_000)), 5);
    padded.free();
  });

  it('emit takes only its options, with the tool\'s defaults', () => {
    const defaults = zarn.emit(z, { language: 'c' });
    assert.equal(defaults, zarn.emit(z, { language: 'c', name: '', valueType: 'uint16', margin: '', newline: 'lf', indent: '\t' }));
    assert.equal(zarn.emit(z, { language: 'c', newline: 'crlf' }), zarn.emit(z, { language: 'c', newline: '\r\n' }));
    assert.equal(zarn.emit(z, { language: 'c', layout: 'switch' }), defaults);
    assert.equal(zarn.emitLayouts[0], 'switch');
    for (const layout of zarn.emitLayouts) assert.match(zarn.emit(z, { language: 'javascript', layout }), /function/);
    assert.throws(() => zarn.emit(z), TypeError);
    assert.throws(() => zarn.emit(z, {}), TypeError);
    assert.throws(() => zarn.emit(z, { language: 'c', valuetype: 'int8' }), TypeError);
    assert.throws(() => zarn.emit(z, { language: 'c', name: 7 }), TypeError);
    assert.throws(() => zarn.emit(z, { language: 'c', valueType: 8 }), TypeError);
    assert.throws(() => zarn.emit(z, { language: 'c', layout: 'tables!' }), /layout/);
    // Names the library does not know are refused in its own words.
    assert.throws(() => zarn.emit(z, { language: 'rust' }), { message: 'The language is not an output language.' });
    assert.throws(() => zarn.emit(z, { language: 'c', valueType: 'int128' }), {
      message: 'The value type is not one of the zarn value types.',
    });
    assert.throws(() => zarn.emit(z, { language: 'c', valueType: 'int8' }), {
      message: 'This zarn encodes 2600 values, which does not fit the value type.',
    });
    assert.throws(() => zarn.emit(z, { language: 'c', name: '9lives' }), {
      message: "'9lives' is not an ASCII identifier: it starts with '9'.",
    });
    assert.throws(() => zarn.emit(z, { language: 'c', name: 'é' }), /is not an ASCII identifier/);
    assert.throws(() => zarn.emit(42, { language: 'c' }), TypeError);
    assert.throws(() => zarn.emit('[z-a]', { language: 'c' }), ZarnFormatError);
  });

  it('compare takes a budget of a whole number', () => {
    assert.equal(zarn.defaultBudget, 200000);
    assert.equal(zarn.compare('[ab]', '[abc]').encoding, 'subset_of');
    assert.equal(zarn.compare('[ab]', '[abc]', 0).encoding, 'undecided');
    for (const bad of [-1, 1.5, NaN, Infinity, 2 ** 31]) assert.throws(() => zarn.compare('a', 'a', bad), RangeError);
    for (const bad of ['5', 5n, null]) assert.throws(() => zarn.compare('a', 'a', bad), TypeError);
    assert.throws(() => zarn.compare('a', {}), TypeError);
    assert.throws(() => zarn.compare('a', '[z-a]'), ZarnFormatError);
  });

  it('standard patterns are looked up as by the library', () => {
    assert.equal(zarn.standardZarn('NL-Postcode').pattern, '\\9\\9\\9\\9 \\s!! \\A\\A');
    assert.equal(zarn.standardZarn('nl-postcode', 'No-Separator').canonicalForm('1012 AB'), '1012AB');
    assert.equal(zarn.standardZarn('nl-postcode', '').pattern, zarn.standardZarn('nl-postcode').pattern);
    assert.throws(() => zarn.standardZarn('nl-postcode '), {
      message:
        "There is no standard zarn 'nl-postcode '. The standard zarns are uk-postcode, eircode, nl-postcode and flight-designator.",
    });
    assert.throws(() => zarn.standardZarn('EIRCODE', 'hyphen-tolerant'), {
      message: "The standard zarn 'eircode' has no variant 'hyphen-tolerant'. Its variants are default and no-separator.",
    });
    assert.throws(() => zarn.standardZarn(), TypeError);
    assert.throws(() => zarn.standardZarn('eircode', null), TypeError);
    // The rows handed out are copies.
    zarn.standardZarns()[0].pattern = 'x';
    assert.notEqual(zarn.standardZarns()[0].pattern, 'x');
  });

  it('sample and list take counts, seeds and values as numbers or BigInts', () => {
    assert.deepEqual(zarn.sample('[a-z]', 5, 7), zarn.sample('[a-z]', 5n, 7n));
    assert.deepEqual(zarn.sample('[a-z]', 0), []);
    assert.deepEqual(zarn.list('[a-c]', 2n, 1n), [{ value: 2, text: 'b' }]);
    assert.deepEqual(zarn.list('[a-c]', 4), []);
    assert.deepEqual(zarn.list('[a-c]', 2), [
      { value: 2, text: 'b' },
      { value: 3, text: 'c' },
    ]);
    assert.deepEqual(zarn.list('\\9{19}', 1, 1), [{ value: 1n, text: '0000000000000000000' }]);
    for (const bad of [-1, 1.5, NaN, 2 ** 53, -1n, 1n << 64n])
      assert.throws(() => zarn.sample('a', 1, bad), RangeError, String(bad));
    for (const bad of [-1, 0.5, 2 ** 32]) assert.throws(() => zarn.sample('a', bad), RangeError);
    for (const bad of ['1', null, {}]) {
      assert.throws(() => zarn.sample('a', 1, bad), TypeError);
      assert.throws(() => zarn.list('a', bad), TypeError);
    }
    assert.throws(() => zarn.list('a', 0), RangeError);
    assert.throws(() => zarn.list('\\9{19}'), RangeError);
  });
});

describe('values', () => {
  const small = zarn.parse('[a-c]{2}');
  const below = zarn.parse('#[0000-6360] #[00000-69430] #[00000000-20394400]'); // 2^53 - 1 values
  const edge = zarn.parse('[ab]{53}'); // one more
  const top = zarn.parse('\\9{19}');

  it('are numbers up to 2^53 - 1 and BigInts beyond, as in generated JavaScript', () => {
    assert.equal(small.maxEncodedValue, 9);
    assert.equal(below.maxEncodedValue, 2 ** 53 - 1);
    assert.equal(below.encode('63606943020394400'), 2 ** 53 - 1);
    assert.equal(edge.maxEncodedValue, 2n ** 53n);
    assert.equal(edge.encode('b'.repeat(53)), 2n ** 53n);
    assert.equal(edge.encode('x'), 0n);
    assert.equal(below.encode('x'), 0);
    assert.equal(top.encode('9'.repeat(19)), 10n ** 19n);
    assert.equal(top.decode(10n ** 19n), '9'.repeat(19));
    assert.equal(zarn.firstDivergentValue(small, below), 1);
    assert.equal(zarn.firstDivergentValue(small, top), 1n);
    assert.equal(zarn.firstDivergentValue(small, small), 0);
  });

  it('decode refuses anything that is not a value of the pattern with a RangeError', () => {
    for (const bad of [0, -1, 10, 1.5, NaN, Infinity, -Infinity, '1', 1n, null, undefined, true, {}, [1], new Number(1)])
      assert.throws(() => small.decode(bad), RangeError, String(bad));
    for (const bad of [0n, -1n, 2n ** 53n + 1n, 1, 2 ** 52, '1', null])
      assert.throws(() => edge.decode(bad), RangeError, String(bad));
    for (const bad of [2 ** 53, 2 ** 53 - 0.5, 1n]) assert.throws(() => below.decode(bad), RangeError, String(bad));
    assert.throws(() => top.decode(1n << 64n), RangeError);
    assert.throws(() => small.decode(0), { message: /^This zarn encodes the values 1 to 9/ });
    assert.equal(small.decode(1), 'aa');
    assert.equal(small.decode(9), 'cc');
    assert.equal(edge.decode(2n ** 53n), 'b'.repeat(53));
    assert.equal(below.decode(2 ** 53 - 1), '63606943020394400');
  });

  it('round-trip: every value decodes to a text that encodes to it', () => {
    for (const z of [small, zarn.standardZarn('flight-designator')]) {
      const max = Number(z.maxEncodedValue);
      for (let v = 1; v <= max; v += Math.max(1, Math.floor(max / 5000))) assert.equal(z.encode(z.decode(v)), v);
    }
  });
});

describe('memory', () => {
  it('a freed pattern throws a clear Error and free() again is harmless', () => {
    const z = zarn.parse('[ab]');
    z.free();
    z.free();
    for (const use of [
      () => z.accepts('a'),
      () => z.encode('a'),
      () => z.decode(1),
      () => z.canonicalForm('a'),
      () => z.refusalOffset('a'),
      () => z.acceptor(),
      () => z.maxEncodedValue,
      () => z.pattern,
      () => zarn.compare(z, 'a'),
      () => zarn.emit(z, { language: 'c' }),
      () => zarn.sample(z, 1),
      () => zarn.list(z),
      () => zarn.firstDivergentValue('a', z),
    ])
      assert.throws(use, { name: 'Error', message: /has been freed/ });
  });

  it('patterns of one core are not taken by another', async () => {
    const other = await loadZarn({ wasm: await readFile(join(moduleDir, 'zarn.wasm')) });
    const z = other.parse('[ab]');
    assert.throws(() => zarn.compare(z, '[ab]'), TypeError);
    assert.equal(other.compare(z, '[ab]').encoding, 'equal');
    z.free();
  });

  it('loads from bytes, a compiled module or a URL', async () => {
    const bytes = await readFile(join(moduleDir, 'zarn.wasm'));
    for (const wasm of [bytes, new Uint8Array(bytes).buffer, await WebAssembly.compile(bytes), pathToFileURL(join(moduleDir, 'zarn.wasm'))]) {
      const core = await loadZarn({ wasm });
      assert.equal(core.parse('a').encode('a'), 1);
    }
    await assert.rejects(loadZarn({ wasm: new Uint8Array([0, 97, 115, 109]) }));
  });

  it('forgotten patterns are freed by the garbage collector', { skip: !globalThis.gc && 'needs node --expose-gc' }, async () => {
    const core = await loadZarn();
    const heavy = '\\A{3}\\9{3}[a-z]{2}(\\s!!x|y)';
    // Collects until an object dropped after the round's patterns has been
    // finalized, however long the collector takes to get there, then lets
    // the event loop turn a few times more for the module's own callbacks.
    const settle = async () => {
      let finalized = false;
      const sentinel = new FinalizationRegistry(() => (finalized = true));
      sentinel.register({}, null);
      while (!finalized) {
        globalThis.gc();
        await new Promise((resolve) => setTimeout(resolve, 0));
      }
      for (let i = 0; i < 4; i++) {
        globalThis.gc();
        await new Promise((resolve) => setTimeout(resolve, 0));
      }
    };
    const round = () => {
      for (let i = 0; i < 200; i++) core.parse(heavy).encode('ABC123ab x');
    };
    round();
    await settle();
    const before = core.memoryBytes;
    for (let r = 0; r < 10; r++) {
      round();
      await settle();
    }
    // Two thousand patterns kept would need many times the memory of two hundred.
    assert.ok(core.memoryBytes <= before * 1.5, `${before} -> ${core.memoryBytes}`);
  });

  it('a megabyte pattern with a byte beyond ASCII at its end is refused there', () => {
    const checked = zarn.check('x'.repeat((1 << 20) - 1) + '\u00e9');
    assert.equal(checked.code, 'ZARN1032');
    assert.equal(checked.offset, (1 << 20) - 1);
    assert.equal(zarn.parse('[ab]').encode('b'), 2);
  });
});

describe('the acceptor', () => {
  it('states are numbered breadth first from the start, arcs labelled as character sets', () => {
    const z = zarn.parse('[0-9A-Z] \\s!? [\\-\\[\\]\\\\\\^ac] | \\9x');
    assert.deepEqual(z.acceptor(), {
      start: 0,
      states: [0, 1, 2, 3, 4].map((id) => ({ id, accepting: id === 4 })),
      arcs: [
        { from: 0, to: 1, label: '0-9' },
        { from: 0, to: 2, label: 'A-Z' },
        { from: 1, to: 3, label: '␠' },
        { from: 1, to: 4, label: '\\-\\[-\\^acx' },
        { from: 2, to: 3, label: '␠' },
        { from: 2, to: 4, label: '\\-\\[-\\^ac' },
        { from: 3, to: 4, label: '\\-\\[-\\^ac' },
      ],
    });
    z.free();
  });

  it('a run of two characters is written as both, of three or more as a range', () => {
    const labels = (pattern) => zarn.parse(pattern).acceptor().arcs.map((a) => a.label);
    assert.deepEqual(labels('[ab]'), ['ab']);
    assert.deepEqual(labels('[abc]'), ['a-c']);
    assert.deepEqual(labels('[abdfgh\\!]'), ['\\!abdf-h']);
    assert.deepEqual(labels('[\\s-\\-]'), ['␠-\\-']);
    assert.deepEqual(labels('[\\s\\!]'), ['␠\\!']);
    assert.deepEqual(labels('()'), []);
  });
});
