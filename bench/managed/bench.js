// Times the generated JavaScript for UK postcodes per text over the sample,
// as library_per_text times the library: passes over every text until a
// round lasts 0.2 s, best of seven rounds, after the same work once to warm
// up.
//
//   node bench.js SAMPLE_FILE GENERATED_FILE
'use strict';
const fs = require('fs');
const path = require('path');

function time(name, texts, operation) {
  let best = Infinity;
  let checksum = 0;
  for (let round = -1; round < 7; ++round) {
    let passes = 0;
    let sum = 0;
    const start = process.hrtime.bigint();
    let seconds = 0;
    do {
      for (const t of texts) sum += operation(t);
      ++passes;
      seconds = Number(process.hrtime.bigint() - start) / 1e9;
    } while (seconds < 0.2);
    if (round < 0) continue;
    best = Math.min(best, (seconds * 1e9) / (passes * texts.length));
    checksum = sum / passes;
  }
  console.log(`${name} ${best.toFixed(2)} ${checksum}`);
}

const [sample, generated] = process.argv.slice(2);
const texts = fs.readFileSync(sample, 'latin1').split('\n');
if (texts[texts.length - 1] === '') texts.pop();
const uk = require(path.resolve(generated));
time('accepts', texts, (t) => (uk.ukPostcodeAccepts(t) ? 1 : 0));
time('encode', texts, (t) => uk.ukPostcodeEncode(t));
