// The compiler's worker: it loads zarn.mjs once and answers the page's
// requests, one at a time (see scheduler.js). Compiled patterns are kept by
// their text, so that the figures, the texts, the comparison and the export
// of one pattern compile it once.
import { loadZarn } from './zarn.mjs';

const ready = loadZarn();
// A core that cannot load is reported with each request's answer.
ready.catch(() => {});
const kept = new Map(); // pattern text -> {zarn} or {error}
const keptLimit = 4;

function formatError(error) {
  return {
    code: error.code,
    message: error.message,
    offset: error.offset,
    length: error.length,
    report: error.report,
  };
}

function compiled(zarn, pattern) {
  let entry = kept.get(pattern);
  if (entry) {
    kept.delete(pattern); // taken again: the most recently used goes last
    kept.set(pattern, entry);
    return entry;
  }
  try {
    entry = { zarn: zarn.parse(pattern) };
  } catch (error) {
    if (error?.code === undefined) throw error;
    entry = { error: formatError(error) };
  }
  kept.set(pattern, entry);
  while (kept.size > keptLimit) {
    const [oldest, old] = kept.entries().next().value;
    kept.delete(oldest);
    old.zarn?.free();
  }
  return entry;
}

// A parsed pattern or a thrown error naming which pattern is refused.
function usable(zarn, pattern) {
  const entry = compiled(zarn, pattern);
  if (entry.error) throw new Error(`The pattern is refused: ${entry.error.code} ${entry.error.message}`);
  return entry.zarn;
}

function figures(z) {
  return { maxEncodedValue: z.maxEncodedValue, maxLength: z.maxLength, unifiesText: z.unifiesText };
}

// Values as the page types them: whole decimal numbers, converted to the
// pattern's value type (BigInt above 2^53 - 1).
function valueOf(z, text, what) {
  const trimmed = String(text).trim();
  if (!/^[0-9]+$/.test(trimmed)) throw new RangeError(`${what} must be a whole number.`);
  const big = BigInt(trimmed);
  return typeof z.maxEncodedValue === 'bigint' ? big : Number(big);
}

function countOf(text, what, limit) {
  const trimmed = String(text).trim();
  if (!/^[0-9]+$/.test(trimmed) || Number(trimmed) > limit) {
    throw new RangeError(`${what} must be a whole number from 0 to ${limit}.`);
  }
  return Number(trimmed);
}

function textRows(z, texts) {
  return texts.map((text) => {
    const value = z.encode(text);
    const accepted = z.accepts(text);
    return {
      accepted,
      canonical: accepted ? z.canonicalForm(text) : null,
      value,
      refusalOffset: accepted ? null : z.refusalOffset(text),
    };
  });
}

const handlers = {
  init(zarn) {
    return { standard: zarn.standardZarns(), layouts: typeof zarn.emitLayouts === 'object' ? [...zarn.emitLayouts] : [] };
  },

  main(zarn, { pattern, texts }) {
    const entry = compiled(zarn, pattern);
    if (entry.error) return { diagnostic: entry.error };
    return { figures: figures(entry.zarn), rows: textRows(entry.zarn, texts) };
  },

  compare(zarn, { pattern, other, budget }) {
    const left = compiled(zarn, pattern);
    const right = compiled(zarn, other);
    if (left.error || right.error) return { refused: { left: left.error ?? null, right: right.error ?? null } };
    const relations = zarn.compare(left.zarn, right.zarn, budget);
    const value = zarn.firstDivergentValue(left.zarn, right.zarn);
    const decodeOr = (z) => {
      try {
        return z.decode(value);
      } catch {
        return null; // beyond this pattern's values
      }
    };
    const shared = left.zarn.maxEncodedValue < right.zarn.maxEncodedValue ? left.zarn.maxEncodedValue : right.zarn.maxEncodedValue;
    return {
      relations,
      firstDivergent: value == 0 ? null : { value, left: decodeOr(left.zarn), right: decodeOr(right.zarn) },
      shared,
    };
  },

  export(zarn, { pattern, options }) {
    return { code: zarn.emit(usable(zarn, pattern), options) };
  },

  decode(zarn, { pattern, value }) {
    const z = usable(zarn, pattern);
    const v = valueOf(z, value, 'The value');
    return { value: v, text: z.decode(v) };
  },

  list(zarn, { pattern, from, count }) {
    const z = usable(zarn, pattern);
    return { items: zarn.list(z, valueOf(z, from, 'The first value'), countOf(count, 'The count', 1000)) };
  },

  sample(zarn, { pattern, count, seed }) {
    const z = usable(zarn, pattern);
    const trimmed = String(seed).trim();
    if (!/^[0-9]+$/.test(trimmed)) throw new RangeError('The seed must be a whole number.');
    return { texts: zarn.sample(z, countOf(count, 'The count', 1000), BigInt(trimmed)) };
  },

  infer(zarn, { texts }) {
    return { inference: zarn.infer(texts) };
  },

  acceptor(zarn, { pattern }) {
    return { acceptor: usable(zarn, pattern).acceptor() };
  },
};

self.onmessage = async (event) => {
  const { id, kind, ...message } = event.data;
  let answer;
  try {
    const zarn = await ready;
    // From now on the request runs (see scheduler.js on restarts).
    self.postMessage({ id, begun: true });
    // The values panel's requests share one kind and name their operation.
    answer = { id, ...handlers[message.op ?? kind](zarn, message) };
  } catch (error) {
    answer = { id, error: `${error?.message ?? error}` };
  }
  self.postMessage(answer);
};
