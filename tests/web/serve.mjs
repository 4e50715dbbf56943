// A static file server on 127.0.0.1 for the web build and the runner scripts.
// By hand:  node tests/web/serve.mjs [build dir] [port]
// serves the build at / and tests/scenario/ at /scenario/, so that
//   http://127.0.0.1:PORT/rubble.html?script=scenario/spine.txt
// plays a scenario in the browser.

import { createServer } from 'node:http';
import { createReadStream, promises as fs } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

// The browser refuses to compile WebAssembly streamed with any other type than application/wasm.
const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.css': 'text/css; charset=utf-8',
};

/// The type a file is served with.
export function TypeOf(file) {
  return kTypes[path.extname(file).toLowerCase()] ?? 'application/octet-stream';
}

/// The file a URL path names under `mounts` ({ prefix: dir }, prefixes ending in '/'), or null
/// when none holds it or the path climbs out of its folder.
export function Resolve(mounts, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (decoded.includes('\0')) return null;
  // The longest prefix wins, so /scenario/ is not looked for in the build at /.
  const prefixes = Object.keys(mounts).sort((a, b) => b.length - a.length);
  for (const prefix of prefixes) {
    if (!decoded.startsWith(prefix)) continue;
    const root = path.resolve(mounts[prefix]);
    const file = path.resolve(root, '.' + path.sep + decoded.slice(prefix.length));
    if (file !== root && !file.startsWith(root + path.sep)) return null;
    return file;
  }
  return null;
}

/// Starts serving `mounts` on 127.0.0.1 at `port` (0: a free one); resolves to
/// { server, url } with url the server's root, ending in '/'.
export function StartServer(mounts, port = 0) {
  const server = createServer(async (request, response) => {
    const urlPath = new URL(request.url, 'http://localhost').pathname;
    let file = Resolve(mounts, urlPath);
    try {
      if (file && (await fs.stat(file)).isDirectory()) file = path.join(file, 'index.html');
      const stat = file ? await fs.stat(file) : null;
      if (!stat || !stat.isFile()) throw new Error('not found');
      response.writeHead(200, {
        'Content-Type': TypeOf(file),
        'Content-Length': stat.size,
        // Each run fetches the build as it is now, never a copy kept from an earlier one.
        'Cache-Control': 'no-store',
      });
      if (request.method === 'HEAD') response.end();
      else createReadStream(file).pipe(response);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' });
      response.end(`not found: ${urlPath}\n`);
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
  const build = path.resolve(process.argv[2] ?? path.join(repo, 'build', 'web'));
  const { url } = await StartServer(
    { '/': build, '/scenario/': path.join(repo, 'tests', 'scenario') },
    Number(process.argv[3] ?? 0),
  );
  console.log(`serving ${build} at ${url}`);
  console.log(`open ${url}rubble.html, or ${url}rubble.html?script=scenario/spine.txt`);
}
