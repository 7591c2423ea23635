// SPDX-License-Identifier: MIT
// Build steps for the installed, offline page:
//
//   node web/tools/make_offline.js icons MANIFEST FACE_PNG SITE
//     checks the manifest, writes it to SITE/manifest.webmanifest and draws
//     every icon it lists from FACE_PNG (the player's face at its largest
//     committed scale); a maskable icon gets the manifest's background
//     colour all over and the face inside the safe zone.
//   node web/tools/make_offline.js worker TEMPLATE SITE
//     writes SITE/sw.js: TEMPLATE with the build's name (a hash of every
//     file of the site, the worker's own code among them) and the SHA-256
//     of each file, which the worker checks as it caches them.
'use strict';

const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const { PNG } = require('pngjs');

// The face's box in a maskable icon, of the icon's side: the face's circle
// (a radius of 0.49 of its box) then lies well inside the safe zone, a
// circle of 0.4 of the side that any launcher's mask keeps.
const MASKABLE_FACE = 0.72;

const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

function fail(message) {
  console.error(`make_offline: ${message}`);
  process.exit(1);
}

// --- Icons ---------------------------------------------------------------

// Catmull-Rom: sharp enough for an upscaled face, no ringing to speak of.
function cubic(t) {
  t = Math.abs(t);
  if (t < 1) return 1.5 * t * t * t - 2.5 * t * t + 1;
  if (t < 2) return -0.5 * t * t * t + 2.5 * t * t - 4 * t + 2;
  return 0;
}

// For each of `count` output samples, the source samples it weighs: the
// source of `from` samples lies at [offset, offset + span) on the output's
// axis; outside it everything is transparent.
function weights(count, from, offset, span) {
  const ratio = from / span;
  const widen = Math.max(1, ratio);  // shrinking spreads the filter
  const out = [];
  for (let x = 0; x < count; x++) {
    const u = (x + 0.5 - offset) * ratio;
    const taps = [];
    let total = 0;
    for (let j = Math.floor(u - 2 * widen); j <= Math.ceil(u + 2 * widen); j++) {
      const w = cubic((j + 0.5 - u) / widen);
      if (w === 0) continue;
      total += w;
      if (j >= 0 && j < from) taps.push([j, w]);
    }
    out.push(taps.map(([j, w]) => [j, w / total]));
  }
  return out;
}

// The face scaled to a `box` square centred in a `size` square, as
// premultiplied RGBA floats.
function scaleFace(face, size, box) {
  const offset = (size - box) / 2;
  const across = weights(size, face.width, offset, box);
  const down = weights(size, face.height, offset, box);
  const premultiplied = new Float32Array(face.width * face.height * 4);
  for (let i = 0; i < face.width * face.height; i++) {
    const a = face.rgba[i * 4 + 3] / 255;
    for (let c = 0; c < 3; c++) premultiplied[i * 4 + c] = face.rgba[i * 4 + c] * a;
    premultiplied[i * 4 + 3] = face.rgba[i * 4 + 3];
  }
  const rows = new Float32Array(size * face.height * 4);
  for (let y = 0; y < face.height; y++) {
    for (let x = 0; x < size; x++) {
      for (const [j, w] of across[x]) {
        for (let c = 0; c < 4; c++) rows[(y * size + x) * 4 + c] += premultiplied[(y * face.width + j) * 4 + c] * w;
      }
    }
  }
  const out = new Float32Array(size * size * 4);
  for (let y = 0; y < size; y++) {
    for (const [j, w] of down[y]) {
      for (let i = 0; i < size * 4; i++) out[y * size * 4 + i] += rows[j * size * 4 + i] * w;
    }
  }
  for (let i = 0; i < out.length; i += 4) {
    out[i + 3] = Math.min(255, Math.max(0, out[i + 3]));
    for (let c = 0; c < 3; c++) out[i + c] = Math.min(out[i + 3], Math.max(0, out[i + c]));
  }
  return out;
}

function parseColour(text) {
  const m = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(text || '');
  if (!m) fail(`the manifest's background_color must be #rrggbb, not ${JSON.stringify(text)}`);
  return m.slice(1).map((h) => parseInt(h, 16));
}

function drawIcon(face, size, maskable, background) {
  const pixels = scaleFace(face, size, maskable ? Math.round(size * MASKABLE_FACE) : size);
  const rgba = new Uint8Array(size * size * 4);
  for (let i = 0; i < rgba.length; i += 4) {
    const a = pixels[i + 3];
    if (maskable) {
      // Over the opaque background: a launcher's mask cuts it, not us.
      for (let c = 0; c < 3; c++) rgba[i + c] = Math.round(pixels[i + c] + background[c] * (1 - a / 255));
      rgba[i + 3] = 255;
    } else if (a > 0) {
      for (let c = 0; c < 3; c++) rgba[i + c] = Math.min(255, Math.round((pixels[i + c] * 255) / a));
      rgba[i + 3] = Math.round(a);
    }
  }
  return rgba;
}

// An 8-bit RGBA PNG, as small as zlib makes it.
const encodePng = (width, height, rgba) =>
  PNG.sync.write({ width, height, data: Buffer.from(rgba.buffer, rgba.byteOffset, rgba.length) }, { colorType: 6, deflateLevel: 9 });

async function icons(manifestFile, faceFile, site) {
  let manifest;
  try {
    manifest = JSON.parse(fs.readFileSync(manifestFile, 'utf8'));
  } catch (e) {
    fail(`${manifestFile}: ${e.message}`);
  }
  if (!Array.isArray(manifest.icons) || !manifest.icons.length) fail(`${manifestFile}: no icons`);
  const background = parseColour(manifest.background_color);
  const { width, height, data } = PNG.sync.read(fs.readFileSync(faceFile));
  const face = { width, height, rgba: data };
  for (const icon of manifest.icons) {
    const m = /^(\d+)x\1$/.exec(icon.sizes || '');
    if (!m || icon.type !== 'image/png' || typeof icon.src !== 'string' || /^\/|:|\.\./.test(icon.src))
      fail(`${manifestFile}: an icon must be a square PNG with a path inside the site, not ${JSON.stringify(icon)}`);
    const size = Number(m[1]);
    const file = path.join(site, icon.src);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    const maskable = (icon.purpose || 'any').split(/\s+/).includes('maskable');
    fs.writeFileSync(file, encodePng(size, size, drawIcon(face, size, maskable, background)));
  }
  fs.writeFileSync(path.join(site, 'manifest.webmanifest'), JSON.stringify(manifest));
}

// --- The worker ----------------------------------------------------------

// Every file under `dir`, as paths relative to it with '/', sorted.
function listFiles(dir, prefix = '') {
  const out = [];
  for (const entry of fs.readdirSync(path.join(dir, prefix), { withFileTypes: true })) {
    const name = prefix + entry.name;
    if (entry.isDirectory()) out.push(...listFiles(dir, name + '/'));
    else if (entry.isFile()) out.push(name);
  }
  return out.sort();
}

function worker(templateFile, site) {
  const template = fs.readFileSync(templateFile, 'utf8');
  const files = {};
  for (const name of listFiles(site)) if (name !== 'sw.js') files[name] = sha256(fs.readFileSync(path.join(site, name)));
  if (!files['index.html']) fail(`${site}: no index.html`);
  // The worker's own code counts: a changed worker starts a new cache.
  const lines = Object.entries({ ...files, 'sw.js': sha256(template) }).map(([name, sum]) => `${sum}  ${name}\n`);
  const build = sha256(lines.sort().join('')).slice(0, 16);
  for (const placeholder of ['BUILD = null', 'FILES = null'])
    if (!template.includes(placeholder)) fail(`${templateFile}: no "${placeholder}" to fill in`);
  const code = template
    .replace('BUILD = null', () => `BUILD = ${JSON.stringify(build)}`)
    .replace('FILES = null', () => `FILES = ${JSON.stringify(files, null, 1)}`);
  fs.writeFileSync(path.join(site, 'sw.js'), code);
}

const [mode, ...args] = process.argv.slice(2);
if (mode === 'icons' && args.length === 3) {
  icons(...args).catch((e) => fail(e.message));
} else if (mode === 'worker' && args.length === 2) {
  worker(...args);
} else {
  fail('usage: make_offline.js icons MANIFEST FACE_PNG SITE | worker TEMPLATE SITE');
}
