// The test server: types the browser insists on, and nothing served from outside its folders.
//   node --test tests/web/
import assert from 'node:assert/strict';
import { mkdtemp, mkdir, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { StartServer } from './serve.mjs';

test('the build and the scripts are served with their types, and only they', async () => {
  const root = await mkdtemp(path.join(os.tmpdir(), 'rubble-serve-'));
  await mkdir(path.join(root, 'build'));
  await mkdir(path.join(root, 'scenario'));
  await writeFile(path.join(root, 'build', 'rubble.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d]));
  await writeFile(path.join(root, 'build', 'rubble.html'), '<!doctype html>');
  await writeFile(path.join(root, 'scenario', 'spine.txt'), 'wait 1\n');
  await writeFile(path.join(root, 'secret.txt'), 'not for the page');
  const { server, url } = await StartServer({ '/': path.join(root, 'build'), '/scenario/': path.join(root, 'scenario') });
  try {
    const cases = [
      { path: 'rubble.wasm', status: 200, type: 'application/wasm' },
      { path: 'rubble.html', status: 200, type: 'text/html; charset=utf-8' },
      { path: 'scenario/spine.txt', status: 200, type: 'text/plain; charset=utf-8', body: 'wait 1\n' },
      { path: 'rubble.js', status: 404 },
      // Climbing out of a folder, with the slashes escaped so that the URL itself keeps them.
      { path: '..%2Fsecret.txt', status: 404 },
      { path: 'scenario/..%2F..%2Fsecret.txt', status: 404 },
      { path: 'scenario/%2e%2e%2f%2e%2e%2fsecret.txt', status: 404 },
    ];
    for (const expected of cases) {
      const response = await fetch(url + expected.path);
      const body = await response.text();
      assert.equal(response.status, expected.status, expected.path);
      if (expected.type) assert.equal(response.headers.get('content-type'), expected.type, expected.path);
      if (expected.body) assert.equal(body, expected.body, expected.path);
      assert.doesNotMatch(body, /not for the page/, expected.path);
    }
  } finally {
    server.close();
  }
});
