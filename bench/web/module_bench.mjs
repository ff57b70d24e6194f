// zarn.mjs in Node beside its peers on each standard pattern: accepts and
// encode per text against the JavaScript that `zarn emit` generates for the
// pattern, and accepts against a RegExp doing the same acceptance (the
// anchored expression of bench/inputs/standard_regex.cpp, tested there to
// accept the same texts). Then the size of the module's files, raw and
// gzipped.
//
//   node bench/web/module_bench.mjs MODULE_DIR INPUTS_DIR
//
// MODULE_DIR holds zarn.mjs and zarn.wasm (bash scripts/web); INPUTS_DIR the
// JSON files of web_module_inputs (the text mix of the native benchmarks).
// Every contender runs over the same texts in the same rounds, one after the
// other, passes over all the texts until a round lasts 0.2 s, best of seven
// rounds after one to warm up; the checksums (texts accepted, sum of values)
// must agree, or the run fails. Ratios above 1: zarn.mjs is slower.
import { readFileSync, readdirSync, writeFileSync, mkdtempSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

const [moduleDir, inputsDir] = process.argv.slice(2);
if (!moduleDir || !inputsDir) {
  console.error('usage: node bench/web/module_bench.mjs MODULE_DIR INPUTS_DIR');
  process.exit(2);
}
const { loadZarn } = await import(pathToFileURL(join(moduleDir, 'zarn.mjs')).href);
const zarn = await loadZarn();
const require = createRequire(import.meta.url);
const work = mkdtempSync(join(tmpdir(), 'zarn-module-bench-'));

const roundSeconds = 0.2;
const rounds = 7;

// Times each contender in turn within every round; gives ns per text, best
// round, and the checksum of one pass.
function race(texts, contenders) {
  const best = contenders.map(() => Infinity);
  const checksums = contenders.map(() => 0);
  for (let round = -1; round < rounds; round++) {
    contenders.forEach(([, operation], i) => {
      let passes = 0;
      let sum = 0;
      const start = process.hrtime.bigint();
      let seconds = 0;
      do {
        for (let t = 0; t < texts.length; t++) sum += operation(texts[t]);
        passes++;
        seconds = Number(process.hrtime.bigint() - start) / 1e9;
      } while (seconds < roundSeconds);
      if (round < 0) return;
      best[i] = Math.min(best[i], (seconds * 1e9) / (passes * texts.length));
      checksums[i] = sum / passes;
    });
  }
  return { ns: best, checksums };
}

const rows = [];
let agree = true;
const files = readdirSync(inputsDir).filter((f) => f.endsWith('.json')).sort();
for (const file of files) {
  const input = JSON.parse(readFileSync(join(inputsDir, file), 'utf8'));
  const z = zarn.standardZarn(input.id, input.variant);
  const source = join(work, `${input.id}.${input.variant}.cjs`);
  writeFileSync(
    source,
    zarn.emit(z, { language: 'javascript', name: 'Bench', valueType: 'uint32' }) +
      'module.exports = { benchAccepts, benchEncode };\n',
  );
  const generated = require(source);
  const regex = new RegExp(`^(?:${input.regex})$`);
  const accepts = race(input.texts, [
    ['zarn.mjs', (t) => (z.accepts(t) ? 1 : 0)],
    ['generated', (t) => (generated.benchAccepts(t) ? 1 : 0)],
    ['RegExp', (t) => (regex.test(t) ? 1 : 0)],
  ]);
  const encode = race(input.texts, [
    ['zarn.mjs', (t) => z.encode(t)],
    ['generated', (t) => generated.benchEncode(t)],
  ]);
  for (const { checksums } of [accepts, encode])
    if (checksums.some((c) => c !== checksums[0])) {
      console.error(`${input.id}/${input.variant}: the contenders disagree (${checksums.join(', ')})`);
      agree = false;
    }
  rows.push([`${input.id}/${input.variant}`, ...accepts.ns, ...encode.ns]);
  z.free();
}

const cell = (x, width) => x.toFixed(1).padStart(width);
const ratio = (a, b) => (a / b).toFixed(2).padStart(8);
console.log('ns per text in Node', process.version, '(ratios: zarn.mjs time over the peer\'s)');
console.log(
  'pattern'.padEnd(30) +
    'accepts: zarn.mjs generated   RegExp  /gen  /RegExp   encode: zarn.mjs generated    /gen',
);
for (const [name, acc, accGen, accRegex, enc, encGen] of rows)
  console.log(
    name.padEnd(30) +
      cell(acc, 17) +
      cell(accGen, 10) +
      cell(accRegex, 9) +
      ratio(acc, accGen).slice(2) +
      ratio(acc, accRegex) +
      cell(enc, 17) +
      cell(encGen, 10) +
      ratio(enc, encGen),
  );

console.log('\nsize of the module in bytes');
for (const name of ['zarn.wasm', 'zarn.mjs']) {
  const bytes = readFileSync(join(moduleDir, name));
  console.log(`${name.padEnd(10)} ${String(bytes.length).padStart(8)} raw ${String(gzipSync(bytes, { level: 9 }).length).padStart(8)} gzip -9`);
}
if (!agree) process.exit(1);
