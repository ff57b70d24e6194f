// The share link: the page's state in the URL fragment, written as
// #p=<pattern>&t=<texts joined by line feeds>&q=<pattern to compare>, each
// value encodeURIComponent-encoded. Empty values are left out.

const keys = { p: 'pattern', t: 'texts', q: 'compare' };

export function writeFragment(state) {
  const parts = [];
  for (const [key, field] of Object.entries(keys)) {
    const value = state[field] ?? '';
    if (value !== '') parts.push(`${key}=${encodeURIComponent(value)}`);
  }
  return parts.length ? `#${parts.join('&')}` : '';
}

// Unknown keys and malformed escapes are ignored rather than refusing the
// whole link: a link cut short by a mail program still opens what it holds.
export function readFragment(hash) {
  const state = { pattern: '', texts: '', compare: '' };
  const body = hash.startsWith('#') ? hash.slice(1) : hash;
  if (body === '') return state;
  for (const part of body.split('&')) {
    const equals = part.indexOf('=');
    if (equals < 0) continue;
    const field = keys[part.slice(0, equals)];
    if (!field) continue;
    try {
      state[field] = decodeURIComponent(part.slice(equals + 1));
    } catch {
      // A malformed escape: the field stays empty.
    }
  }
  return state;
}
