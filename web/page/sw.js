// SPDX-License-Identifier: MIT
// The page's service worker: the whole site in one cache a build, so that
// the game loads and plays with no network, and a page takes all its files
// from one build.
//
// - A build's cache is named by a hash of all its files (web/tools/make_offline.js
//   fills in BUILD and FILES). Installing, the worker fetches every file and
//   checks it against FILES: a server caught half-way through an update
//   fails the install, and the browser tries again later. Only a whole
//   build takes over.
// - A page is served from the cache of the worker that opened it, and keeps
//   that cache for as long as it is open, whichever worker runs by then: a
//   page opened on the old build gets the old files until it is reloaded.
// - Other builds' caches go as soon as no open page uses them: on
//   activation, and on the requests that follow while one is still in use.
'use strict';

const BUILD = null;
const FILES = null;

const PREFIX = 'vodevevizer-build-';
const CACHE = PREFIX + BUILD;
// Which build's cache each open page uses, kept across the worker's restarts
// and handed on to the next worker.
const PAGES = 'vodevevizer-pages';
const BASE = new URL('./', self.location);

const pages = new Map();    // page id -> its cache's name, null if not ours
let stale = true;           // another build's cache may be left
let sweeping = null;

const fileUrl = (file) => new URL(file, BASE).href;
const pageKey = (id) => `${BASE.href}?vodevevizer-page=${encodeURIComponent(id)}`;

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

// A file of this build: from the browser's HTTP cache if it has this
// build's, else from the server.
async function fetchFile(file, sum) {
  for (const mode of ['default', 'reload']) {
    const response = await fetch(fileUrl(file), { cache: mode });
    if (!response.ok) throw new Error(`${file}: ${response.status} ${response.statusText}`);
    const bytes = await response.arrayBuffer();
    // Only the type is kept: the body as it is, whatever the server's
    // encoding, length or redirects were.
    const type = response.headers.get('Content-Type') || 'application/octet-stream';
    if ((await sha256(bytes)) === sum) return new Response(bytes, { headers: { 'Content-Type': type } });
  }
  throw new Error(`${file} is not this build's: is the server being updated?`);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await Promise.all(Object.entries(FILES).map(async ([file, sum]) => {
      if (await cache.match(fileUrl(file))) return;  // an earlier try checked it
      await cache.put(fileUrl(file), await fetchFile(file, sum));
    }));
  })());
});

// Installed, a new build's worker waits for a page that has loaded all it
// needs to call it in (offline.js), or for the old build's pages to close.
self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    await self.clients.claim();
    await sweep(true);
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const where = new URL(request.url);
  if (where.origin !== BASE.origin || !where.pathname.startsWith(BASE.pathname)) return;
  const file = where.pathname.slice(BASE.pathname.length);
  if (request.mode === 'navigate' && (file === '' || file === 'index.html')) {
    event.respondWith(openPage(event));
  } else if (!where.search && Object.hasOwn(FILES, file)) {
    event.respondWith(siteFile(event, file));
  }
  // Anything else (a recording to play, another folder) is the network's.
});

async function openPage(event) {
  const response = await caches.match(fileUrl('index.html'), { cacheName: CACHE });
  if (!response) return fetch(event.request);  // the cache was cleared under us
  const id = event.resultingClientId;
  if (id) {
    pages.set(id, CACHE);
    // Kept before the page exists: a worker about to be replaced may be
    // stopped as soon as it has answered, whatever it still had to do.
    await (await caches.open(PAGES)).put(pageKey(id), new Response(CACHE));
    event.waitUntil(sweepNow(false));
  }
  return response;
}

async function siteFile(event, file) {
  const id = event.clientId;
  if (stale) event.waitUntil(sweepNow(false));
  // A page we did not open (the first visit, loaded from the network before
  // this worker took over) gets this build's files.
  const name = (id && (await cacheOf(id))) || CACHE;
  return (await caches.match(fileUrl(file), { cacheName: name })) || fetch(event.request);
}

async function cacheOf(id) {
  if (!pages.has(id)) {
    const record = await caches.match(pageKey(id), { cacheName: PAGES });
    pages.set(id, record ? await record.text() : null);
  }
  return pages.get(id);
}

function sweepNow(activating) {
  if (!sweeping) {
    sweeping = sweep(activating)
      .catch((e) => console.warn(`Vodevevizer: old caches left for later: ${e.message}`))
      .finally(() => { sweeping = null; });
  }
  return sweeping;
}

// Forgets the pages that are closed and deletes the caches no open page
// uses: on activation, every other build's (an install that failed leaves
// its files) unless a newer worker is filling its own; later only those the
// closed pages leave.
async function sweep(activating) {
  const records = await caches.open(PAGES);
  const used = new Set([CACHE]), left = new Set();
  for (const request of await records.keys()) {
    const id = new URL(request.url).searchParams.get('vodevevizer-page');
    const name = await (await records.match(request))?.text();
    // Unlike matchAll(), get() waits for a page still being set up.
    if (await self.clients.get(id)) {
      used.add(name);
    } else {
      left.add(name);
      pages.delete(id);
      await records.delete(request);
    }
  }
  const names = await caches.keys();
  const all = activating && !self.registration.installing;
  for (const name of names) {
    if (name.startsWith(PREFIX) && !used.has(name) && (all || left.has(name))) await caches.delete(name);
  }
  stale = used.size > 1;
}
