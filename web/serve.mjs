// A small static file server for the built page: node web/serve.mjs ROOT [PORT]
//
// Serves the files under ROOT (build/web) on 127.0.0.1 only, GET and HEAD,
// with the MIME types the page needs (application/wasm among them, which
// WebAssembly.compileStreaming requires) and gzip where the browser takes
// it. A request is mapped to a path by decoding it and resolving it under
// ROOT, symbolic links included; anything that lands outside ROOT is
// refused, so no request can read another file of the machine.
import { createServer } from 'node:http';
import { createReadStream } from 'node:fs';
import { realpath, stat } from 'node:fs/promises';
import { extname, join, resolve, sep } from 'node:path';
import { createGzip } from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.map': 'application/json; charset=utf-8',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
  '.woff2': 'font/woff2',
};
const compressible = new Set(['.html', '.js', '.mjs', '.css', '.json', '.map', '.wasm', '.svg', '.txt']);

const [rootArgument, portArgument = '8080'] = process.argv.slice(2);
if (!rootArgument || !/^\d+$/.test(portArgument) || Number(portArgument) > 65535) {
  console.error('usage: node web/serve.mjs ROOT [PORT]   (PORT from 0 to 65535, 0 for any free port)');
  process.exit(2);
}
let root;
try {
  root = await realpath(resolve(rootArgument));
} catch {
  console.error(`serve: ${rootArgument} does not exist; build it first with: bash scripts/web`);
  process.exit(2);
}

// The file a request names, or null when it names none under the root.
async function fileFor(url) {
  let path;
  try {
    path = decodeURIComponent(new URL(url, 'http://localhost').pathname);
  } catch {
    return null;
  }
  if (path.includes('\0')) return null;
  const inside = (file) => file === root || file.startsWith(root + sep);
  let file = resolve(join(root, path));
  if (!inside(file)) return null;
  try {
    if ((await stat(file)).isDirectory()) file = join(file, 'index.html');
    // A link may point anywhere: where it leads must be inside too.
    file = await realpath(file);
    const info = await stat(file);
    if (!inside(file) || !info.isFile()) return null;
    return { file, size: info.size };
  } catch {
    return null;
  }
}

const server = createServer(async (request, response) => {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, { Allow: 'GET, HEAD', 'Content-Type': 'text/plain' }).end('Method not allowed\n');
    return;
  }
  const found = await fileFor(request.url);
  if (!found) {
    response.writeHead(404, { 'Content-Type': 'text/plain' }).end('Not found\n');
    return;
  }
  const extension = extname(found.file).toLowerCase();
  const headers = {
    'Content-Type': types[extension] ?? 'application/octet-stream',
    'Cache-Control': 'no-cache',
    'X-Content-Type-Options': 'nosniff',
  };
  const gzip = compressible.has(extension) && /\bgzip\b/.test(request.headers['accept-encoding'] ?? '');
  if (gzip) {
    headers['Content-Encoding'] = 'gzip';
    headers.Vary = 'Accept-Encoding';
  } else {
    headers['Content-Length'] = found.size;
  }
  response.writeHead(200, headers);
  if (request.method === 'HEAD') {
    response.end();
    return;
  }
  const stream = createReadStream(found.file);
  stream.on('error', () => response.destroy());
  (gzip ? stream.pipe(createGzip()) : stream).pipe(response);
});

server.on('error', (error) => {
  console.error(`serve: cannot listen on 127.0.0.1:${portArgument}: ${error.message}`);
  process.exit(1);
});
server.listen(Number(portArgument), '127.0.0.1', () => {
  console.log(`Serving ${root} at http://127.0.0.1:${server.address().port}/ (Ctrl-C to stop)`);
});
