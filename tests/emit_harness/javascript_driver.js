// Checks generated JavaScript against the library's answers.
//
// The harness generator writes javascript/<case>.js for every case: the
// generated fragment followed by a return of its public functions, so each
// case runs in a strict function scope of its own. For each case the driver
// reads data/<case>.txt and compares every answer of the public functions,
// for strings and for Uint8Arrays, with the library's. Texts are read as
// Latin-1, so bytes above 0x7F become characters above 0x7F. Values are
// numbers up to 2^53 - 1 and BigInt above, and the driver checks that the
// generated code uses the same kind, and that decoding refuses whatever is
// not an integer of that kind. Prints each mismatch (the first
// hundred) and one summary line; the exit status is 1 when anything differs.
//
//   node javascript_driver.js DATA_DIRECTORY CASE_DIRECTORY LABEL
'use strict';
const fs = require('fs');
const path = require('path');

const largestNumber = 9007199254740991n;
let checked = 0;
let mismatches = 0;
let currentCase = '';
let currentLine = '';

function check(ok, what) {
  ++checked;
  if (ok) return;
  if (++mismatches <= 100) console.log(`${currentCase}: ${what}: ${currentLine}`);
}

// "x<hex>" as bytes; null for "-".
function unhex(field) {
  if (!field.startsWith('x')) return null;
  return Uint8Array.from(Buffer.from(field.slice(1), 'hex'));
}

const latin1 = (bytes) => String.fromCharCode(...bytes);

function sameBytes(a, b) {
  return a instanceof Uint8Array && a.length === b.length && a.every((x, i) => x === b[i]);
}

function throwsRange(f) {
  try {
    f();
  } catch (e) {
    return e instanceof RangeError;
  }
  return false;
}

function checkCase(dataDirectory, caseDirectory, id) {
  currentCase = id;
  currentLine = '(loading)';
  const source = fs.readFileSync(path.join(caseDirectory, `${id}.js`), 'latin1');
  const k = new Function(`'use strict';\n${source}`)();
  const lines = fs.readFileSync(path.join(dataDirectory, `${id}.txt`), 'latin1').split('\n');
  const big = BigInt(lines.find((l) => l.startsWith('max ')).split(' ')[1]) > largestNumber;
  const asValue = (decimal) => (big ? BigInt(decimal) : Number(decimal));
  check(typeof k.maxEncodedValue === (big ? 'bigint' : 'number'), 'kind of values');
  // Anything that is not an integer of the zarn's value form is refused,
  // never decoded as some string: the other form's 1 among them.
  currentLine = '(values of no integer)';
  for (const bad of [NaN, Infinity, -Infinity, 1.5, '12', '1', undefined, null, true, {}, [1], big ? 1 : 1n]) {
    check(throwsRange(() => k.decode(bad)), `decode refuses ${String(bad)}`);
    check(throwsRange(() => k.decodeToBytes(bad)), `decodeToBytes refuses ${String(bad)}`);
    check(k.tryDecode(bad) === null, `tryDecode refuses ${String(bad)}`);
  }

  for (const line of lines) {
    if (line === '') continue;
    currentLine = line;
    const fields = line.split(' ');
    switch (fields[0]) {
      case 'pattern':
        check(k.pattern === latin1(unhex(fields[1])), 'pattern');
        break;
      case 'max':
        check(k.maxEncodedValue === asValue(fields[1]), 'max encoded value');
        break;
      case 'max_length':
        check(k.maxLength === Number(fields[1]), 'max length');
        break;
      case 'text': {
        const bytes = unhex(fields[1]);
        const text = latin1(bytes);
        const accepted = fields[2] === '1';
        const value = asValue(fields[3]);
        const form = unhex(fields[4]);
        const expected = form === null ? null : latin1(form);
        check(k.accepts(text) === accepted, 'accepts(string)');
        check(k.accepts(bytes) === accepted, 'accepts(bytes)');
        check(k.encode(text) === value, 'encode(string)');
        check(k.encode(bytes) === value, 'encode(bytes)');
        check(k.getCanonicalForm(text) === expected, 'getCanonicalForm(string)');
        check(k.getCanonicalForm(bytes) === expected, 'getCanonicalForm(bytes)');
        // A code unit above 0xFF, alone or in a surrogate pair, is never accepted.
        for (const beyond of [text + '\u20AC', text + '\u{1F600}']) {
          check(!k.accepts(beyond) && k.encode(beyond) === (big ? 0n : 0) && k.getCanonicalForm(beyond) === null,
                'text ending beyond Latin-1');
        }
        break;
      }
      case 'value': {
        const value = asValue(fields[1]);
        const form = unhex(fields[2]);
        if (form === null) {
          check(throwsRange(() => k.decode(value)), 'decode refuses');
          check(throwsRange(() => k.decodeToBytes(value)), 'decodeToBytes refuses');
          check(k.tryDecode(value) === null, 'tryDecode refuses');
        } else {
          const expected = latin1(form);
          check(k.decode(value) === expected, 'decode');
          check(sameBytes(k.decodeToBytes(value), form), 'decodeToBytes');
          check(k.tryDecode(value) === expected, 'tryDecode');
        }
        break;
      }
    }
  }
}

function main(argv) {
  if (argv.length !== 3) {
    console.error('usage: node javascript_driver.js DATA_DIRECTORY CASE_DIRECTORY LABEL');
    return 2;
  }
  const [dataDirectory, caseDirectory, label] = argv;
  const ids = fs.readdirSync(caseDirectory).filter((f) => f.endsWith('.js')).map((f) => f.slice(0, -3)).sort();
  for (const id of ids) checkCase(dataDirectory, caseDirectory, id);
  console.log(`${label}: ${ids.length} cases, ${checked} answers checked, ${mismatches} mismatches`);
  return mismatches === 0 && ids.length > 0 ? 0 : 1;
}

process.exitCode = main(process.argv.slice(2));
