// SPDX-License-Identifier: MIT
// The page installed and played offline, in headless Chromium, on a copy
// of the site that the tests change as a new build would:
//   - the manifest has what an installed app needs, its icons are the
//     player's face at their sizes (a maskable one inside the safe zone),
//     and Chromium finds the page installable;
//   - after a first load, a reload with no network plays, every file from
//     one cache that holds exactly the site's files;
//   - a new build gets a new cache; a page opened on the old build keeps
//     the old build's files until it is reloaded; then every file comes
//     from the new cache and the old one is gone;
//   - a build caught half-way through its upload does not install;
//   - where the worker cannot be registered, the page plays and says so
//     without an error.
//
//   node tests/web/offline_test.js SITE
// With VZ_SCREENSHOT=FILE, keeps a screenshot of the page played offline.
'use strict';

const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test, before, after } = require('node:test');

const support = require('./support');
const { root, Tab, readPng } = support;

const site = path.resolve(process.argv[2] || '');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vz-offline-test-'));
const served = path.join(work, 'site');

let browser, server, base, page, cdp;
const versions = new Map();  // the workers' versions: id -> status
const loads = new Map();  // the page's loads' responses (Network.Response) by loader
let thisLoad = null;
const responses = () => loads.get(thisLoad) || [];

const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

// Every file of a site folder but the worker, with its SHA-256.
function digests(dir, prefix = '') {
  const out = {};
  for (const entry of fs.readdirSync(path.join(dir, prefix), { withFileTypes: true })) {
    const name = prefix + entry.name;
    if (entry.isDirectory()) Object.assign(out, digests(dir, name + '/'));
    else if (name !== 'sw.js') out[name] = sha256(fs.readFileSync(path.join(dir, name)));
  }
  return out;
}

const cacheName = () => `vodevevizer-build-${/const BUILD = "([0-9a-f]+)"/.exec(fs.readFileSync(path.join(served, 'sw.js'), 'utf8'))[1]}`;

// Opens `url` in the page (or again, as a reload does) and waits for the
// game to run; `responses()` then gives this load's.
// The load is told apart by its loader, which only the DevTools session's
// navigation names.
async function load(url = null) {
  const loaded = page.page.waitForNavigation({ waitUntil: 'load' });
  const { loaderId, errorText } = await cdp.send('Page.navigate', { url: url || (await page.evaluate('location.href')) });
  if (errorText) throw new Error(`${url}: ${errorText}`);
  thisLoad = loaderId;
  await loaded;
  await page.evaluate('window.vodevevizer.ready');
  const ticks = await page.evaluate('window.vodevevizer.ticks()');
  await page.waitUntil(`window.vodevevizer.ticks() > ${ticks}`, { timeoutMs: 10000, what: 'the game to tick' });
}

// The caches a load's files came from, each file through the worker.
function cachesOfLoad() {
  const ours = responses().filter((r) => r.url.startsWith(base));
  assert.ok(ours.some((r) => r.url === base || r.url.startsWith(`${base}?`) || r.url.endsWith('/index.html')), 'the page itself was among the responses');
  for (const r of ours) assert.ok(r.fromServiceWorker, `${r.url} did not come from the worker`);
  return [...new Set(ours.map((r) => r.cacheStorageCacheName || '(none)'))];
}

// A file as the page gets it now, from whichever worker runs.
const fetchText = (file) => page.evaluate(async (f) => (await fetch(f)).text(), file);

// Every cached file of cache `name` with its SHA-256, as the page reads them.
const cachedDigests = (name) => page.evaluate(async (name, base) => {
  const cache = await caches.open(name);
  const out = {};
  for (const request of await cache.keys()) {
    const bytes = await (await cache.match(request)).arrayBuffer();
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
    out[request.url.slice(base.length)] = Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
  }
  return out;
}, name, base);

// Makes the site in `dir` another build: two files changed, the worker
// written anew.
function newBuild(dir) {
  fs.appendFileSync(path.join(dir, 'index.html'), '<!-- the next build -->\n');
  fs.appendFileSync(path.join(dir, 'vodevevizer.css'), '/* the next build */\n');
  execFileSync(process.execPath, [path.join(root, 'web/tools/make_offline.js'), 'worker', path.join(root, 'web/page/sw.js'), dir]);
}

const cacheNames = () => page.evaluate("caches.keys().then((names) => names.filter((n) => n.startsWith('vodevevizer-build-')))");

// Polls `fn` here until it returns something.
const until = (fn, what, timeoutMs = 10000) => support.poll(fn, { what, timeoutMs });

before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'index.html')), 'usage: offline_test.js SITE');
  fs.cpSync(site, served, { recursive: true });
  server = await support.serve(served);
  base = server.base;
  browser = await support.launchChromium();
  page = await Tab.open(browser, { width: 480, height: 800 });
  // Which cache each response came from, and the workers' lives: puppeteer
  // tells neither.
  cdp = await page.cdp();
  cdp.on('Network.responseReceived', (e) => {
    if (!loads.has(e.loaderId)) loads.set(e.loaderId, []);
    loads.get(e.loaderId).push(e.response);
  });
  cdp.on('ServiceWorker.workerVersionUpdated', (e) => {
    for (const v of e.versions) versions.set(v.versionId, v.status);
  });
  await cdp.send('Network.enable');
  await cdp.send('ServiceWorker.enable');
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.stop();
  fs.rmSync(work, { recursive: true, force: true });
});

test('the manifest and its icons', { timeout: 60000 }, async () => {
  const manifest = JSON.parse(fs.readFileSync(path.join(served, 'manifest.webmanifest'), 'utf8'));
  assert.strictEqual(manifest.name, 'Vodevevizer');
  assert.ok(manifest.short_name && manifest.short_name.length <= 12, 'a short name that fits under an icon');
  assert.strictEqual(manifest.display, 'standalone');
  assert.strictEqual(manifest.orientation, 'portrait');
  for (const member of ['start_url', 'scope'])
    assert.ok(typeof manifest[member] === 'string' && !/^([a-z]+:|\/)/i.test(manifest[member]), `${member} relative to the site's folder`);

  await load(base);
  const shown = await page.evaluate(() => ({
    // As the stylesheet has it: the game paints the stage as it plays.
    stage: [...document.styleSheets].flatMap((sheet) => [...sheet.cssRules]).find((r) => r.selectorText === '#stage')?.style.backgroundColor,
    bar: getComputedStyle(document.getElementById('bar')).backgroundColor,
    theme: document.querySelector('meta[name="theme-color"]')?.content,
    touchIcon: document.querySelector('link[rel="apple-touch-icon"]')?.href,
  }));
  const rgb = (hex) => `rgb(${hex.slice(1).match(/../g).map((h) => parseInt(h, 16)).join(', ')})`;
  assert.strictEqual(rgb(manifest.background_color), shown.stage, 'the background is the stylesheet\'s stage colour');
  assert.strictEqual(rgb(manifest.theme_color), shown.bar, 'the theme is the menu bar colour');
  assert.strictEqual(shown.theme, manifest.theme_color);

  const { errors, data } = await cdp.send('Page.getAppManifest');
  assert.deepStrictEqual(errors, [], 'Chromium reads the manifest without a complaint');
  assert.ok(data, 'the page links its manifest');

  // The player's face, as the game draws it at 3x.
  const read = async (file) => readPng(fs.readFileSync(file));
  const face = await read(path.join(root, 'assets/player@3x.png'));
  const background = manifest.background_color.slice(1).match(/../g).map((h) => parseInt(h, 16));
  const icons = [...manifest.icons, { src: new URL(shown.touchIcon).pathname.slice(1), sizes: '180x180', purpose: 'maskable' }];
  const kinds = new Set();
  for (const icon of icons) {
    const what = `${icon.src} (${icon.purpose})`;
    const size = Number(/^(\d+)x\1$/.exec(icon.sizes)[1]);
    const image = await read(path.join(served, icon.src));
    assert.deepStrictEqual([image.width, image.height], [size, size], `${what}: its size`);
    kinds.add(`${icon.purpose} ${size}`);
    const maskable = icon.purpose === 'maskable';
    const box = maskable ? Math.round(size * 0.72) : size;  // where the face lies
    const at = (x, y) => Array.from(image.rgba.subarray((y * size + x) * 4, (y * size + x) * 4 + 4));
    // Each of the face's pixels, seen at its place in the icon.
    let off = 0;
    for (let y = 0; y < face.height; y++) {
      for (let x = 0; x < face.width; x++) {
        const ix = Math.floor((size - box) / 2 + ((x + 0.5) * box) / face.width);
        const iy = Math.floor((size - box) / 2 + ((y + 0.5) * box) / face.height);
        const f = face.rgba.subarray((y * face.width + x) * 4), p = at(ix, iy);
        for (let c = 0; c < 3; c++) {
          const want = maskable ? (f[c] * f[3] + background[c] * (255 - f[3])) / 255 : (f[c] * f[3]) / 255;
          off += Math.abs(want - (maskable ? p[c] : (p[c] * p[3]) / 255));
        }
      }
    }
    assert.ok(off / (face.width * face.height * 3) < 6, `${what} is the player's face (off by ${off / (face.width * face.height * 3)} a sample)`);
    if (maskable) {
      // Opaque, and nothing but the background outside the safe zone.
      for (let y = 0; y < size; y++) {
        for (let x = 0; x < size; x++) {
          const p = at(x, y);
          assert.strictEqual(p[3], 255, `${what}: opaque at ${x},${y}`);
          if (Math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) > 0.4 * size)
            assert.deepStrictEqual(p.slice(0, 3), background, `${what}: the background outside the safe zone at ${x},${y}`);
        }
      }
    } else {
      assert.strictEqual(at(0, 0)[3], 0, `${what}: transparent around the face`);
    }
  }
  for (const kind of ['any 192', 'any 512', 'maskable 192', 'maskable 512'])
    assert.ok(kinds.has(kind), `an icon ${kind}`);
});

test('after a first load, a reload with no network plays', { timeout: 60000 }, async () => {
  await load(base);
  await page.waitUntil('navigator.serviceWorker.controller !== null', { timeoutMs: 20000, what: 'the worker to take the page' });
  const name = cacheName();
  assert.deepStrictEqual(await cacheNames(), [name]);
  assert.deepStrictEqual(await cachedDigests(name), digests(served), 'the cache holds the site, each file as built');
  assert.ok((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors.length === 0, 'the page is installable');

  await server.stop();
  await page.page.setOfflineMode(true);
  for (const url of [null, `${base}?pixel=20`, `${base}index.html`]) {
    await load(url);
    assert.deepStrictEqual(cachesOfLoad(), [name], `${url || 'a reload'}: every file from the one cache`);
  }
  await load(base);
  const shot = path.join(work, 'offline.png');
  await page.screenshot(shot);
  if (process.env.VZ_SCREENSHOT) fs.copyFileSync(shot, process.env.VZ_SCREENSHOT);
  assert.deepStrictEqual(page.errors, []);
});

test('a new build replaces the old one, never mixed with it', { timeout: 60000 }, async () => {
  server = await support.serve(served, { port: new URL(base).port });
  await page.page.setOfflineMode(false);
  const read = (file) => fs.readFileSync(path.join(served, file), 'utf8');
  const old = { name: cacheName(), index: read('index.html'), css: read('vodevevizer.css') };
  const known = new Set(versions.keys());
  newBuild(served);
  const name = cacheName();
  assert.notStrictEqual(name, old.name, 'a new build, a new cache');

  // Opened on the old worker, the page is the old build's; the new worker
  // installs meanwhile and, once the page has loaded, takes over.
  await load();
  assert.deepStrictEqual(cachesOfLoad(), [old.name]);
  await until(() => [...versions].some(([id, status]) => !known.has(id) && status === 'activated'), 'the new worker to take over', 30000);
  // The open page still gets the old files, the ones it asks for later too.
  assert.strictEqual(await fetchText('index.html'), old.index);
  assert.strictEqual(await fetchText('vodevevizer.css'), old.css);
  // The how-to-play sheet, fetched once the player stirs.
  await page.page.mouse.move(100, 300);
  const sheet = await until(() => responses().find((r) => /howtoplay/.test(r.url)), 'the how-to-play sheet');
  assert.strictEqual(sheet.cacheStorageCacheName, old.name, 'the sheet from the old cache');
  assert.deepStrictEqual((await cacheNames()).sort(), [name, old.name].sort(), 'the old cache kept while a page uses it');

  // Reloaded, the page is the new build's, and the old cache goes.
  await load();
  assert.deepStrictEqual(cachesOfLoad(), [name]);
  assert.strictEqual(await fetchText('index.html'), read('index.html'));
  await page.waitUntil(async (name) => {
    const names = (await caches.keys()).filter((n) => n.startsWith('vodevevizer-build-'));
    return names.length === 1 && names[0] === name;
  }, { args: [name], timeoutMs: 10000, what: 'the old cache to go' });
  assert.deepStrictEqual(await cachedDigests(name), digests(served), 'the new cache holds the new build, each file as built');
  assert.deepStrictEqual(page.errors, []);
});

test('a build caught half-way through its upload does not install; the page plays from the server', { timeout: 60000 }, async () => {
  // The new worker is there, one of the files it names not yet.
  const half = path.join(work, 'half');
  fs.cpSync(site, half, { recursive: true });
  newBuild(half);
  fs.copyFileSync(path.join(site, 'vodevevizer.css'), path.join(half, 'vodevevizer.css'));
  const other = await support.serve(half);  // another port: another origin, no worker yet
  try {
    const known = new Set(versions.keys());
    await load(other.base);
    await until(() => [...versions].some(([id, status]) => !known.has(id) && status === 'redundant'), 'the worker to give up', 30000);
    assert.ok(![...versions].some(([id, status]) => !known.has(id) && status === 'activated'), 'no worker took over');
    assert.strictEqual(await page.evaluate('navigator.serviceWorker.controller'), null);
    assert.deepStrictEqual(page.errors, []);
  } finally {
    await other.stop();
  }
});

test('where the worker cannot be registered, the page plays and says why', { timeout: 60000 }, async () => {
  const plain = path.join(work, 'no-worker');
  fs.cpSync(site, plain, { recursive: true });
  fs.rmSync(path.join(plain, 'sw.js'), { force: true });
  const other = await support.serve(plain);  // another port: another origin, no worker yet
  try {
    const said = new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('no word of the worker within 15 s')), 15000);
      page.page.on('console', function heard(m) {
        if (!/will not play offline/.test(m.text())) return;
        clearTimeout(timer);
        page.page.off('console', heard);
        resolve();
      });
    });
    await load(other.base);
    await said;
    assert.strictEqual(await page.evaluate('navigator.serviceWorker.controller'), null);
    assert.deepStrictEqual(page.errors, []);
  } finally {
    await other.stop();
  }
});
