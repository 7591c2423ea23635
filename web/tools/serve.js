// SPDX-License-Identifier: MIT
// Serves a folder of static files over HTTP on the loopback address, for
// playing the page and for its tests: the right types (application/wasm for
// the game) and gzip where the browser accepts it.
//   node web/tools/serve.js FOLDER [PORT] [--extra DIR]... [--over DIR]... [--as PATH FILE]...
// --extra DIR serves DIR's files under /DIR-NAME/ too (say, recordings).
// --over DIR serves DIR's files in place of FOLDER's where it has them (the
// page's sources over the built site, while developing).
// --as PATH FILE serves FILE at the address PATH; an empty FILE, nothing.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm', '.png': 'image/png', '.rec': 'text/plain; charset=utf-8',
  '.script': 'text/plain; charset=utf-8', '.txt': 'text/plain; charset=utf-8', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
};
const COMPRESSIBLE = new Set(['.html', '.js', '.css', '.wasm', '.rec', '.script', '.txt', '.json', '.webmanifest']);

const args = process.argv.slice(2);
const roots = { '/': path.resolve(args[0] || '.') };
const overs = [];
const aliases = new Map();
let port = 8000;
for (let i = 1; i < args.length; i++) {
  if (args[i] === '--extra') {
    const dir = path.resolve(args[++i]);
    roots[`/${path.basename(dir)}/`] = dir;
  } else if (args[i] === '--over') {
    overs.push(path.resolve(args[++i]));
  } else if (args[i] === '--as') {
    const [at, file] = args.slice(i + 1, i + 3);
    i += 2;
    aliases.set(at, file && path.resolve(file));
  } else {
    port = Number(args[i]);
  }
}

const isFile = (file) => fs.existsSync(file) && fs.statSync(file).isFile();

function resolve(urlPath) {
  if (aliases.has(urlPath)) return aliases.get(urlPath) || null;
  for (const dir of overs) {
    const file = path.resolve(dir, '.' + path.posix.normalize(`/${urlPath}${urlPath.endsWith('/') ? 'index.html' : ''}`));
    if (file.startsWith(dir + path.sep) && isFile(file)) return file;
  }
  let prefix = '/';
  for (const p of Object.keys(roots)) if (urlPath.startsWith(p) && p.length > prefix.length) prefix = p;
  const root = roots[prefix];
  const file = path.resolve(root, '.' + path.posix.normalize('/' + urlPath.slice(prefix.length)));
  return file === root || file.startsWith(root + path.sep) ? file : null;
}

const server = http.createServer((req, res) => {
  let urlPath;
  try {
    urlPath = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
  } catch {
    res.writeHead(400).end();
    return;
  }
  let file = resolve(urlPath);
  if (file && fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, 'index.html');
  if (!file || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
    return;
  }
  const ext = path.extname(file);
  let body = fs.readFileSync(file);
  const headers = { 'Content-Type': TYPES[ext] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
  if (COMPRESSIBLE.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
    body = zlib.gzipSync(body, { level: 9 });
    headers['Content-Encoding'] = 'gzip';
  }
  headers['Content-Length'] = body.length;
  res.writeHead(200, headers);
  res.end(req.method === 'HEAD' ? undefined : body);
});

server.listen(port, '127.0.0.1', () => {
  console.log(`Serving ${roots['/']} on http://127.0.0.1:${server.address().port}/`);
});
