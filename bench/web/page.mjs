// The playground's speed and size in headless Chromium (a benchmark, not a
// test): run `bash scripts/web` first, then `node bench/web/page.mjs`.
//
//   size      what the page transfers before its first figures, gzip -9 per
//             file as a server would send it (the graph library loads only
//             when the acceptor's picture is opened, and is not counted);
//   first     navigation start to the first figures on screen, fresh
//             browser context each time (no cache);
//   keystroke a keystroke in the pattern editor to the figures and 20
//             texts redrawn, on each standard pattern, beside the same
//             compile-and-answer done directly on the page's thread through
//             zarn.mjs (the peer: the ratio is the cost of the worker and
//             of drawing).
import { gzipSync } from 'node:zlib';
import { launchBrowser, startServer } from '../../web/page/test/browser.mjs';

const loads = Number(process.env.ZARN_BENCH_LOADS ?? 15);
const keystrokes = Number(process.env.ZARN_BENCH_KEYSTROKES ?? 30);

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const kib = (bytes) => (bytes / 1024).toFixed(1);

const server = await startServer();
const browser = await launchBrowser();

async function firstFigures(page) {
  await page.waitForFunction(() => performance.getEntriesByName('zarn-first-figures').length > 0);
  return page.evaluate(() => ({
    figures: performance.getEntriesByName('zarn-first-figures')[0].startTime,
    loaded: performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd,
  }));
}

// ---- size, and the first figures
const sizes = new Map();
const firsts = [];
const contentLoaded = [];
for (let round = 0; round < loads; round++) {
  const context = await browser.newContext();
  const page = await context.newPage();
  if (round === 0) {
    page.on('response', async (response) => {
      try {
        const body = await response.body();
        sizes.set(new URL(response.url()).pathname, { raw: body.length, gzip: gzipSync(body, { level: 9 }).length });
      } catch {
        // A response without a body (a redirect) transfers nothing to count.
      }
    });
  }
  await page.goto(server.url);
  const { figures, loaded } = await firstFigures(page);
  firsts.push(figures);
  contentLoaded.push(loaded);
  await context.close();
}

console.log('transferred before the first figures (graph library excluded: it is not loaded)');
let rawTotal = 0;
let gzipTotal = 0;
for (const [path, { raw, gzip }] of [...sizes].sort()) {
  console.log(`  ${path.padEnd(24)} ${kib(raw).padStart(8)} KiB raw ${kib(gzip).padStart(8)} KiB gzip`);
  rawTotal += raw;
  gzipTotal += gzip;
}
console.log(`  ${'total'.padEnd(24)} ${kib(rawTotal).padStart(8)} KiB raw ${kib(gzipTotal).padStart(8)} KiB gzip (budget 400)`);
console.log(
  `navigation to first figures: median ${median(firsts).toFixed(0)} ms over ${loads} cold loads ` +
    `(max ${Math.max(...firsts).toFixed(0)}; DOMContentLoaded at ${median(contentLoaded).toFixed(0)} ms; budget 500)`,
);

// ---- a keystroke on each standard pattern
const context = await browser.newContext();
const page = await context.newPage();
await page.goto(server.url);
await firstFigures(page);
const rows = await page.evaluate(async () => {
  const { loadZarn } = await import(new URL('zarn.mjs', location.href).href);
  return (await loadZarn()).standardZarns();
});

console.log('\nkeystroke to figures and 20 texts redrawn (ms, median and max), beside compile and answers on the page thread');
console.log(`  ${'pattern'.padEnd(32)} ${'page'.padStart(7)} ${'max'.padStart(7)} ${'direct'.padStart(7)} ${'ratio'.padStart(6)}`);
for (const row of rows) {
  // 20 texts: 14 drawn from the pattern, 6 refused or respelt.
  const texts = await page.evaluate(async (pattern) => {
    const { loadZarn } = await import(new URL('zarn.mjs', location.href).href);
    const zarn = await loadZarn();
    const z = zarn.parse(pattern);
    const drawn = zarn.sample(z, 14, 1);
    z.free();
    return [...drawn, ...drawn.slice(0, 3).map((t) => t.toLowerCase()), ...drawn.slice(0, 2).map((t) => t.replace(/ /g, '')), 'X'];
  }, row.pattern);
  await page.goto(`${server.url}#p=${encodeURIComponent(row.pattern)}&t=${encodeURIComponent(texts.join('\n'))}`);
  await firstFigures(page);
  await page.getByTestId('pattern').click();
  await page.keyboard.press('Control+End');
  const times = [];
  for (let k = 0; k < keystrokes; k++) {
    const before = await page.evaluate(() => performance.getEntriesByName('zarn-recompute').length);
    // Each keystroke adds a trailing space: a new pattern text every time,
    // which the worker has not compiled before.
    await page.keyboard.press('Space');
    await page.waitForFunction((n) => performance.getEntriesByName('zarn-recompute').length > n, before);
    times.push(await page.evaluate(() => performance.getEntriesByName('zarn-recompute').at(-1).duration));
  }
  const direct = await page.evaluate(
    async ({ pattern, texts, rounds }) => {
      const { loadZarn } = await import(new URL('zarn.mjs', location.href).href);
      const zarn = await loadZarn();
      const times = [];
      for (let r = 0; r < rounds; r++) {
        const start = performance.now();
        const z = zarn.parse(`${pattern}${' '.repeat(r + 1)}`);
        const answers = [z.maxEncodedValue, z.maxLength, z.unifiesText];
        for (const t of texts) answers.push(z.accepts(t), z.encode(t), z.canonicalForm(t), z.refusalOffset(t));
        z.free();
        times.push(performance.now() - start);
      }
      times.sort((a, b) => a - b);
      return times[times.length >> 1];
    },
    { pattern: row.pattern, texts, rounds: keystrokes },
  );
  const name = `${row.id}/${row.variant}`;
  const m = median(times);
  console.log(`  ${name.padEnd(32)} ${m.toFixed(2).padStart(7)} ${Math.max(...times).toFixed(2).padStart(7)} ${direct.toFixed(2).padStart(7)} ${(m / direct).toFixed(1).padStart(6)}`);
}
console.log('  (budget 16 ms a keystroke)');

await browser.close();
server.stop();
