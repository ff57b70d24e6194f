// The pattern editors: CodeMirror with the pattern language highlighted, and
// the compiler's diagnostic drawn by the lint extension under its bytes.
import { EditorView, keymap, placeholder as placeholderText } from '@codemirror/view';
import { EditorState } from '@codemirror/state';
import { defaultKeymap, history, historyKeymap } from '@codemirror/commands';
import { HighlightStyle, syntaxHighlighting } from '@codemirror/language';
import { diagnosticCount, setDiagnostics } from '@codemirror/lint';
import { tags } from '@lezer/highlight';
import { patternLanguage } from './pattern-language.js';
import { charRangeOfBytes } from './bytes.js';

// Colours come from the page's CSS variables, so that one style serves the
// light and the dark scheme.
const highlightStyle = HighlightStyle.define([
  { tag: tags.className, color: 'var(--code-class)', fontWeight: '600' },
  { tag: tags.escape, color: 'var(--code-escape)' },
  { tag: tags.keyword, color: 'var(--code-fold)', fontWeight: '600' },
  { tag: [tags.squareBracket, tags.paren], color: 'var(--code-bracket)', fontWeight: '600' },
  { tag: tags.separator, color: 'var(--code-alternative)', fontWeight: '700' },
  { tag: [tags.operatorKeyword, tags.modifier], color: 'var(--code-mark)', fontWeight: '600' },
  { tag: tags.operator, color: 'var(--code-bracket)' },
  { tag: tags.number, color: 'var(--code-number)' },
  { tag: tags.string, color: 'var(--code-set)' },
  { tag: tags.invalid, color: 'var(--code-invalid)' },
]);

const theme = EditorView.theme({
  '&': { fontSize: '1rem' },
  '.cm-content': { fontFamily: 'var(--mono)', padding: '0.5rem 0' },
  '.cm-scroller': { fontFamily: 'var(--mono)', maxHeight: '14rem', overflow: 'auto' },
});

export function createPatternEditor({ parent, doc, testId, label, placeholder, onChange }) {
  const view = new EditorView({
    parent,
    state: EditorState.create({
      doc,
      extensions: [
        history(),
        // Tab is left unbound, so that it moves the focus on as in any
        // field: keyboard users are never trapped in the editor.
        keymap.of([...defaultKeymap, ...historyKeymap]),
        patternLanguage,
        syntaxHighlighting(highlightStyle),
        EditorView.lineWrapping,
        theme,
        placeholderText(placeholder),
        EditorView.contentAttributes.of({
          'data-testid': testId,
          'aria-label': label,
          spellcheck: 'false',
          autocapitalize: 'off',
          autocorrect: 'off',
        }),
        EditorView.updateListener.of((update) => {
          if (update.docChanged) onChange(update.state.doc.toString());
        }),
      ],
    }),
  });
  return view;
}

export function setText(view, text) {
  view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text } });
}

// Underlines a diagnostic (byte offset and length in the UTF-8 pattern), or
// clears the underline when `diagnostic` is null.
export function showDiagnostic(view, pattern, diagnostic) {
  if (!diagnostic) {
    // Nothing to take away: no transaction, as this runs every keystroke.
    if (diagnosticCount(view.state) > 0) view.dispatch(setDiagnostics(view.state, []));
    return;
  }
  let { from, to } = charRangeOfBytes(pattern, diagnostic.offset, diagnostic.length);
  from = Math.min(from, view.state.doc.length);
  to = Math.min(Math.max(to, from), view.state.doc.length);
  view.dispatch(
    setDiagnostics(view.state, [
      { from, to, severity: 'error', source: diagnostic.code, message: `${diagnostic.code}: ${diagnostic.message}` },
    ]),
  );
}
