// What the tests of zarn.mjs share: the module under test, and the native
// library's answers to compare it with, from the built zarn tool and from
// web_oracle (tests/web/web_oracle.cpp).
//
// run.sh sets the places: ZARN_WEB_MODULE (the directory holding zarn.mjs
// and zarn.wasm), ZARN_WEB_ORACLE and ZARN_CLI (the two native programs).
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const place = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set; run the tests through tests/web/run.sh`);
  return value;
};

export const moduleDir = place('ZARN_WEB_MODULE');
export const { loadZarn, ZarnFormatError } = await import(pathToFileURL(join(moduleDir, 'zarn.mjs')).href);
export const zarn = await loadZarn();

export const hex = (bytes) => Buffer.from(bytes).toString('hex');
export const bytesOf = (hexText) => new Uint8Array(Buffer.from(hexText, 'hex'));
export const textOf = (hexText) => Buffer.from(hexText, 'hex').toString('latin1');
// The UTF-8 bytes of a string the module gave, as hexadecimal.
export const hexOfString = (s) => Buffer.from(s, 'utf8').toString('hex');

const maxRunOutput = 1 << 30;

/** web_oracle's answers, parsed, one object per line. */
export function oracle(args, input) {
  const out = execFileSync(place('ZARN_WEB_ORACLE'), args, { input, maxBuffer: maxRunOutput });
  return out
    .toString('latin1')
    .split('\n')
    .filter((line) => line !== '')
    .map((line) => JSON.parse(line));
}

/** Asks web_oracle about requests built with the helpers below. */
export const ask = (requests) => oracle(['answer'], requests.map((r) => r + '\n').join(''));
export const patternRequest = (pattern) => `pattern ${hex(Buffer.from(pattern, 'latin1')) || '-'}`;

/** Runs the zarn tool; gives its standard output as bytes and its status. */
export function tool(args, input = '') {
  try {
    return { out: execFileSync(place('ZARN_CLI'), args, { input, maxBuffer: maxRunOutput }), status: 0 };
  } catch (error) {
    if (typeof error.status !== 'number') throw error;
    return { out: error.stdout, err: error.stderr.toString(), status: error.status };
  }
}

/** A value as the module gives it for a pattern whose maximum is `max`. */
export const valueFor = (decimal, big) => (big ? BigInt(decimal) : Number(decimal));
