// Bundles the playground page into build/web/, beside the compiler's module
// (zarn.mjs and zarn.wasm), which the page's worker imports as it is.
//   node web/page/build.mjs [--out DIR]
import { build } from 'esbuild';
import { copyFile, mkdir } from 'node:fs/promises';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const outIndex = process.argv.indexOf('--out');
const out = outIndex > 0 ? resolve(process.argv[outIndex + 1]) : resolve(here, '../../build/web');
const src = join(here, 'src');

await mkdir(out, { recursive: true });
await build({
  entryPoints: {
    app: join(src, 'main.js'),
    worker: join(src, 'worker.js'),
    'graph-worker': join(src, 'graph-worker.js'),
  },
  outdir: out,
  bundle: true,
  format: 'esm',
  target: ['chrome100', 'firefox100', 'safari15'],
  minify: !process.env.ZARN_PAGE_DEBUG,
  legalComments: 'linked',
  external: ['./zarn.mjs'],
  logLevel: 'warning',
});
for (const file of ['index.html', 'app.css']) await copyFile(join(src, file), join(out, file));
console.log(`page built into ${out}`);
