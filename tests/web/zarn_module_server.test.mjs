// web/serve.mjs, the server of `scripts/web --serve`: the files under its
// root with their types, and nothing outside the root however the path is
// spelt.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync, symlinkSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import { gunzipSync } from 'node:zlib';

const server = join(dirname(fileURLToPath(import.meta.url)), '../../web/serve.mjs');

// A root with a page, a module and a subfolder, beside a secret it must not
// give away, and a link from inside the root to the secret.
const top = mkdtempSync(join(tmpdir(), 'zarn-serve-'));
const root = join(top, 'web');
mkdirSync(join(root, 'docs'), { recursive: true });
writeFileSync(join(root, 'index.html'), '<!doctype html><title>zarn</title>');
writeFileSync(join(root, 'zarn.wasm'), Buffer.from([0, 97, 115, 109, 1, 0, 0, 0]));
writeFileSync(join(root, 'zarn.mjs'), 'export {};');
writeFileSync(join(root, 'docs', 'index.html'), 'docs');
writeFileSync(join(top, 'secret'), 'secret');
symlinkSync(join(top, 'secret'), join(root, 'link'));

let child;
let port;
before(async () => {
  child = spawn(process.execPath, [server, root, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  port = await new Promise((resolve, reject) => {
    child.stdout.on('data', (chunk) => {
      const found = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(chunk.toString());
      if (found) resolve(Number(found[1]));
    });
    child.on('exit', (code) => reject(new Error(`the server stopped with ${code}`)));
  });
});
after(() => child.kill());

// A raw request: the path goes out exactly as written.
const get = (path, { method = 'GET', headers = {} } = {}) =>
  new Promise((resolve, reject) => {
    const req = request({ host: '127.0.0.1', port, path, method, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end();
  });

describe('the static server', () => {
  it('serves the files under its root with their types', async () => {
    for (const [path, type, body] of [
      ['/', 'text/html; charset=utf-8', '<!doctype html><title>zarn</title>'],
      ['/index.html?x=1#y', 'text/html; charset=utf-8', '<!doctype html><title>zarn</title>'],
      ['/docs/', 'text/html; charset=utf-8', 'docs'],
      ['/zarn.mjs', 'text/javascript; charset=utf-8', 'export {};'],
    ]) {
      const res = await get(path);
      assert.equal(res.status, 200, path);
      assert.equal(res.headers['content-type'], type, path);
      assert.equal(res.body.toString(), body, path);
    }
    const wasm = await get('/zarn.wasm', { headers: { 'Accept-Encoding': 'gzip, br' } });
    assert.equal(wasm.headers['content-type'], 'application/wasm');
    assert.equal(wasm.headers['content-encoding'], 'gzip');
    assert.deepEqual([...gunzipSync(wasm.body)], [0, 97, 115, 109, 1, 0, 0, 0]);
    assert.equal((await get('/zarn.wasm', { method: 'HEAD' })).headers['content-length'], '8');
  });

  it('gives nothing outside its root, however the path is spelt', async () => {
    for (const path of [
      '/../secret',
      '/docs/../../secret',
      '/%2e%2e/secret',
      '/%2E%2E%2Fsecret',
      '/docs/..%2f..%2fsecret',
      '/..%5csecret',
      '//../secret',
      `/${top}/secret`,
      '/link',
      '/a%00b',
      '/%zz',
      '/missing',
    ]) {
      const res = await get(path);
      assert.equal(res.status, 404, path);
      assert.ok(!res.body.toString().includes('secret'), path);
    }
    assert.equal((await get('/', { method: 'POST' })).status, 405);
  });
});
