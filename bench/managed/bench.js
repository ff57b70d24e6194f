// Times generated JavaScript, in both layouts, and RegExp.test with the
// equivalent anchored expression on every standard pattern, per text over
// the seeded text mix that library_per_text writes, as it times the
// library: rounds that take every pattern, contender and operation in turn
// (after one round to warm up), a round of one lasting 0.05 s, the best of
// the rounds counting. Prints
// "<pattern> javascript-<contender> <operation> <ns per text> <checksum>".
//
//   node bench.js WORK_DIRECTORY [ROUNDS]
'use strict';
const fs = require('fs');
const path = require('path');

// A timing loop of its own for each contender, so that every loop calls one
// function only and none pays for a call site shared with the others.
function timer() {
  return new Function('texts', 'run', `
    let passes = 0;
    let sum = 0;
    const start = process.hrtime.bigint();
    let seconds = 0;
    do {
      for (let i = 0; i < texts.length; i++) sum += run(texts[i]);
      ++passes;
      seconds = Number(process.hrtime.bigint() - start) / 1e9;
    } while (seconds < 0.05);
    return { ns: (seconds * 1e9) / (passes * texts.length), checksum: sum / passes };`);
}

const [work, roundsArgument] = process.argv.slice(2);
const rounds = roundsArgument === undefined ? 5 : Number(roundsArgument);
const rows = fs.readFileSync(path.join(work, 'patterns.tsv'), 'latin1').split('\n').filter((l) => l !== '');
const subjects = rows.map((row, i) => {
  const [label, regex] = row.split('\t');
  const lines = fs.readFileSync(path.join(work, 'texts', `${i}.txt`), 'latin1').split('\n');
  lines.pop();  // after the last line feed
  const texts = lines.map((h) => Buffer.from(h, 'hex').toString('latin1'));
  const switched = require(path.resolve(work, `switch_${i}.js`));
  const tables = require(path.resolve(work, `tables_${i}.js`));
  const expression = new RegExp(regex);
  const length = (form) => (form === null ? 0 : form.length);
  return {
    label,
    texts,
    timers: [],
    contenders: [
      ['switch', 'accepts', (t) => (switched.accepts(t) ? 1 : 0)],
      ['tables', 'accepts', (t) => (tables.accepts(t) ? 1 : 0)],
      ['RegExp', 'accepts', (t) => (expression.test(t) ? 1 : 0)],
      ['switch', 'encode', (t) => switched.encode(t)],
      ['tables', 'encode', (t) => tables.encode(t)],
      ['switch', 'canonical', (t) => length(switched.getCanonicalForm(t))],
      ['tables', 'canonical', (t) => length(tables.getCanonicalForm(t))],
    ],
  };
});
for (const s of subjects) s.timers = s.contenders.map(() => timer());
const best = subjects.map((s) => s.contenders.map(() => ({ ns: Infinity, checksum: 0 })));
for (let round = -1; round < rounds; ++round) {
  subjects.forEach((s, i) => {
    s.contenders.forEach(([, , run], k) => {
      const result = s.timers[k](s.texts, run);
      if (round >= 0 && result.ns < best[i][k].ns) best[i][k] = result;
    });
  });
}
subjects.forEach((s, i) => {
  s.contenders.forEach(([contender, operation], k) => {
    console.log(`${s.label} javascript-${contender} ${operation} ${best[i][k].ns.toFixed(2)} ${best[i][k].checksum}`);
  });
});
