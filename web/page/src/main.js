// The playground page: wires the editors, the texts box and the panels to
// the compiler's worker, and keeps the share link in the URL fragment.
//
// Every question goes to the worker through the scheduler, which keeps only
// the newest of each kind; an answer arrives only while it still answers
// the page as it stands, so what it shows is never stale.
import { Scheduler } from './scheduler.js';
import { createPatternEditor, setText, showDiagnostic } from './editor.js';
import { readFragment, writeFragment } from './fragment.js';
import { charIndexOfByte } from './bytes.js';
import { describeComparison } from './comparison-words.js';
import { acceptorDot, drawLimit } from './acceptor-graph.js';

const defaults = {
  pattern: '\\A\\A?\\9\\X? \\s!! \\9\\A\\A | GIR \\s!! 0AA',
  texts: 'SW1A 1AA\nsw1a 1aa\nEC1A1BB\nW1A-0AX\nGIR 0AA\nB1',
  compare: '',
};
// Texts beyond this are not checked: the table would take longer to draw
// than anyone would read it.
const textLimit = 1000;
// Longer fragments are not written: writing a URL of megabytes takes the
// browser a quarter of a second a keystroke, and no one shares such a link.
const fragmentLimit = 256 * 1024;
const defaultBudget = 200000;

const $ = (id) => document.getElementById(id);

// The first worker was started by index.html, ahead of this script. One
// that failed before anyone listened is replaced, so that its failure is
// reported.
function createWorker() {
  const early = window.zarnWorker;
  window.zarnWorker = null;
  if (early && !early.failedEarly) return early;
  early?.terminate();
  return new Worker(new URL('./worker.js', import.meta.url), { type: 'module' });
}

const scheduler = new Scheduler({
  createWorker,
  priority: ['main', 'init', 'infer', 'compare', 'export', 'values', 'acceptor'],
});

// A compilation that takes a while is announced, and the figures and
// results it will replace are dimmed meanwhile.
scheduler.onBusy = (() => {
  let timer = 0;
  const show = (busy) => {
    $('busy').hidden = !busy;
    document.querySelector('.figures').classList.toggle('stale', busy);
    $('results').classList.toggle('stale', busy);
  };
  return (kind) => {
    clearTimeout(timer);
    if (kind === 'main') timer = setTimeout(() => show(true), 120);
    else show(false);
  };
})();

// The page opens on the share link's state, or on the defaults.
const opened = location.hash.length > 1 ? readFragment(location.hash) : defaults;
const state = { ...opened };
let firstFigures = true;
let lastValuesRequest = { op: 'list', from: '1', count: '10' };

// The worker is asked for the figures first, so that it answers while the
// editors are being built.
$('texts').value = state.texts;
refreshMain();

// ---- the pattern and its figures

const patternView = createPatternEditor({
  parent: $('pattern-editor'),
  doc: state.pattern,
  testId: 'pattern',
  label: 'Pattern',
  placeholder: 'Type a pattern, e.g. \\9\\9\\9\\9 \\s!! \\A\\A',
  onChange: (text) => {
    state.pattern = text;
    patternChanged();
  },
});

function setFigure(id, text, cls = '') {
  const element = $(id);
  element.textContent = text;
  element.className = cls;
}

function showFigures(figures) {
  setFigure('valid', 'true', 'yes');
  setFigure('max-encoded-value', String(figures.maxEncodedValue));
  setFigure('max-length', String(figures.maxLength));
  setFigure('unifies', String(figures.unifiesText), figures.unifiesText ? 'yes' : '');
}

function showRefused() {
  setFigure('valid', 'false', 'no');
  for (const id of ['max-encoded-value', 'max-length', 'unifies']) setFigure(id, '–');
}

// The caret display as the tool prints it, below its first line (the code
// and the message, shown above it). A pattern line too long to read is cut
// to a window around the carets, the same columns of both lines.
function caretDisplay(report) {
  const lines = (report ?? '').split('\n').slice(1);
  const window = 160;
  if (lines.length < 2 || lines[0].length <= window * 2) return lines.join('\n').trimEnd();
  const caret = Math.max(0, lines[1].indexOf('^'));
  const from = Math.max(0, caret - window / 2);
  const to = Math.max(caret + window, lines[1].length + window / 4);
  const cut = (line, more) => (from > 0 ? more : '') + line.slice(from, to) + (to < line.length ? more : '');
  return `${cut(lines[0], '…')}\n${cut(lines[1], ' ')}`.trimEnd();
}

function showPatternDiagnostic(diagnostic) {
  const box = $('diagnostic');
  box.hidden = !diagnostic;
  if (diagnostic) {
    $('diagnostic-code').textContent = diagnostic.code;
    $('diagnostic-message').textContent = diagnostic.message;
    $('diagnostic-report').textContent = caretDisplay(diagnostic.report);
  }
}

function textLines(texts) {
  if (texts === '') return [];
  return texts.replace(/\n$/, '').split('\n');
}

async function refreshMain() {
  const started = performance.now();
  const texts = textLines(state.texts);
  const checked = texts.slice(0, textLimit);
  const pattern = state.pattern;
  const answer = await scheduler.request('main', { pattern, texts: checked });
  if (answer.superseded) return;
  const answered = performance.now();
  // The figures name the pattern they answer, so that a reader (the browser
  // tests) never takes an earlier pattern's figures for this one's.
  document.querySelector('.figures').dataset.pattern = pattern;
  if (answer.error || answer.failed) {
    // The compiler failed, not the pattern: nothing is known of it.
    showPatternDiagnostic({ code: 'Error', message: answer.error, report: '' });
    for (const id of ['valid', 'max-encoded-value', 'max-length', 'unifies']) setFigure(id, '–');
  } else if (answer.diagnostic) {
    showPatternDiagnostic(answer.diagnostic);
    showDiagnostic(patternView, pattern, answer.diagnostic);
    showRefused();
    renderRows([], []);
    showResultsNote(texts.length ? 'The pattern is refused, so no text is checked.' : '');
  } else {
    showPatternDiagnostic(null);
    showDiagnostic(patternView, pattern, null);
    showFigures(answer.figures);
    renderRows(checked, answer.rows);
    showResultsNote(texts.length > textLimit ? `Showing the first ${textLimit} of ${texts.length} texts.` : '');
  }
  // For the benchmark: the change to the worker's answer, and to the page
  // drawn (bench/web/page.mjs).
  performance.measure('zarn-answer', { start: started, end: answered });
  performance.measure('zarn-recompute', { start: started, end: performance.now() });
  if (firstFigures) {
    firstFigures = false;
    performance.mark('zarn-first-figures');
  }
}

// ---- texts

function cell(testId, text, cls) {
  const td = document.createElement('td');
  if (testId) td.dataset.testid = testId;
  td.textContent = text;
  if (cls) td.className = cls;
  return td;
}

// The text, with the part after the longest acceptable prefix marked.
function textCell(text, row) {
  const td = cell(null, '', text === '' ? 'empty' : '');
  if (row.accepted || row.refusalOffset === null || row.refusalOffset === undefined) {
    td.textContent = text;
    return td;
  }
  const cut = charIndexOfByte(text, row.refusalOffset);
  td.append(text.slice(0, cut));
  if (cut < text.length) {
    const rest = document.createElement('span');
    rest.className = 'refused-part';
    rest.title = 'No accepted text continues from here';
    rest.textContent = text.slice(cut);
    td.append(rest);
  } else {
    const end = document.createElement('span');
    end.className = 'cut';
    end.title = 'The text ends before any accepted text does';
    end.textContent = '…';
    td.append(end);
  }
  return td;
}

function renderRows(texts, rows) {
  const fragment = document.createDocumentFragment();
  rows.forEach((row, i) => {
    const tr = document.createElement('tr');
    tr.dataset.testid = 'result';
    tr.className = row.accepted ? 'accepted' : 'refused';
    tr.append(
      textCell(texts[i], row),
      cell('accepted', String(row.accepted), row.accepted ? 'yes' : 'no'),
      cell('canonical', row.canonical ?? ''),
      cell('value', String(row.value)),
    );
    fragment.append(tr);
  });
  $('results').replaceChildren(fragment);
}

function showResultsNote(text) {
  $('results-note').hidden = text === '';
  $('results-note').textContent = text;
}

// ---- inference: the pattern of the texts box, put into the pattern editor

const plural = (n, one, many) => `${n} ${n === 1 ? one : many}`;

function inferenceSummary(inference) {
  const left = inference.texts - inference.accepted;
  if (left === 0) return `The pattern accepts all ${plural(inference.texts, 'line', 'lines')}; it leaves none out.`;
  const shown = inference.outliers.slice(0, 5).map((o) => (typeof o.text === 'string' ? `'${o.text}'` : 'a line of bytes'));
  const more = inference.outliers.length > shown.length ? ', …' : '';
  return `The pattern leaves out ${plural(left, 'line', 'lines')} of ${inference.texts}: ${shown.join(', ')}${more}.`;
}

$('infer').addEventListener('click', async () => {
  const summary = $('infer-summary');
  summary.textContent = 'Inferring…';
  // Inferred from the lines as typed, all of them, not only those checked.
  const asked = { pattern: state.pattern, texts: state.texts };
  const answer = await scheduler.request('infer', { texts: textLines(asked.texts) });
  if (answer.superseded) return;
  // A pattern or texts changed meanwhile are not overwritten by an answer
  // to the texts as they were.
  if (state.pattern !== asked.pattern || state.texts !== asked.texts) {
    summary.textContent = 'The pattern or the texts changed while inferring; infer again to use them.';
  } else if (answer.error || answer.failed) {
    summary.textContent = answer.error;
  } else if (!answer.inference) {
    summary.textContent = 'There is nothing to infer from: the box holds no line a pattern can take.';
  } else {
    summary.textContent = inferenceSummary(answer.inference);
    // The editor's change handler compiles it as any typed pattern.
    setText(patternView, answer.inference.pattern);
  }
});

$('texts').addEventListener('input', () => {
  state.texts = $('texts').value;
  refreshMain();
  scheduleFragment();
});

// ---- values: decode, list, sample

function showValuesError(message) {
  const p = document.createElement('p');
  p.className = 'error';
  p.textContent = message;
  $('values-output').replaceChildren(p);
}

function showValueList(items) {
  const list = document.createElement('ol');
  for (const { value, text } of items) {
    const li = document.createElement('li');
    const v = document.createElement('span');
    v.className = 'v';
    v.textContent = String(value);
    const t = document.createElement('span');
    t.textContent = text;
    li.append(v, t);
    list.append(li);
  }
  $('values-output').replaceChildren(list);
}

async function refreshValues() {
  const answer = await scheduler.request('values', { pattern: state.pattern, ...lastValuesRequest });
  if (answer.superseded) return;
  if (answer.error) showValuesError(answer.error);
  else if (answer.items) showValueList(answer.items);
  else if (answer.texts) showValueList(answer.texts.map((text, i) => ({ value: `#${i + 1}`, text })));
  else showValueList([{ value: answer.value, text: answer.text }]);
}

function onSubmit(id, request) {
  $(id).addEventListener('submit', (event) => {
    event.preventDefault();
    lastValuesRequest = request();
    refreshValues();
  });
}
onSubmit('decode-form', () => ({ op: 'decode', value: $('decode-value').value }));
onSubmit('list-form', () => ({ op: 'list', from: $('list-from').value, count: $('list-count').value }));
onSubmit('sample-form', () => ({ op: 'sample', count: $('sample-count').value, seed: $('sample-seed').value }));

// ---- compare

const compareView = createPatternEditor({
  parent: $('compare-editor'),
  doc: state.compare,
  testId: 'compare-pattern',
  label: 'Pattern to compare with',
  placeholder: 'A second pattern, e.g. a new version of the one above',
  onChange: (text) => {
    state.compare = text;
    refreshCompare();
    scheduleFragment();
  },
});

function setRelations(accepted, encoding, canonical, divergent) {
  $('relation-accepted').textContent = accepted;
  $('relation-encoding').textContent = encoding;
  $('relation-canonical').textContent = canonical;
  $('first-divergent-value').textContent = divergent;
}

function clearCompare(message = '') {
  setRelations('–', '–', '–', '–');
  $('divergent-texts').textContent = message;
  $('compare-words').replaceChildren();
}

function budgetValue() {
  const text = $('compare-budget').value.trim();
  if (text === '') return defaultBudget;
  const budget = Number(text);
  return Number.isSafeInteger(budget) && budget > 0 && budget <= 2147483647 ? budget : null;
}

function quote(text) {
  return text === null ? 'no text (beyond its values)' : `'${text}'`;
}

let compareShown = true;

async function refreshCompare() {
  const other = state.compare;
  $('compare-refused').hidden = true;
  if (other.trim() === '') {
    scheduler.cancel('compare');
    showDiagnostic(compareView, other, null);
    if (compareShown) clearCompare();
    compareShown = false;
    return;
  }
  compareShown = true;
  const budget = budgetValue();
  if (budget === null) {
    clearCompare('The budget must be a whole number from 1 to 2147483647.');
    return;
  }
  const answer = await scheduler.request('compare', { pattern: state.pattern, other, budget });
  if (answer.superseded) return;
  showDiagnostic(compareView, other, answer.refused?.right ?? null);
  if (answer.error || answer.failed) {
    clearCompare(answer.error);
  } else if (answer.refused) {
    const { left, right } = answer.refused;
    clearCompare(left ? 'The pattern above is refused, so there is nothing to compare.' : '');
    if (right) {
      $('compare-refused').hidden = false;
      $('compare-refused').textContent = `${right.code} ${right.message}`;
    }
  } else {
    const { relations, firstDivergent, shared } = answer;
    setRelations(relations.acceptedText, relations.encoding, relations.canonicalForms, firstDivergent ? String(firstDivergent.value) : 'none');
    $('divergent-texts').textContent = firstDivergent
      ? `Value ${firstDivergent.value} decodes to ${quote(firstDivergent.left)} under the pattern above and to ${quote(firstDivergent.right)} under this one.`
      : `Both decode every value from 1 to ${shared} to the same text.`;
    $('compare-words').replaceChildren(
      ...describeComparison({ relations, budget }).map((line) => {
        const li = document.createElement('li');
        li.textContent = line;
        return li;
      }),
    );
  }
}
$('compare-budget').addEventListener('input', refreshCompare);

// ---- export

const extensions = { c: 'c', cpp: 'cpp', csharp: 'cs', javascript: 'js' };
let emitted = '';

function exportOptions() {
  const options = {
    language: $('emit-language').value,
    name: $('emit-name').value,
    margin: $('emit-margin').value,
    newline: $('emit-newline').value,
    indent: $('emit-indent').value,
  };
  if ($('emit-value-type').value) options.valueType = $('emit-value-type').value;
  if (!$('emit-layout-label').hidden) options.layout = $('emit-layout').value;
  return options;
}

async function refreshExport() {
  if (!$('export-panel').open) return;
  const answer = await scheduler.request('export', { pattern: state.pattern, options: exportOptions() });
  if (answer.superseded) return;
  $('emit-error').hidden = !answer.error;
  $('emit-error').textContent = answer.error ?? '';
  emitted = answer.code ?? '';
  $('emitted-code').textContent = emitted;
}
$('export-panel').addEventListener('toggle', refreshExport);
$('export-form').addEventListener('input', refreshExport);
$('export-form').addEventListener('submit', (event) => event.preventDefault());

$('emit-copy').addEventListener('click', async () => {
  try {
    await navigator.clipboard.writeText(emitted);
    flash($('emit-copy'), 'Copied');
  } catch {
    // Without clipboard access the code is selected for the user to copy.
    getSelection().selectAllChildren($('emitted-code'));
  }
});

$('emit-download').addEventListener('click', () => {
  const name = $('emit-name').value || 'zarn';
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([emitted], { type: 'text/plain' }));
  link.download = `${name}.${extensions[$('emit-language').value]}`;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
});

function flash(button, text) {
  const before = button.textContent;
  button.textContent = text;
  setTimeout(() => (button.textContent = before), 1200);
}

// ---- the minimal acceptor's picture

let graphWorker = null;
let graphRequest = 0;
let drawAnyway = false;

function layOut(dot) {
  // The layout library loads with this worker, on the first picture only.
  graphWorker ??= new Worker(new URL('./graph-worker.js', import.meta.url), { type: 'module' });
  const id = ++graphRequest;
  return new Promise((resolve) => {
    graphWorker.onmessage = (event) => {
      if (event.data.id === graphRequest) resolve(event.data);
      else if (event.data.id === id) resolve({ superseded: true });
    };
    graphWorker.postMessage({ id, dot });
  });
}

async function refreshAcceptor() {
  if (!$('acceptor-panel').open) return;
  const answer = await scheduler.request('acceptor', { pattern: state.pattern });
  if (answer.superseded) return;
  const picture = $('acceptor-picture');
  if (answer.error) {
    $('acceptor-counts').textContent = answer.error;
    $('acceptor-draw').hidden = true;
    picture.replaceChildren();
    return;
  }
  const { acceptor } = answer;
  const accepting = acceptor.states.filter((s) => s.accepting).length;
  $('acceptor-counts').textContent =
    `${acceptor.states.length} states, ${acceptor.arcs.length} arcs, ${accepting} accepting; state ${acceptor.start} is the start. ` +
    'Accepting states are drawn doubled; each arc is labelled with the characters it takes.';
  const tooLarge = acceptor.states.length > drawLimit && !drawAnyway;
  $('acceptor-draw').hidden = !tooLarge;
  if (tooLarge) {
    picture.replaceChildren();
    return;
  }
  const style = getComputedStyle(document.documentElement);
  const colors = { text: style.getPropertyValue('--text').trim(), line: style.getPropertyValue('--muted').trim() };
  const drawn = await layOut(acceptorDot(acceptor, colors));
  if (drawn.superseded) return;
  if (drawn.error) picture.textContent = drawn.error;
  else picture.innerHTML = drawn.svg; // Graphviz's own SVG; labels are escaped by it
}
$('acceptor-panel').addEventListener('toggle', refreshAcceptor);
$('acceptor-draw').addEventListener('click', () => {
  drawAnyway = true;
  refreshAcceptor();
});

// ---- standard patterns

let standardRows = [];

function formatNotes(notes) {
  // The notes use *emphasis*, **strong** and `code`; nothing else.
  const parts = notes.split(/(\*\*[^*]+\*\*|\*[^*]+\*|`[^`]+`)/);
  return parts.map((part) => {
    let tag = null;
    let text = part;
    if (part.startsWith('**')) [tag, text] = ['strong', part.slice(2, -2)];
    else if (part.startsWith('*') && part.length > 1) [tag, text] = ['em', part.slice(1, -1)];
    else if (part.startsWith('`')) [tag, text] = ['code', part.slice(1, -1)];
    if (!tag) return document.createTextNode(text);
    const element = document.createElement(tag);
    element.textContent = text;
    return element;
  });
}

let notesShownFor;

function showStandardNotes() {
  const row = standardRows.find((r) => r.pattern === state.pattern);
  if (row === notesShownFor) return;
  notesShownFor = row;
  $('standard').value = row ? `${row.id}:${row.variant}` : '';
  $('standard-notes').hidden = !row;
  if (row) $('standard-notes').replaceChildren(...formatNotes(`${row.name}, ${row.variant}: ${row.notes}`));
}

async function loadStandardRows() {
  const answer = await scheduler.request('init', {});
  if (answer.superseded || answer.error) return;
  standardRows = answer.standard;
  const groups = new Map();
  for (const row of standardRows) {
    if (!groups.has(row.name)) {
      const group = document.createElement('optgroup');
      group.label = row.name;
      groups.set(row.name, group);
    }
    const option = document.createElement('option');
    option.value = `${row.id}:${row.variant}`;
    option.textContent = `${row.name} (${row.variant})`;
    groups.get(row.name).append(option);
  }
  $('standard').append(...groups.values());
  // A choice of layout is offered once the module writes more than one.
  if (answer.layouts.length > 1) {
    $('emit-layout').replaceChildren(
      ...answer.layouts.map((layout) => {
        const option = document.createElement('option');
        option.textContent = layout;
        return option;
      }),
    );
    $('emit-layout-label').hidden = false;
  }
  showStandardNotes();
}

$('standard').addEventListener('change', () => {
  const row = standardRows.find((r) => `${r.id}:${r.variant}` === $('standard').value);
  if (row) setText(patternView, row.pattern);
});

// ---- the share link

let fragmentTimer = 0;
let writtenFragment = null;

function writeFragmentNow() {
  clearTimeout(fragmentTimer);
  fragmentTimer = 0;
  let fragment = writeFragment(state);
  const share = $('share');
  share.disabled = fragment.length > fragmentLimit;
  share.title = share.disabled ? 'The pattern and texts are too large for a link.' : '';
  // A state too large for a link leaves none, rather than an older one.
  if (share.disabled) fragment = '';
  if (fragment === writtenFragment) return;
  writtenFragment = fragment;
  history.replaceState(null, '', fragment || `${location.pathname}${location.search}`);
}

// The fragment follows the typing, a moment behind: one history entry is
// replaced, never added, so the back button leaves the page as it came.
function scheduleFragment() {
  if (!fragmentTimer) fragmentTimer = setTimeout(writeFragmentNow, 150);
}

$('share').addEventListener('click', async () => {
  writeFragmentNow();
  try {
    await navigator.clipboard.writeText(location.href);
    flash($('share'), 'Link copied');
  } catch {
    flash($('share'), 'The link is in the address bar');
  }
});

function restore(fromHash) {
  const restored = fromHash ? readFragment(location.hash) : defaults;
  writtenFragment = fromHash ? location.hash : null;
  $('texts').value = restored.texts;
  state.texts = restored.texts;
  // Setting the editors runs their change handlers, which ask the worker.
  if (patternView.state.doc.toString() !== restored.pattern) setText(patternView, restored.pattern);
  else patternChanged();
  if (compareView.state.doc.toString() !== restored.compare) setText(compareView, restored.compare);
  // What was restored is already in the address bar, or was never there.
  clearTimeout(fragmentTimer);
  fragmentTimer = 0;
}

window.addEventListener('hashchange', () => {
  if (location.hash !== writtenFragment) restore(true);
});

// ---- everything that follows the pattern

function patternChanged() {
  refreshMain();
  followPattern();
  scheduleFragment();
}

function followPattern() {
  refreshCompare();
  refreshExport();
  refreshValues();
  drawAnyway = false;
  refreshAcceptor();
  showStandardNotes();
}

writtenFragment = location.hash.length > 1 ? location.hash : null;
followPattern();
loadStandardRows();
