// zarn.mjs: the zarn library compiled to WebAssembly, as an ES module for
// browsers and Node 18 or later.
//
//   import { loadZarn } from './zarn.mjs';
//   const zarn = await loadZarn();
//   const postcode = zarn.parse('\\9\\9\\9\\9 \\s!! \\A\\A');
//   postcode.encode('1012AB');   // 684114, the value of '1012 AB'
//   postcode.free();
//
// A parsed pattern holds memory in the WebAssembly heap: free() gives it
// back, and a FinalizationRegistry frees patterns that are dropped without
// it. Texts are strings (taken as their UTF-8 bytes, so any character
// outside ASCII is refused, as by the library) or Uint8Arrays of bytes;
// anything else is a TypeError. Values are numbers when every value of the
// pattern is at most 2^53 - 1 and BigInts otherwise, as in generated
// JavaScript.
//
// In a browser the module fetches zarn.wasm from beside itself; under Node
// it reads the file, since Node's fetch cannot read a file URL.
// loadZarn({wasm}) takes the bytes, a compiled WebAssembly.Module or another
// URL instead.

const largestExactNumber = 2 ** 53 - 1;
const largestU64 = (1n << 64n) - 1n;
const relationships = ['incomparable', 'equal', 'subset_of', 'superset_of', 'undecided'];
const languages = { csharp: 0, javascript: 1, c: 2, cpp: 3 };
const valueTypes = { int8: 0, uint8: 1, int16: 2, uint16: 3, int32: 4, uint32: 5, int64: 6, uint64: 7 };
// The layouts of generated code by number; the core tells how many it writes.
const layoutNames = ['switch', 'tables'];
const emitOptions = new Set(['language', 'name', 'valueType', 'margin', 'newline', 'indent', 'layout']);
const fieldsOfStandardRow = ['id', 'name', 'variant', 'pattern', 'notes'];
const inferOptions = new Set(['maxOutliers', 'unify']);

/** A refused pattern: its diagnostic, with the bytes of the pattern it concerns. */
export class ZarnFormatError extends Error {
  constructor(diagnostic) {
    super(diagnostic.message);
    this.name = 'ZarnFormatError';
    this.code = diagnostic.code;
    this.offset = diagnostic.offset;
    this.length = diagnostic.length;
    this.report = diagnostic.report;
  }
}

async function readCore(source) {
  if (source instanceof WebAssembly.Module) return source;
  if (source instanceof ArrayBuffer || ArrayBuffer.isView(source)) return WebAssembly.compile(source);
  const url =
    source === undefined ? new URL('zarn.wasm', import.meta.url) : new URL(String(source), import.meta.url);
  if (url.protocol === 'file:') {
    // Kept out of sight of bundlers, which need not resolve it for browsers.
    const files = 'node:fs/promises';
    const { readFile } = await import(files);
    return WebAssembly.compile(await readFile(url));
  }
  const response = await fetch(url);
  if (!response.ok) throw new Error(`Cannot load the zarn core from ${url}: ${response.status} ${response.statusText}`);
  if (WebAssembly.compileStreaming && response.headers.get('Content-Type') === 'application/wasm')
    return WebAssembly.compileStreaming(response);
  return WebAssembly.compile(await response.arrayBuffer());
}

/**
 * Loads the zarn core.
 * @param {{wasm?: BufferSource | WebAssembly.Module | string | URL}} [options]
 */
export async function loadZarn(options = {}) {
  const module = await readCore(options.wasm);
  let stopped = null;
  const stop = (error) => {
    stopped = new Error(`The zarn core stopped and cannot be used any more: ${error.message}`, { cause: error });
    return stopped;
  };
  const imports = {};
  for (const { module: space, name, kind } of WebAssembly.Module.imports(module)) {
    if (kind !== 'function') continue;
    imports[space] ??= {};
    imports[space][name] = () => {
      throw new WebAssembly.RuntimeError(`the core called ${space}.${name}`);
    };
  }
  // The view of the core's memory is renewed whenever the memory grows.
  let heap = null;
  let memoryObject = null;
  if (imports.env?.emscripten_notify_memory_growth)
    imports.env.emscripten_notify_memory_growth = () => {
      if (memoryObject) heap = new Uint8Array(memoryObject.buffer);
    };
  const { exports: core } = await WebAssembly.instantiate(module, imports);
  memoryObject = core.memory;
  heap = new Uint8Array(memoryObject.buffer);
  core._initialize();

  const encoder = new TextEncoder();
  const decoder = new TextDecoder();
  // Where growth went unannounced, the old view is detached and empty.
  const memory = () => {
    if (heap.byteLength === 0) heap = new Uint8Array(memoryObject.buffer);
    return heap;
  };
  const outText = core.zw_out_text() >>> 0;

  // One growing block of the core's memory takes the texts of each call.
  let scratch = 0;
  let scratchSize = 0;
  // Makes room for `size` bytes, keeping the first `keep`.
  const room = (size, keep) => {
    if (size <= scratchSize) return;
    if (size > 0x7fffffff) throw new RangeError('The text is too large for the zarn core.');
    const wanted = Math.max(size, Math.min(2 * scratchSize, 0x7fffffff));
    const fresh = core.zw_alloc(wanted) >>> 0;
    if (fresh === 0) throw new RangeError('The text is too large for the memory of the zarn core.');
    if (keep > 0) memory().copyWithin(fresh, scratch, scratch + keep);
    if (scratch !== 0) core.zw_release(scratch);
    scratch = fresh;
    scratchSize = wanted;
  };
  room(4096, 0);
  // Puts a text at `scratch + at`, after texts put before it; gives its
  // length in bytes.
  const put = (text, at = 0) => {
    if (typeof text === 'string') {
      const n = text.length;
      if (at + n > scratchSize) room(at + n, at);
      const bytes = memory();
      const place = scratch + at;
      for (let i = 0; i < n; i++) {
        const c = text.charCodeAt(i);
        if (c > 0x7f) return putUtf8(text, at);
        bytes[place + i] = c;
      }
      return n;
    }
    if (text instanceof Uint8Array) {
      if (at + text.length > scratchSize) room(at + text.length, at);
      memory().set(text, scratch + at);
      return text.length;
    }
    throw new TypeError(`A text must be a string or a Uint8Array, not ${describe(text)}.`);
  };
  // A string beyond ASCII: its UTF-8 bytes, at most three for each of its
  // UTF-16 units.
  const putUtf8 = (text, at) => {
    room(at + 3 * text.length, at);
    const place = scratch + at;
    return encoder.encodeInto(text, memory().subarray(place, place + 3 * text.length)).written;
  };
  const ascii = (at, n) => {
    const bytes = memory();
    if (n < 24) {
      let s = '';
      for (let i = 0; i < n; i++) s += String.fromCharCode(bytes[at + i]);
      return s;
    }
    return String.fromCharCode.apply(null, bytes.subarray(at, at + n));
  };
  const utf8 = (at, n) => decoder.decode(memory().subarray(at, at + n));
  const slot = (i) => utf8(core.zw_out(i) >>> 0, core.zw_out_length(i) >>> 0);
  // A text given back as it may have been given: a string when its bytes
  // are UTF-8, else the bytes.
  const strictDecoder = new TextDecoder('utf-8', { fatal: true });
  const textOrBytes = (at, n) => {
    const bytes = memory().slice(at, at + n);
    try {
      return strictDecoder.decode(bytes);
    } catch {
      return bytes;
    }
  };
  // A call that may meet a fault the core cannot recover from.
  const guarded = (work) => {
    if (stopped) throw stopped;
    try {
      return work();
    } catch (error) {
      if (error instanceof WebAssembly.RuntimeError || error instanceof RangeError && /call stack/.test(error.message))
        throw stop(error);
      throw error;
    }
  };

  const registry = new FinalizationRegistry((handle) => {
    if (!stopped) core.zw_destroy(handle);
  });

  // Compiles a pattern string or Uint8Array; a refusal gives the diagnostic.
  const compile = (pattern) => {
    if (typeof pattern !== 'string' && !(pattern instanceof Uint8Array))
      throw new TypeError(`A pattern must be a string or a Uint8Array, not ${describe(pattern)}.`);
    return guarded(() => {
      const n = put(pattern);
      const handle = core.zw_parse(scratch, n) >>> 0;
      if (handle !== 0) return { handle };
      if (core.zw_out_length(1) === 0) throw new Error(slot(0));
      return {
        diagnostic: {
          code: slot(1),
          message: slot(0),
          offset: core.zw_error_offset(),
          length: core.zw_error_length(),
          report: slot(2),
        },
      };
    });
  };

  class CompiledZarn {
    #handle;
    #big;
    #max;
    #maxLength;
    #unifies;
    #pattern;
    #acceptLimit = -1;

    constructor(handle) {
      this.#handle = handle;
      const max = BigInt.asUintN(64, core.zw_max_value(handle));
      this.#big = max > BigInt(largestExactNumber);
      this.#max = this.#big ? max : Number(max);
      this.#maxLength = core.zw_max_length(handle);
      this.#unifies = core.zw_unifies(handle) !== 0;
      this.#pattern = utf8(core.zw_pattern(handle) >>> 0, core.zw_pattern_length(handle) >>> 0);
      registry.register(this, handle, this);
    }

    static handleOf(z) {
      if (!(typeof z === 'object' && z !== null && #handle in z))
        throw new TypeError(`Expected a zarn parsed by this core, not ${describe(z)}.`);
      return z.#live();
    }
    static isBig(z) {
      return z.#big;
    }

    #live() {
      if (stopped) throw stopped;
      if (this.#handle === 0) throw new Error('This zarn has been freed; parse the pattern again to use it.');
      return this.#handle;
    }

    /** The longest text that may be accepted, in bytes: longer texts are refused unread. */
    #limit() {
      if (this.#acceptLimit < 0) this.#acceptLimit = this.#unifies ? longestPath(this.acceptor()) : this.#maxLength;
      return this.#acceptLimit;
    }
    // Puts the text where the core reads it; -1 when it is longer than any
    // accepted text.
    #put(text) {
      if ((typeof text === 'string' || text instanceof Uint8Array) && text.length > this.#maxLength &&
          text.length > this.#limit())
        return -1;
      return put(text);
    }

    get pattern() {
      this.#live();
      return this.#pattern;
    }
    get maxEncodedValue() {
      this.#live();
      return this.#max;
    }
    get maxLength() {
      this.#live();
      return this.#maxLength;
    }
    get unifiesText() {
      this.#live();
      return this.#unifies;
    }

    accepts(text) {
      const handle = this.#live();
      const n = this.#put(text);
      return n >= 0 && core.zw_accepts(handle, scratch, n) !== 0;
    }
    /** The value of the text's canonical form; 0 (or 0n) for a refused text. */
    encode(text) {
      const handle = this.#live();
      const n = this.#put(text);
      if (this.#big) return n < 0 ? 0n : BigInt.asUintN(64, core.zw_encode(handle, scratch, n));
      return n < 0 ? 0 : core.zw_encode_number(handle, scratch, n);
    }
    /** The canonical text of a value; RangeError for anything that is not a value of this zarn. */
    decode(value) {
      const handle = this.#live();
      if (this.#big ? typeof value !== 'bigint' : !Number.isInteger(value))
        throw new RangeError(
          `This zarn encodes the values 1 to ${this.#max}${this.#big ? 'n' : ''}; ${describe(value)} is not one of them.`);
      if (value < 1 || value > this.#max) throw new RangeError(`This zarn encodes the values 1 to ${this.#max}.`);
      return ascii(outText, core.zw_decode(handle, BigInt(value)));
    }
    /** The canonical form of the text, or null for a refused text. */
    canonicalForm(text) {
      const handle = this.#live();
      const n = this.#put(text);
      if (n < 0) return null;
      const length = core.zw_canonical(handle, scratch, n);
      return length < 0 ? null : ascii(outText, length);
    }
    /**
     * Null for an accepted text; otherwise how many of its bytes some accepted
     * text begins with, that is where it stops being acceptable (its length
     * when it is only too short).
     */
    refusalOffset(text) {
      const handle = this.#live();
      if (this.accepts(text)) return null;
      // No accepted text is longer than the limit, so the bytes after it
      // change nothing.
      const limit = this.#limit();
      const head = text.length > limit + 1 ? (typeof text === 'string' ? text.slice(0, limit + 1) : text.subarray(0, limit + 1)) : text;
      return core.zw_viable_prefix(handle, scratch, put(head));
    }
    /**
     * The minimal acceptor of the accepted texts, to draw: states numbered
     * from 0 breadth first from the start, and arcs labelled with their
     * characters as in a pattern's character set (a space shown as ␠).
     */
    acceptor() {
      const handle = this.#live();
      return guarded(() => {
        const at = core.zw_acceptor(handle) >>> 0;
        if (at === 0) throw new Error(slot(0));
        const words = new Uint32Array(core.memory.buffer, at, core.zw_acceptor_size() >>> 0).slice();
        let i = 0;
        const start = words[i++];
        const states = [];
        for (let n = words[i++], id = 0; id < n; id++) states.push({ id, accepting: words[i++] !== 0 });
        const arcs = [];
        for (let n = words[i++]; n > 0; n--) {
          const from = words[i++];
          const to = words[i++];
          const runs = [];
          for (let r = words[i++]; r > 0; r--, i += 2) runs.push([words[i], words[i + 1]]);
          arcs.push({ from, to, label: label(runs) });
        }
        return { start, states, arcs };
      });
    }
    /** Gives back the memory of this zarn; using it afterwards throws. Harmless when repeated. */
    free() {
      if (this.#handle === 0) return;
      const handle = this.#handle;
      this.#handle = 0;
      registry.unregister(this);
      if (!stopped) core.zw_destroy(handle);
    }
  }
  if (typeof Symbol.dispose === 'symbol') CompiledZarn.prototype[Symbol.dispose] = CompiledZarn.prototype.free;

  const parse = (pattern) => {
    const compiled = compile(pattern);
    if (compiled.diagnostic) throw new ZarnFormatError(compiled.diagnostic);
    return new CompiledZarn(compiled.handle);
  };
  // Runs work on zarns given parsed or as patterns, with their handles;
  // what it parses here it frees.
  const withZarns = (zarns, work) => {
    const made = [];
    try {
      const given = zarns.map((z) => {
        if (typeof z === 'string' || z instanceof Uint8Array) {
          z = parse(z);
          made.push(z);
        }
        return { handle: CompiledZarn.handleOf(z), zarn: z };
      });
      return work(...given);
    } finally {
      for (const z of made) z.free();
    }
  };

  let standardRows = null;
  const defaultBudget = core.zw_default_budget();
  const layouts = layoutNames.slice(0, core.zw_emit_layouts());

  return Object.freeze({
    ZarnFormatError,
    /** The budget comparisons take by default. */
    defaultBudget,
    /** The layouts emit writes. */
    emitLayouts: Object.freeze([...layouts]),
    /** The size of the core's memory in bytes (it grows, and never shrinks). */
    get memoryBytes() {
      return core.memory.buffer.byteLength;
    },

    /** Compiles a pattern, or throws ZarnFormatError. */
    parse,

    /** The figures of a pattern, or its diagnostic; never throws for a refused pattern. */
    check(pattern) {
      const compiled = compile(pattern);
      if (compiled.diagnostic) return { valid: false, ...compiled.diagnostic };
      const z = new CompiledZarn(compiled.handle);
      try {
        return { valid: true, maxEncodedValue: z.maxEncodedValue, maxLength: z.maxLength, unifiesText: z.unifiesText };
      } finally {
        z.free();
      }
    },

    /**
     * How the left pattern relates to the right: each of acceptedText,
     * encoding and canonicalForms is 'equal', 'subset_of', 'superset_of' or
     * 'incomparable'; encoding is 'undecided' when the budget ran out.
     */
    compare(left, right, budget = defaultBudget) {
      if (typeof budget !== 'number') throw new TypeError(`A budget must be a number, not ${describe(budget)}.`);
      if (!Number.isInteger(budget) || budget < 0 || budget > 0x7fffffff)
        throw new RangeError(`A budget is a whole number from 0 to 2147483647, not ${budget}.`);
      return withZarns([left, right], (l, r) =>
        guarded(() => {
          const coded = core.zw_compare(l.handle, r.handle, budget);
          if (coded < 0) throw new Error(slot(0));
          return {
            acceptedText: relationships[coded & 3],
            encoding: relationships[coded >> 4],
            canonicalForms: relationships[(coded >> 2) & 3],
          };
        }),
      );
    },

    /** The smallest value the two decode differently, or 0 (0n) when they agree on every shared value. */
    firstDivergentValue(left, right) {
      return withZarns([left, right], (l, r) => {
        const value = guarded(() => BigInt.asUintN(64, core.zw_first_divergent_value(l.handle, r.handle)));
        return CompiledZarn.isBig(l.zarn) || CompiledZarn.isBig(r.zarn) ? value : Number(value);
      });
    },

    /**
     * Source code that accepts, encodes, decodes and canonicalises as the
     * pattern does. language: 'c', 'cpp', 'csharp' or 'javascript'; name:
     * the identifiers' prefix (default ''); valueType: 'int8' ... 'uint64'
     * (default the smallest unsigned type that holds every value); margin
     * (default ''), newline ('lf', 'crlf' or the text itself; default 'lf')
     * and indent (default a tab); layout: one of emitLayouts.
     */
    emit(z, options) {
      if (typeof options !== 'object' || options === null)
        throw new TypeError('emit needs options with at least a language.');
      for (const key of Object.keys(options))
        if (!emitOptions.has(key)) throw new TypeError(`emit has no option '${key}'.`);
      const { language, name = '', valueType, margin = '', newline = 'lf', indent = '\t', layout = 'switch' } = options;
      for (const [key, value] of Object.entries({ language, name, margin, newline, indent, layout }))
        if (typeof value !== 'string') throw new TypeError(`The option ${key} must be a string, not ${describe(value)}.`);
      if (valueType !== undefined && typeof valueType !== 'string')
        throw new TypeError(`The option valueType must be a string, not ${describe(valueType)}.`);
      if (!layouts.includes(layout)) throw new Error(`The layout '${layout}' is not one of ${layouts.join(', ')}.`);
      // Names the library does not know reach it as codes it refuses, so
      // that the refusal is its own.
      const languageCode = Object.hasOwn(languages, language) ? languages[language] : 255;
      return withZarns([z], ({ handle, zarn }) => {
        const typeCode =
          valueType === undefined ? smallestType(zarn.maxEncodedValue) : Object.hasOwn(valueTypes, valueType) ? valueTypes[valueType] : 255;
        const line = newline === 'lf' ? '\n' : newline === 'crlf' ? '\r\n' : newline;
        const lengths = [];
        let at = 0;
        for (const text of [name, margin, line, indent]) {
          const n = put(text, at);
          lengths.push(n);
          at += n;
        }
        return guarded(() => {
          const done = core.zw_emit(handle, languageCode, typeCode, layouts.indexOf(layout), scratch, ...lengths);
          if (!done) throw new Error(slot(0));
          return slot(0);
        });
      });
    },

    /** The table of standard patterns: rows {id, name, variant, pattern, notes}. */
    standardZarns() {
      if (!standardRows) {
        standardRows = [];
        for (let row = 0, n = core.zw_standard_count(); row < n; row++) {
          const entry = {};
          fieldsOfStandardRow.forEach((field, i) => {
            core.zw_standard_field(row, i);
            entry[field] = slot(0);
          });
          standardRows.push(entry);
        }
      }
      return standardRows.map((row) => ({ ...row }));
    },

    /** A standard pattern, compiled; an Error naming what the table holds when it has no such row. */
    standardZarn(id, variant = 'default') {
      if (typeof id !== 'string') throw new TypeError(`A standard zarn's id must be a string, not ${describe(id)}.`);
      if (typeof variant !== 'string')
        throw new TypeError(`A standard zarn's variant must be a string, not ${describe(variant)}.`);
      return guarded(() => {
        const idLength = put(id);
        const variantLength = put(variant, idLength);
        const handle = core.zw_standard(scratch, idLength, scratch + idLength, variantLength) >>> 0;
        if (handle === 0) throw new Error(slot(0));
        return new CompiledZarn(handle);
      });
    },

    /**
     * The pattern of a column of texts: an array of texts (strings or
     * Uint8Arrays, repeats allowed, in any order), or one string of lines,
     * each ended by a line feed or a carriage return and line feed (the last
     * one may lack its end). options: maxOutliers, the largest share of the
     * texts left out (0 to 1, default 0.01), and unify (default true; false
     * accepts only the spellings seen). Gives {pattern, texts, distinct,
     * accepted, outliers: [{text, count}]} (an outlier's text a string, or
     * its bytes when they are not UTF-8), or null when there is nothing to
     * infer from: no texts, or only texts no pattern can hold.
     */
    infer(texts, options = {}) {
      const column = columnOf(texts);
      if (typeof options !== 'object' || options === null)
        throw new TypeError(`infer's options must be an object, not ${describe(options)}.`);
      for (const key of Object.keys(options))
        if (!inferOptions.has(key)) throw new TypeError(`infer has no option '${key}'; it takes maxOutliers and unify.`);
      const { maxOutliers = 0.01, unify = true } = options;
      if (typeof maxOutliers !== 'number') throw new TypeError(`The option maxOutliers must be a number, not ${describe(maxOutliers)}.`);
      if (!(maxOutliers >= 0 && maxOutliers <= 1))
        throw new RangeError(`The option maxOutliers is a share of the texts, from 0 to 1, not ${maxOutliers}.`);
      if (typeof unify !== 'boolean') throw new TypeError(`The option unify must be true or false, not ${describe(unify)}.`);
      // Each distinct text crosses into the core once, with its count.
      const counts = new Map();
      const byteTexts = [];
      for (const text of column) {
        if (typeof text === 'string') counts.set(text, (counts.get(text) ?? 0) + 1);
        else if (text instanceof Uint8Array) byteTexts.push(text);
        else throw new TypeError(`A text must be a string or a Uint8Array, not ${describe(text)}.`);
      }
      return guarded(() => {
        const inferrer = core.zw_inferrer_create() >>> 0;
        if (inferrer === 0) throw new Error(slot(0));
        try {
          const add = (text, count) => {
            const n = put(text); // first, as it may move the scratch block
            if (!core.zw_inferrer_add(inferrer, scratch, n, count)) throw new Error(slot(0));
          };
          for (const [text, count] of counts) add(text, count);
          for (const text of byteTexts) add(text, 1);
          const done = core.zw_infer(inferrer, maxOutliers, unify ? 1 : 0);
          if (done < 0) throw new Error(slot(0));
          if (done === 0) return null;
          const outliers = [];
          for (let i = 0, n = core.zw_inference_count(3); i < n; i++) {
            const count = core.zw_inference_outlier(i);
            outliers.push({ text: textOrBytes(core.zw_out(2) >>> 0, core.zw_out_length(2) >>> 0), count });
          }
          return {
            pattern: slot(1),
            texts: core.zw_inference_count(0),
            distinct: core.zw_inference_count(1),
            accepted: core.zw_inference_count(2),
            outliers,
          };
        } finally {
          core.zw_inferrer_destroy(inferrer);
        }
      });
    },

    /** n canonical texts drawn at random, the same as `zarn sample -n N --seed S`. */
    sample(z, n = 10, seed = 1) {
      const count = Number(wholeNumber(n, 'A count', 0xffffffffn));
      const seedValue = wholeNumber(seed, 'A seed', largestU64);
      return withZarns([z], ({ handle }) => {
        const sampler = guarded(() => core.zw_sampler_create(handle, seedValue) >>> 0);
        if (sampler === 0) throw new Error(slot(0));
        try {
          const texts = new Array(count);
          for (let i = 0; i < count; i++) texts[i] = ascii(outText, core.zw_sampler_next(sampler, handle));
          return texts;
        } finally {
          core.zw_sampler_destroy(sampler);
        }
      });
    },

    /** The values from `from` (default 1) with their canonical texts, at most n of them (default all). */
    list(z, from = 1, n = undefined) {
      const first = wholeNumber(from, 'A value', largestU64);
      if (first === 0n) throw new RangeError('Values start at 1.');
      const most = n === undefined ? undefined : wholeNumber(n, 'A count', 0xffffffffn);
      return withZarns([z], ({ handle, zarn }) => {
        const max = BigInt(zarn.maxEncodedValue);
        const available = first > max ? 0n : max - first + 1n;
        const count = most === undefined || most > available ? available : most;
        if (count > 0xffffffffn) throw new RangeError(`Listing ${count} values needs a count n.`);
        const big = CompiledZarn.isBig(zarn);
        const rows = new Array(Number(count));
        for (let i = 0n; i < count; i++) {
          const value = first + i;
          rows[Number(i)] = { value: big ? value : Number(value), text: ascii(outText, core.zw_decode(handle, value)) };
        }
        return rows;
      });
    },
  });
}

// The texts of a column given to infer: an array of texts, or one string of
// lines.
function columnOf(texts) {
  if (typeof texts === 'string') {
    if (texts === '') return [];
    const lines = texts.split('\n');
    if (lines.at(-1) === '') lines.pop();
    return lines.map((line) => (line.endsWith('\r') ? line.slice(0, -1) : line));
  }
  if (Array.isArray(texts)) return texts;
  throw new TypeError(`infer takes an array of texts or one string of lines, not ${describe(texts)}.`);
}

// The smallest unsigned value type that holds every value, as zarn emit chooses.
function smallestType(max) {
  const m = BigInt(max);
  if (m <= 255n) return valueTypes.uint8;
  if (m <= 65535n) return valueTypes.uint16;
  if (m <= 4294967295n) return valueTypes.uint32;
  return valueTypes.uint64;
}

// A whole number given as a number or a BigInt, as a BigInt from 0 to `most`.
function wholeNumber(x, what, most) {
  if (typeof x === 'bigint') {
    if (x < 0n || x > most) throw new RangeError(`${what} must lie from 0 to ${most}, not ${x}.`);
    return x;
  }
  if (typeof x !== 'number') throw new TypeError(`${what} must be a number or a BigInt, not ${describe(x)}.`);
  if (!Number.isSafeInteger(x) || x < 0 || BigInt(x) > most)
    throw new RangeError(`${what} must be a whole number from 0 to ${most}, not ${x}.`);
  return BigInt(x);
}

function describe(x) {
  if (x === null) return 'null';
  if (typeof x === 'bigint') return `${x}n`;
  if (typeof x === 'string') return JSON.stringify(x.length > 40 ? x.slice(0, 40) + '…' : x);
  if (typeof x === 'object') return `an object (${Object.prototype.toString.call(x).slice(8, -1)})`;
  return typeof x === 'number' ? String(x) : typeof x;
}

// Character runs written as in a pattern's character set: a run of one
// character alone, of two as both, of more as first-last; a character the
// pattern language reserves is escaped, and a space is shown as ␠ (in a
// pattern, \s).
const reserved = new Set('!#$()*+,-.?[\\]^{|}');
function label(runs) {
  const show = (code) => {
    const c = String.fromCharCode(code);
    return c === ' ' ? '␠' : reserved.has(c) ? '\\' + c : c;
  };
  return runs
    .map(([first, last]) =>
      first === last ? show(first) : last === first + 1 ? show(first) + show(last) : `${show(first)}-${show(last)}`,
    )
    .join('');
}

// The length of the longest path from the start of an acyclic graph.
function longestPath(graph) {
  const longest = new Array(graph.states.length).fill(0);
  // Breadth-first numbers do not order an acyclic graph, so walk in
  // reverse topological order by depth-first search.
  const out = graph.states.map(() => []);
  for (const arc of graph.arcs) out[arc.from].push(arc.to);
  const done = new Array(graph.states.length).fill(false);
  const stack = [[graph.start, 0]];
  while (stack.length > 0) {
    const top = stack[stack.length - 1];
    const [s, i] = top;
    if (i < out[s].length) {
      top[1]++;
      if (!done[out[s][i]]) stack.push([out[s][i], 0]);
      continue;
    }
    stack.pop();
    done[s] = true;
    for (const t of out[s]) longest[s] = Math.max(longest[s], longest[t] + 1);
  }
  return longest[graph.start];
}
