// Shared by the browser tests and the page's benchmark: serves build/web/
// with the project's own static server and drives Debian's Chromium.
import { spawn } from 'node:child_process';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const root = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');

// Starts the server on a free port and resolves with its address, printed
// on its first line of output.
export function startServer() {
  const child = spawn(process.execPath, [resolve(root, 'web/serve.mjs'), resolve(root, 'build/web'), '0'], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  return new Promise((resolvePromise, reject) => {
    let seen = '';
    child.stdout.on('data', (chunk) => {
      seen += chunk;
      const match = seen.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (match) resolvePromise({ url: match[0], stop: () => child.kill() });
    });
    child.on('exit', (code) => reject(new Error(`the server stopped (${code}) before printing its address`)));
  });
}

export function launchBrowser() {
  return chromium.launch({
    executablePath: process.env.ZARN_CHROMIUM ?? '/usr/bin/chromium',
    // Chromium's sandbox cannot start as root, which is how CI and these
    // machines run it; the only page it opens is our own.
    args: ['--no-sandbox'],
  });
}
