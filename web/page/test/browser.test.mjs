// The playground in a real browser (Debian's Chromium, headless), served as
// `bash scripts/web --serve` serves it. Every answer the page shows is
// checked against zarn.mjs loaded into the same page, so these tests check
// the page, its worker and the module's wiring, not the compiler itself.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, readFile } from 'node:fs/promises';
import { resolve } from 'node:path';
import { launchBrowser, root, startServer } from './browser.mjs';

let server;
let browser;
// How long any wait for the page may take. A wait ends as soon as the page
// gets there, so this bound only keeps a broken page from holding the suite
// for ever; it is far beyond what the slowest machine needs, since no test
// may depend on the machine's speed.
const patience = 3 * 60 * 1000;

before(async () => {
  server = await startServer();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  server?.stop();
});

const ukPostcode = '\\A\\A?\\9\\X? \\s!! \\9\\A\\A | GIR \\s!! 0AA';
const nlPostcode = '\\9\\9\\9\\9 \\s!! \\A\\A';
const nlHyphen = '\\9\\9\\9\\9 (\\s|\\-)?!(\\s) \\A\\A';

async function openPage(fragment = '', options = {}, initScript = null) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, ...options });
  context.setDefaultTimeout(patience);
  if (initScript) await context.addInitScript(initScript);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.errors = errors;
  await page.goto(`${server.url}${fragment}`);
  await page.waitForFunction(() => ['true', 'false'].includes(document.querySelector('[data-testid=valid]').textContent));
  return page;
}

// The module itself, loaded into the page beside the page's own worker.
function oracle(page, body, argument) {
  return page.evaluate(
    async ({ body, argument }) => {
      // Loaded once a page, by the test, beside the page's own copy.
      window.testZarn ??= import(new URL('zarn.mjs', location.href).href).then((module) => module.loadZarn());
      const zarn = await window.testZarn;
      return new Function('zarn', 'argument', `return (async () => { ${body} })();`)(zarn, argument);
    },
    { body, argument },
  );
}

async function setPattern(page, pattern, testId = 'pattern') {
  const editor = page.getByTestId(testId);
  await editor.click();
  await page.keyboard.press('Control+A');
  if (pattern === '') await page.keyboard.press('Delete');
  // Typed key by key, except line feeds, where the editor would indent.
  else if (pattern.includes('\n')) await page.keyboard.insertText(pattern);
  else await page.keyboard.type(pattern);
  if (pattern !== '') assert.equal(await editor.innerText(), pattern);
}

// Waits until the figures (or the diagnostic) answer `pattern`, which the
// figures name, and checks them against the module's.
async function figuresFor(page, pattern) {
  const expected = await oracle(page, 'return zarn.check(argument);', pattern);
  await page.waitForFunction((pattern) => document.querySelector('.figures').dataset.pattern === pattern, pattern);
  const shown = await page.evaluate(() => {
    const text = (id) => document.querySelector(`[data-testid=${id}]`).textContent;
    return {
      refused: !document.querySelector('[data-testid=diagnostic]').hidden,
      diagnostic: text('diagnostic'),
      valid: text('valid'),
      maxEncodedValue: text('max-encoded-value'),
      maxLength: text('max-length'),
    };
  });
  if (expected.valid) {
    assert.deepEqual(shown, { ...shown, refused: false, valid: 'true', maxEncodedValue: String(expected.maxEncodedValue), maxLength: String(expected.maxLength) }, pattern);
  } else {
    assert.equal(shown.refused, true, pattern);
    assert.equal(shown.valid, 'false', pattern);
    assert.ok(shown.diagnostic.includes(expected.code), `${pattern}: ${shown.diagnostic}`);
  }
  return expected;
}

async function resultRows(page) {
  return page.getByTestId('result').evaluateAll((rows) =>
    rows.map((row) => ({
      accepted: row.querySelector('[data-testid=accepted]').textContent,
      canonical: row.querySelector('[data-testid=canonical]').textContent,
      value: row.querySelector('[data-testid=value]').textContent,
      refusedPart: row.querySelector('.refused-part')?.textContent ?? null,
      cutAtEnd: row.querySelector('.cut') !== null,
    })),
  );
}

describe('the pattern and its figures', () => {
  test('typing a pattern shows its figures, in full digits', async () => {
    const page = await openPage();
    for (const pattern of [nlPostcode, '\\X{12}', '#[0!0!1-999] | x{2,5}', '\\C[a-c]{3}']) {
      await setPattern(page, pattern);
      assert.equal(await page.getByTestId('pattern').innerText(), pattern);
      const expected = await figuresFor(page, pattern);
      assert.equal(await page.getByTestId('max-encoded-value').textContent(), String(expected.maxEncodedValue), pattern);
      assert.equal(await page.getByTestId('unifies').textContent(), String(expected.unifiesText), pattern);
      assert.equal(await page.getByTestId('valid').textContent(), 'true');
    }
    // 36^12 is beyond 2^53: every digit must still be exact.
    await setPattern(page, '\\X{12}');
    await figuresFor(page, '\\X{12}');
    assert.equal(await page.getByTestId('max-encoded-value').textContent(), (36n ** 12n).toString());
    assert.deepEqual(page.errors, []);
  });

  test('a refused pattern shows its diagnostic, underlined at its bytes', async () => {
    const page = await openPage();
    // A character outside ASCII is refused where it stands: of two bytes,
    // and of four (two UTF-16 units) after others.
    for (const pattern of ['[z-a]', 'é€ [z-a]', 'ab(cd', '\\9{3,2}', 'ab 😀 c', 'a\n  b)']) {
      await setPattern(page, pattern);
      const expected = await figuresFor(page, pattern);
      assert.equal(expected.valid, false, pattern);
      const diagnostic = await page.getByTestId('diagnostic').textContent();
      assert.ok(diagnostic.includes(expected.code) && diagnostic.includes(expected.message), diagnostic);
      assert.equal(await page.locator('#diagnostic-report').textContent(), expected.report.trimEnd().split('\n').slice(1).join('\n'));
      assert.equal(await page.getByTestId('valid').textContent(), 'false');

      const bytes = new TextEncoder().encode(pattern);
      const marked = new TextDecoder().decode(bytes.slice(expected.offset, expected.offset + expected.length));
      if (marked === '') {
        await page.locator('.cm-lintPoint').first().waitFor();
      } else {
        await page.locator('.cm-lintRange-error').first().waitFor();
        const underlined = await page.locator('.cm-lintRange-error').evaluateAll((parts) => parts.map((p) => p.textContent).join(''));
        assert.equal(underlined.replace(/\n/g, ''), marked.replace(/\n/g, ''), pattern);
      }
    }
    // Mending the pattern takes the diagnostic and the underline away.
    await setPattern(page, nlPostcode);
    await figuresFor(page, nlPostcode);
    assert.equal(await page.locator('.cm-lintRange-error').count(), 0);
  });
});

describe('a core that cannot load', () => {
  test('is said where the figures would be, without freezing the page', async () => {
    const context = await browser.newContext();
    context.setDefaultTimeout(patience);
    await context.route('**/zarn.wasm', (route) => route.fulfill({ status: 404, body: 'missing' }));
    const page = await context.newPage();
    await page.goto(server.url);
    await page.getByTestId('diagnostic').waitFor();
    assert.match(await page.getByTestId('diagnostic').textContent(), /zarn\.wasm/);
    assert.equal(await page.getByTestId('valid').textContent(), '–');
    // Typing still works, and each keystroke is answered with the same error.
    await setPattern(page, 'ab');
    await page.getByTestId('diagnostic').waitFor();
    await context.close();
  });
});

describe('texts', () => {
  test('each line of the texts box gets the module’s answers', async () => {
    const page = await openPage();
    await setPattern(page, ukPostcode);
    await figuresFor(page, ukPostcode);
    const texts = ['SW1A 1AA', 'sw1a 1aa', 'EC1A1BB', '', 'GIR 0AA', 'W1A-0AX', 'B1', 'B1 1AAX', 'é1 1AA', '  SW1A 1AA'];
    await page.getByTestId('texts').fill(texts.join('\n'));
    await page.waitForFunction((n) => document.querySelectorAll('[data-testid=result]').length === n, texts.length);
    const expected = await oracle(
      page,
      `const z = zarn.parse(argument.pattern);
       return argument.texts.map((t) => {
         const offset = z.refusalOffset(t);
         const bytes = new TextEncoder().encode(t);
         return { accepted: String(z.accepts(t)), canonical: z.canonicalForm(t) ?? '', value: String(z.encode(t)),
                  refusedPart: offset === null || offset >= bytes.length ? null : new TextDecoder().decode(bytes.slice(offset)),
                  cutAtEnd: offset !== null && offset === bytes.length };
       });`,
      { pattern: ukPostcode, texts },
    );
    assert.deepEqual(await resultRows(page), expected);
    // The table follows the pattern: the same texts under another pattern.
    await setPattern(page, nlPostcode);
    await page.getByTestId('texts').fill('1012 AB\n1012ab\n1012AB');
    await page.waitForFunction(() => document.querySelector('[data-testid=result] [data-testid=canonical]')?.textContent === '1012 AB');
    assert.deepEqual(
      (await resultRows(page)).map((r) => r.accepted),
      ['true', 'false', 'true'],
    );
  });
});

describe('inference', () => {
  test('the button puts the pattern of the texts into the editor, which compiles it', async () => {
    const page = await openPage();
    // A column drawn from a pattern, some lines respelt, with junk.
    const drawn = await oracle(page, 'return zarn.sample(argument, 60, 5);', nlPostcode);
    const texts = [...drawn.map((t, i) => (i % 7 === 3 ? t.replace(' ', '') : t)), 'N/A', '', '1012 AB', 'Zürich'];
    await page.getByTestId('texts').fill(texts.join('\n'));
    const expected = await oracle(page, 'return zarn.infer(argument);', texts);
    await page.getByTestId('infer').click();
    await page.waitForFunction((pattern) => document.querySelector('.figures').dataset.pattern === pattern, expected.pattern);
    assert.equal(await page.getByTestId('pattern').innerText(), expected.pattern);
    await figuresFor(page, expected.pattern);
    // Every line is accepted but those left out, which the summary counts.
    await page.waitForFunction((n) => document.querySelectorAll('[data-testid=result]').length === n, texts.length);
    const rows = await resultRows(page);
    const outliers = new Set(expected.outliers.map((o) => o.text));
    rows.forEach((row, i) => {
      if (row.accepted === 'false') assert.ok(outliers.has(texts[i]), `${JSON.stringify(texts[i])} is refused but not left out`);
    });
    const leftOut = expected.texts - expected.accepted;
    assert.equal(rows.filter((row) => row.accepted === 'false').length, leftOut);
    assert.ok(leftOut > 0, 'a line of bytes beyond ASCII is left out');
    const summary = await page.getByTestId('infer-summary').textContent();
    assert.match(summary, new RegExp(`leaves out ${leftOut} lines? of ${texts.length}\\b`), summary);
    assert.ok(summary.includes("'Zürich'"), summary);
    assert.deepEqual(page.errors, []);
  });

  test('an answer to texts since changed leaves the pattern alone', async () => {
    const page = await openPage();
    const before = await page.getByTestId('pattern').innerText();
    await page.getByTestId('texts').fill('AB-12\nCD-34');
    // The texts change in the same task as the click, before any answer
    // from the worker can arrive.
    await page.evaluate(() => {
      const texts = document.querySelector('[data-testid=texts]');
      document.querySelector('[data-testid=infer]').click();
      texts.value += '\nEF-56';
      texts.dispatchEvent(new Event('input'));
    });
    await page.waitForFunction(() => /changed while inferring/.test(document.querySelector('[data-testid=infer-summary]').textContent));
    assert.equal(await page.getByTestId('pattern').innerText(), before);
  });

  test('an empty texts box has nothing to infer from, and the pattern stays', async () => {
    const page = await openPage();
    const before = await page.getByTestId('pattern').innerText();
    await page.getByTestId('texts').fill('');
    await page.getByTestId('infer').click();
    await page.waitForFunction(() => /nothing to infer/.test(document.querySelector('[data-testid=infer-summary]').textContent));
    assert.equal(await page.getByTestId('pattern').innerText(), before);
  });
});

describe('comparison', () => {
  test('two patterns show their three relationships and the first divergent value', async () => {
    const page = await openPage();
    const pairs = [
      [nlPostcode, nlHyphen],
      [nlHyphen, nlPostcode],
      [nlPostcode, '\\9\\9\\9\\9 \\s!? \\A\\A'],
      ['#[1-20]', '#[1-10] | x'],
    ];
    for (const [left, right] of pairs) {
      await setPattern(page, left);
      await setPattern(page, right, 'compare-pattern');
      const expected = await oracle(
        page,
        `const a = zarn.parse(argument[0]);
         const b = zarn.parse(argument[1]);
         const r = zarn.compare(a, b);
         const value = zarn.firstDivergentValue(a, b);
         const text = (z) => { try { return z.decode(value); } catch { return null; } };
         return { ...r, value: String(value), texts: value == 0 ? [] : [text(a), text(b)] };`,
        [left, right],
      );
      const divergent = expected.value === '0' ? 'none' : expected.value;
      // Everything the answer shows is waited for at once, so that a
      // pattern typed on the way cannot pass for the last one.
      const quoted = expected.texts.map((text) => (text === null ? 'no text' : `'${text}'`));
      await page.waitForFunction(
        ({ expected, divergent, quoted }) => {
          const text = (id) => document.querySelector(`[data-testid=${id}]`).textContent;
          const said = document.querySelector('#divergent-texts').textContent;
          return (
            text('relation-accepted') === expected.acceptedText &&
            text('relation-encoding') === expected.encoding &&
            text('relation-canonical') === expected.canonicalForms &&
            text('first-divergent-value') === divergent &&
            quoted.every((q) => said.includes(q))
          );
        },
        { expected, divergent, quoted },
      );
      const words = await page.locator('#compare-words').textContent();
      if (expected.encoding === 'equal' || expected.encoding === 'subset_of') assert.match(words, /every stored value keeps its text/i);
      else assert.doesNotMatch(words, /every stored value keeps its text/i);
    }
  });

  test('an exhausted budget shows the encoding as undecided', async () => {
    const page = await openPage();
    await setPattern(page, ukPostcode);
    await setPattern(page, '\\A\\A?\\9\\X? \\s!? \\9\\A\\A | GIR \\s!? 0AA', 'compare-pattern');
    await page.locator('#compare-budget').fill('1');
    await page.waitForFunction(() => document.querySelector('[data-testid=relation-encoding]').textContent === 'undecided');
    assert.match(await page.locator('#compare-words').textContent(), /undecided.*budget/i);
  });
});

describe('export', () => {
  test('the page shows the module’s code, and its JavaScript answers as the module does', async () => {
    const page = await openPage();
    const texts = ['SW1A 1AA', 'sw1a1aa', 'EC1A1BB', 'GIR0AA', '', 'B1', 'W1A 0AX '];
    await page.locator('#export-panel > summary').click();
    await page.locator('#emit-name').fill('pc');
    for (const pattern of [ukPostcode, '\\X{12}']) {
      await setPattern(page, pattern);
      await figuresFor(page, pattern);
      for (const language of ['c', 'cpp', 'csharp', 'javascript']) {
        await page.getByTestId('emit-language').selectOption(language);
        const expected = await oracle(page, 'return zarn.emit(zarn.parse(argument.pattern), { language: argument.language, name: "pc" });', { pattern, language });
        await page.waitForFunction((expected) => document.querySelector('[data-testid=emitted-code]').textContent === expected, expected);
      }
      const code = await page.getByTestId('emitted-code').textContent();
      const [generated, library] = await page.evaluate(
        async ({ code, texts, pattern }) => {
          const run = new Function(`${code}\nreturn { accepts: pcAccepts, encode: pcEncode, decode: pcDecode, canonicalForm: pcGetCanonicalForm };`)();
          const { loadZarn } = await import(new URL('zarn.mjs', location.href).href);
          const z = (await loadZarn()).parse(pattern);
          const answers = (zarn) =>
            texts.map((t) => {
              const value = zarn.encode(t);
              return [zarn.accepts(t), zarn.canonicalForm(t), String(value), value ? zarn.decode(value) : null];
            });
          return [answers(run), answers(z)];
        },
        { code, texts, pattern },
      );
      assert.deepEqual(generated, library, pattern);
    }
    // The formatting options reach the module.
    await page.locator('#emit-margin').fill('  ');
    await page.locator('#emit-indent').selectOption({ label: '4 spaces' });
    await page.locator('#emit-newline').selectOption('crlf');
    await page.locator('#emit-value-type').selectOption('uint64');
    const expected = await oracle(
      page,
      'return zarn.emit(zarn.parse(argument), { language: "javascript", name: "pc", margin: "  ", indent: "    ", newline: "crlf", valueType: "uint64" });',
      '\\X{12}',
    );
    await page.waitForFunction((expected) => document.querySelector('[data-testid=emitted-code]').textContent === expected, expected);
    // A value type too small for the values is refused with the module's message.
    await page.locator('#emit-value-type').selectOption('uint8');
    await page.locator('#emit-error').waitFor();
    assert.equal(await page.getByTestId('emitted-code').textContent(), '');
  });
});

describe('the minimal acceptor', () => {
  test('is drawn state for state and arc for arc, and a large one on request', async () => {
    const page = await openPage();
    await page.locator('#acceptor-panel > summary').click();
    for (const pattern of [nlHyphen, ukPostcode]) {
      await setPattern(page, pattern);
      const acceptor = await oracle(page, 'return zarn.parse(argument).acceptor();', pattern);
      // Graphviz draws a node per state and one for the start arrow's tail,
      // an edge per arc and one for the start arrow; accepting states doubled.
      // The whole picture is waited for, so that one drawn for a pattern
      // typed on the way cannot pass for this one's.
      const expected = {
        nodes: acceptor.states.length + 1,
        edges: acceptor.arcs.length + 1,
        doubled: acceptor.states.filter((s) => s.accepting).length,
        labels: acceptor.arcs.map((a) => a.label.replaceAll('␠', '\\s')).sort(),
      };
      const drawing = () => {
        const svg = document.querySelector('#acceptor-picture svg');
        if (!svg) return null;
        return {
          nodes: svg.querySelectorAll('g.node').length,
          edges: svg.querySelectorAll('g.edge').length,
          doubled: [...svg.querySelectorAll('g.node')].filter((g) => g.querySelectorAll('ellipse').length === 2).length,
          labels: [...svg.querySelectorAll('g.edge text')].map((t) => t.textContent).sort(),
        };
      };
      await page.waitForFunction(
        ({ expected, drawing }) => JSON.stringify(new Function(`return (${drawing})();`)()) === JSON.stringify(expected),
        { expected, drawing: drawing.toString() },
      );
    }
    // Over 60 states: the counts, and the picture only when asked.
    const large = '(ab|cd){1,30}';
    await setPattern(page, large);
    const acceptor = await oracle(page, 'return zarn.parse(argument).acceptor();', large);
    assert.ok(acceptor.states.length > 60);
    await page.locator('#acceptor-draw').waitFor();
    assert.match(await page.locator('#acceptor-counts').textContent(), new RegExp(`^${acceptor.states.length} states, ${acceptor.arcs.length} arcs`));
    assert.equal(await page.locator('#acceptor-picture svg').count(), 0);
    await page.locator('#acceptor-draw').click();
    await page.waitForFunction((n) => document.querySelectorAll('#acceptor-picture svg g.node').length === n, acceptor.states.length + 1);
  });
});

describe('share link', () => {
  test('the URL fragment restores the page and follows the typing', async () => {
    const state = { pattern: '\\9\\9 & | #[0-5]', texts: 'a&b=c\n%41\n\né 😀', compare: '[a-z]' };
    const fragment = `#p=${encodeURIComponent(state.pattern)}&t=${encodeURIComponent(state.texts)}&q=${encodeURIComponent(state.compare)}`;
    const page = await openPage(fragment);
    assert.equal(await page.getByTestId('pattern').innerText(), state.pattern);
    assert.equal(await page.getByTestId('texts').inputValue(), state.texts);
    assert.equal(await page.getByTestId('compare-pattern').innerText(), state.compare);
    assert.equal(await page.getByTestId('result').count(), 4);

    const historyLength = await page.evaluate(() => history.length);
    await page.getByTestId('pattern').click();
    await page.keyboard.press('End');
    await page.keyboard.type(' | z');
    await page.getByTestId('texts').press('End');
    await page.getByTestId('texts').type('\nzz');
    const typed = { ...state, pattern: `${state.pattern} | z`, texts: `${state.texts}\nzz` };
    const expected = `#p=${encodeURIComponent(typed.pattern)}&t=${encodeURIComponent(typed.texts)}&q=${encodeURIComponent(typed.compare)}`;
    await page.waitForFunction((expected) => location.hash === expected, expected);
    assert.equal(await page.evaluate(() => history.length), historyLength, 'typing adds no history entries');

    const reopened = await openPage(expected);
    assert.equal(await reopened.getByTestId('pattern').innerText(), typed.pattern);
    assert.equal(await reopened.getByTestId('texts').inputValue(), typed.texts);
    assert.equal(await reopened.getByTestId('compare-pattern').innerText(), typed.compare);
  });
});

// Before the page's scripts: every request of the figures that the page
// sends its compiler's worker, and every answer it gets, logged in order of
// arrival as {what: 'answer', length: the pattern's length}.
function logWorkerAnswers() {
  window.zarnLog = [];
  const Original = window.Worker;
  window.Worker = class extends Original {
    constructor(...args) {
      super(...args);
      const lengths = new Map();
      this.postMessage = (message, ...rest) => {
        if (message?.kind === 'main') lengths.set(message.id, message.pattern.length);
        return Original.prototype.postMessage.call(this, message, ...rest);
      };
      // Added before the page's own handler, so it hears each answer first.
      this.addEventListener('message', (event) => {
        const { id, begun } = event.data ?? {};
        if (!begun && lengths.has(id)) window.zarnLog.push({ what: 'answer', length: lengths.get(id), at: performance.now() });
      });
    }
  };
}

describe('responsiveness', () => {
  test('typing stays responsive while a pattern of megabytes compiles', async () => {
    const page = await openPage('', {}, logWorkerAnswers);
    // Four megabytes of alternatives, which take the worker over a second
    // to compile on a fast core, while the editor takes the paste and the
    // keystrokes in a tenth of that whatever the pattern's size.
    const pattern = `${'ab|ba|'.repeat((4 << 20) / 6)}cc`;
    const keys = ['|', 'z', 'z'];
    // The page logs when each keystroke shows in the editor, in the same
    // log as the worker's answers, so the test reads the order of events
    // rather than a state at some moment. (The editor draws only the part
    // of a long line in view: the end.)
    await page.evaluate(
      ({ tails }) => {
        const editor = document.querySelector('[data-testid=pattern]');
        const shown = new Set();
        new MutationObserver(() => {
          const text = editor.textContent;
          tails.forEach((tail, key) => {
            if (!shown.has(key) && text.endsWith(tail)) {
              shown.add(key);
              window.zarnLog.push({ what: 'shown', key, at: performance.now() });
            }
          });
        }).observe(editor, { subtree: true, childList: true, characterData: true });
      },
      { tails: keys.map((_, i) => `${pattern.slice(-10)}${keys.slice(0, i + 1).join('')}`) },
    );
    await page.getByTestId('pattern').click();
    await page.keyboard.press('Control+A');
    const pasted = await page.evaluate((text) => {
      const data = new DataTransfer();
      data.setData('text/plain', text);
      document.querySelector('[data-testid=pattern]').dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
      return performance.now();
    }, pattern);
    // The keystrokes follow at once, without waiting for anything to show.
    await page.keyboard.press('Control+End');
    for (const key of keys) await page.keyboard.press(key);
    await page.waitForFunction((n) => window.zarnLog.filter((e) => e.what === 'shown').length === n, keys.length);

    // The figures of the final pattern arrive in the end. The module then
    // compiles it once more on the page's own thread, to tell how long the
    // worker was busy.
    const final = `${pattern}${keys.join('')}`;
    const expected = await oracle(page, 'const t = performance.now(); const c = zarn.check(argument); return { ...c, ms: performance.now() - t };', final);
    await page.waitForFunction((final) => document.querySelector('.figures').dataset.pattern === final, final);
    assert.equal(await page.getByTestId('max-encoded-value').textContent(), String(expected.maxEncodedValue));

    // Every keystroke showed before the worker answered the pasted pattern
    // or a longer one: none of them waited for a compilation.
    const log = await page.evaluate(() => window.zarnLog);
    const firstAnswer = log.findIndex((e) => e.what === 'answer' && e.length >= pattern.length);
    assert.ok(firstAnswer >= 0, 'the worker answered');
    const late = log.slice(firstAnswer).filter((e) => e.what === 'shown');
    assert.deepEqual(late, [], 'keystrokes shown only after the worker answered');
    const after = (e) => Math.round(e.at - pasted);
    console.log(`# pattern of megabytes: keystrokes shown ${log.filter((e) => e.what === 'shown').map(after).join(', ')} ms after the paste; ` +
      `the worker's answers to it and longer ones ${log.filter((e) => e.what === 'answer' && e.length >= pattern.length).map(after).join(', ')} ms after it; ` +
      `one compilation takes ${Math.round(expected.ms)} ms`);
  });
});

describe('looks', () => {
  test('no accessibility fault that axe finds, in either colour scheme', async () => {
    const axe = await readFile(resolve(root, 'web/node_modules/axe-core/axe.min.js'), 'utf8');
    for (const colorScheme of ['light', 'dark']) {
      // Every panel open, with a diagnostic, results and a comparison shown.
      const page = await openPage(`#p=${encodeURIComponent('[z-a]')}&t=a&q=${encodeURIComponent('\\9')}`, { colorScheme });
      await page.evaluate(() => {
        for (const panel of document.querySelectorAll('details')) panel.open = true;
      });
      await setPattern(page, nlPostcode);
      await page.waitForFunction(() => document.querySelector('[data-testid=relation-encoding]').textContent !== '–');
      await page.locator('#acceptor-picture svg').waitFor();
      await page.addScriptTag({ content: axe });
      const { violations } = await page.evaluate(() => window.axe.run(document, { runOnly: ['wcag2a', 'wcag2aa', 'best-practice'] }));
      assert.deepEqual(
        violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`),
        [],
        colorScheme,
      );
    }
  });

  test('the README screenshot', async () => {
    const texts = 'SW1A 1AA\nsw1a1aa\nEC1A 1BB\nW1A-0AX\nGIR 0AA\nB1';
    // Compared with the variant that also takes padding: values are kept.
    const padded = '(\\A\\A\\9\\X|\\A\\A\\9\\s!?|\\A\\9\\X\\s!?|\\A\\9\\s!?\\s!?) \\s!! \\9\\A\\A | GIR \\s!?\\s!?\\s!! 0AA';
    const page = await openPage(`#p=${encodeURIComponent(ukPostcode)}&t=${encodeURIComponent(texts)}&q=${encodeURIComponent(padded)}`, {
      viewport: { width: 1200, height: 1060 },
      colorScheme: 'light',
    });
    await page.waitForFunction(() => document.querySelectorAll('[data-testid=result]').length === 6);
    await page.waitForFunction(() => document.querySelector('[data-testid=relation-encoding]').textContent !== '–');
    // The README's picture is replaced only when asked; every run leaves one
    // in build/ to look at.
    const path = process.env.ZARN_UPDATE_SCREENSHOT ? resolve(root, 'docs/playground.png') : resolve(root, 'build/web-tests/playground.png');
    await mkdir(resolve(path, '..'), { recursive: true });
    await page.screenshot({ path });
    // Narrow screens get one column and no sideways scrolling.
    await page.setViewportSize({ width: 360, height: 800 });
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= 360));
  });
});
