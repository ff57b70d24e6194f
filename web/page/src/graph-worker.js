// Lays out the acceptor's picture with Graphviz off the page's thread: the
// layout of a large machine takes seconds, and the page must not freeze.
// This worker and its library load only when the picture is first shown.
import { instance } from '@viz-js/viz';

const viz = instance();

self.onmessage = async (event) => {
  const { id, dot } = event.data;
  try {
    const svg = (await viz).renderString(dot, { format: 'svg', engine: 'dot' });
    self.postMessage({ id, svg });
  } catch (error) {
    self.postMessage({ id, error: `${error?.message ?? error}` });
  }
};
