// The page's pure parts: byte offsets, the share link, the scheduler that
// drops superseded work, the highlighter's tokens and the comparison's words.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { StringStream } from '@codemirror/language';
import { charIndexOfByte, charRangeOfBytes } from '../src/bytes.js';
import { readFragment, writeFragment } from '../src/fragment.js';
import { Scheduler } from '../src/scheduler.js';
import { patternLanguage } from '../src/pattern-language.js';
import { describeComparison } from '../src/comparison-words.js';
import { acceptorDot } from '../src/acceptor-graph.js';

const utf8Length = (text) => new TextEncoder().encode(text).length;

test('byte offsets map to the characters that hold them', () => {
  const cases = [
    // text, byte offset, string index
    ['abc', 0, 0],
    ['abc', 2, 2],
    ['abc', 3, 3],
    ['abc', 9, 3],
    ['aéb', 1, 1],
    ['aéb', 2, 1], // inside é
    ['aéb', 3, 2],
    ['€x', 2, 0],
    ['€x', 3, 1],
    ['a😀b', 1, 1],
    ['a😀b', 4, 1], // inside the four bytes of the emoji
    ['a😀b', 5, 3], // the emoji is two UTF-16 units
    ['a\ud800b', 4, 2], // a lone surrogate counts as the three bytes of U+FFFD
  ];
  for (const [text, offset, index] of cases) assert.equal(charIndexOfByte(text, offset), index, `${text} @ ${offset}`);
});

test('byte offsets agree with TextEncoder on every character boundary', () => {
  const alphabet = ['a', ' ', '\n', 'é', 'ß', '€', '中', '😀', '𝄞', '\\'];
  let seed = 7;
  const next = (n) => (seed = (seed * 48271) % 2147483647) % n;
  for (let round = 0; round < 200; round++) {
    let text = '';
    for (let k = next(12); k > 0; k--) text += alphabet[next(alphabet.length)];
    for (let i = 0; i <= text.length; i++) {
      const code = text.codePointAt(i - 1);
      if (i > 0 && code > 0xffff && text.codePointAt(i - 1) !== text.charCodeAt(i - 1)) continue; // inside a pair
      assert.equal(charIndexOfByte(text, utf8Length(text.slice(0, i))), i, JSON.stringify(text));
    }
  }
});

test('a diagnostic range covers every character its bytes touch', () => {
  const cases = [
    // text, offset, length, from, to
    ['[z-a]', 0, 5, 0, 5],
    ['ab[z-a]', 2, 5, 2, 7],
    ['é[z-a]', 2, 5, 1, 6],
    ['aéb', 1, 1, 1, 2], // half of é underlines all of it
    ['a😀b', 1, 4, 1, 3],
    ['abc', 1, 0, 1, 1], // an empty range stays a point
    ['abc', 3, 0, 3, 3], // at the end
    ['abc', 2, 10, 2, 3], // clipped to the text
  ];
  for (const [text, offset, length, from, to] of cases) {
    assert.deepEqual(charRangeOfBytes(text, offset, length), { from, to }, `${text} @ ${offset}+${length}`);
  }
});

test('the share link round-trips any pattern, texts and comparison', () => {
  const states = [
    { pattern: '\\A\\A?\\9 \\s!! \\9\\A\\A | GIR \\s!! 0AA', texts: 'SW1A 1AA\nsw1a1aa\n', compare: '' },
    { pattern: 'a&b=c#d%e+f g', texts: '&=#%+\n\n é 😀', compare: '#[0!0!1-9999]' },
    { pattern: '', texts: '', compare: '(x)' },
    { pattern: '100%', texts: '%zz\r\n', compare: '%E0%A4%A' },
  ];
  for (const state of states) assert.deepEqual(readFragment(writeFragment(state)), state);
});

test('the share link is written in the documented form', () => {
  assert.equal(writeFragment({ pattern: '\\9 | a', texts: 'x\ny', compare: '[a-z]' }), '#p=%5C9%20%7C%20a&t=x%0Ay&q=%5Ba-z%5D');
  assert.equal(writeFragment({ pattern: 'a', texts: '', compare: '' }), '#p=a');
  assert.equal(writeFragment({ pattern: '', texts: '', compare: '' }), '');
});

test('a damaged share link restores what it still holds', () => {
  const cases = [
    ['#p=a%2', { pattern: '', texts: '', compare: '' }],
    ['#p=a%2&t=b', { pattern: '', texts: 'b', compare: '' }],
    ['#x=1&q=c&p', { pattern: '', texts: '', compare: 'c' }],
    ['#t=a=b', { pattern: '', texts: 'a=b', compare: '' }],
    ['', { pattern: '', texts: '', compare: '' }],
  ];
  for (const [hash, state] of cases) assert.deepEqual(readFragment(hash), state, hash);
});

// A worker that records what it is sent and answers when told to.
class FakeWorker {
  static all = [];
  constructor() {
    this.sent = [];
    this.terminated = false;
    FakeWorker.all.push(this);
  }
  postMessage(message) {
    this.sent.push(message);
  }
  terminate() {
    this.terminated = true;
  }
  answer(extra = {}) {
    const message = this.sent.at(-1);
    this.onmessage({ data: { id: message.id, kind: message.kind, ...extra } });
  }
  // Says that the last request has begun to run, its core loaded.
  begin() {
    this.onmessage({ data: { id: this.sent.at(-1).id, begun: true } });
  }
}

function fakeScheduler() {
  FakeWorker.all = [];
  const clock = { now: 0 };
  const scheduler = new Scheduler({
    createWorker: () => new FakeWorker(),
    priority: ['main', 'compare'],
    restartAfterMs: 100,
    now: () => clock.now,
  });
  return { scheduler, clock, worker: () => FakeWorker.all.at(-1) };
}

test('a waiting request superseded by a newer one of its kind is never sent', async () => {
  const { scheduler, worker } = fakeScheduler();
  const first = scheduler.request('main', { pattern: 'a' });
  const second = scheduler.request('main', { pattern: 'ab' });
  const third = scheduler.request('main', { pattern: 'abc' });
  assert.deepEqual(await second, { superseded: true });
  worker().answer({ figures: 1 });
  assert.deepEqual(await first, { superseded: true }); // 'abc' waits: 'a' is stale
  assert.deepEqual(worker().sent.map((m) => m.pattern), ['a', 'abc']);
  worker().answer({ figures: 3 });
  assert.equal((await third).figures, 3);
});

test('a short request still running is left to finish, a long one is cut off', async () => {
  const { scheduler, clock, worker } = fakeScheduler();
  const quick = scheduler.request('main', { pattern: 'quick' });
  clock.now = 50;
  const next = scheduler.request('main', { pattern: 'next' });
  assert.equal(FakeWorker.all.length, 1, 'no restart before the threshold');
  worker().answer({ figures: 'stale' });
  assert.deepEqual(await quick, { superseded: true });
  assert.deepEqual(worker().sent.map((m) => m.pattern), ['quick', 'next']);
  worker().answer({ figures: 'current' });
  assert.equal((await next).figures, 'current');

  const { scheduler: slow, clock: slowClock, worker: slowWorker } = fakeScheduler();
  const big = slow.request('main', { pattern: 'megabyte' });
  const old = slowWorker();
  old.begin();
  slowClock.now = 150;
  const typed = slow.request('main', { pattern: 'megabyte!' });
  assert.deepEqual(await big, { superseded: true });
  assert.ok(old.terminated);
  assert.notEqual(slowWorker(), old);
  assert.deepEqual(slowWorker().sent.map((m) => m.pattern), ['megabyte!']);
  old.onmessage({ data: { id: old.sent[0].id, figures: 'late' } }); // a late answer is ignored
  slowWorker().answer({ figures: 'fresh' });
  assert.equal((await typed).figures, 'fresh');
});

test('a worker still loading its core is not cut off; its time counts from when it begins', () => {
  const { scheduler, clock, worker } = fakeScheduler();
  scheduler.request('main', { pattern: 'first' });
  const loading = worker();
  clock.now = 1000;
  scheduler.request('main', { pattern: 'typed while loading' });
  assert.equal(FakeWorker.all.length, 1, 'no restart while the core loads');
  loading.begin();
  clock.now = 1050;
  scheduler.request('main', { pattern: 'typed soon after' });
  assert.equal(FakeWorker.all.length, 1, 'no restart before the threshold');
  clock.now = 1100;
  scheduler.request('main', { pattern: 'typed later' });
  assert.ok(loading.terminated);
  assert.deepEqual(worker().sent.map((m) => m.pattern), ['typed later']);
});

test('another kind never cuts off a running request', () => {
  const { scheduler, clock, worker } = fakeScheduler();
  scheduler.request('main', { pattern: 'megabyte' });
  worker().begin();
  clock.now = 1000;
  scheduler.request('compare', { other: 'x' });
  assert.equal(FakeWorker.all.length, 1);
});

test('waiting requests go out in priority order, one at a time', async () => {
  const { scheduler, worker } = fakeScheduler();
  scheduler.request('export', { n: 1 });
  scheduler.request('compare', { n: 2 });
  scheduler.request('main', { n: 3 });
  assert.deepEqual(worker().sent.map((m) => m.kind), ['export']);
  worker().answer();
  worker().answer();
  worker().answer();
  assert.deepEqual(worker().sent.map((m) => m.kind), ['export', 'main', 'compare']);
});

test('a cancelled request is dropped and a crashed worker is replaced', async () => {
  const { scheduler, worker } = fakeScheduler();
  const running = scheduler.request('main', { n: 1 });
  const waiting = scheduler.request('compare', { n: 2 });
  scheduler.cancel('compare');
  assert.deepEqual(await waiting, { superseded: true });
  const crashed = worker();
  crashed.onerror({ message: 'out of memory' });
  assert.deepEqual(await running, { failed: true, error: 'out of memory' });
  assert.ok(crashed.terminated);
  assert.equal(FakeWorker.all.length, 1, 'no new worker until there is work for it');
  const after = scheduler.request('main', { n: 3 });
  worker().answer({ ok: true });
  assert.equal((await after).ok, true);
  assert.deepEqual(worker().sent.map((m) => m.n), [3]);
});

function tokens(line) {
  const parser = patternLanguage.streamParser;
  const state = parser.startState(2);
  const stream = new StringStream(line, 2, 2);
  const out = [];
  while (!stream.eol()) {
    const style = parser.token(stream, state);
    if (style) out.push(`${stream.current()}:${style}`);
    stream.start = stream.pos;
  }
  return out.join(' ');
}

test('the highlighter tells the parts of a pattern apart', () => {
  const cases = [
    ['\\A\\9 \\s!! x', '\\A:className \\9:className \\s:className !!:modifier x:literal'],
    ['[a-f\\s]', '[:squareBracket a:string -:operator f:string \\s:className ]:squareBracket'],
    ['[-a]', '[:squareBracket -:string a:string ]:squareBracket'],
    ['#[0!0?1-99]', '#[:squareBracket 0:number !:modifier 0:number ?:modifier 1:number -:operator 99:number ]:squareBracket'],
    ['(a|b)?{2,5}', '(:paren a:literal |:separator b:literal ):paren ?:operatorKeyword {2,5}:operatorKeyword'],
    ['a!?b!c', 'a:literal !?:modifier b:literal !:modifier c:literal'],
    ['\\C\\!\\#', '\\C:keyword \\!:escape \\#:escape'],
    ['a\\', 'a:literal \\:invalid'],
  ];
  for (const [pattern, expected] of cases) assert.equal(tokens(pattern), expected, pattern);
});

test('every comparison has words, and an undecided encoding says so', () => {
  const relations = ['equal', 'subset_of', 'superset_of', 'incomparable'];
  for (const acceptedText of relations) {
    for (const canonicalForms of relations) {
      for (const encoding of [...relations, 'undecided']) {
        const lines = describeComparison({ relations: { acceptedText, canonicalForms, encoding }, budget: 500 });
        assert.equal(lines.length, 3);
        for (const line of lines) assert.equal(typeof line, 'string');
        if (encoding === 'undecided') assert.match(lines[2], /undecided.*500/);
      }
    }
  }
  const kept = describeComparison({ relations: { acceptedText: 'subset_of', canonicalForms: 'equal', encoding: 'subset_of' }, budget: 1 });
  assert.match(kept[2], /every stored value keeps its text/i);
});

test('the acceptor becomes a graph with quoted labels and marked states', () => {
  const dot = acceptorDot(
    {
      start: 1,
      states: [{ id: 0, accepting: true }, { id: 1, accepting: false }],
      arcs: [
        { from: 1, to: 0, label: '0-9A-Z' },
        { from: 1, to: 0, label: '"\\\\␠' }, // a quote, an escaped backslash and a space
      ],
    },
    { text: '#111', line: '#222' },
  );
  const lines = dot.split('\n');
  assert.ok(lines.includes('  s0 [label="0", shape=doublecircle];'));
  assert.ok(lines.includes('  s1 [label="1", shape=circle];'));
  assert.ok(lines.includes('  start -> s1;'));
  assert.ok(lines.includes('  s1 -> s0 [label="0-9A-Z"];'));
  assert.ok(lines.includes('  s1 -> s0 [label="\\"\\\\\\\\\\\\s"];'), dot);
});
