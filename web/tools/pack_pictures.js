// SPDX-License-Identifier: MIT
// Packs the game's pictures for the page: every file is an opaque lossless
// WebP, which a browser decodes to the exact pixels (a half-transparent
// pixel would come back premultiplied and changed). A picture with
// transparency carries its alpha as grey to the right of its colours. The
// three monster faces, alike but for colour, share one file per scale and
// compress together. pictures.json tells the page where each picture lies.
//
//   node web/pack_pictures.js CWEBP ASSET_DIR OUT_DIR
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { PNG } = require('pngjs');

// Files and the pictures in each, top to bottom: the player's two faces
// (both also drawn at the balloon's size), the monsters, and the rest alone
// (the widener, wider than the rest, costs more bytes in a shared file than
// a request of its own; the how-to-play sheet comes later than the rest).
const FILES = [
  ['faces', ['player', 'dead']],
  ['monsters', ['enemy-orange', 'enemy-green', 'enemy-blue']],
  ['widener', ['widener']],
  ['title', ['title']],
  ['howtoplay', ['howtoplay']],
];
const SCALES = [1, 2, 3];

const suffix = (scale) => (scale > 1 ? `@${scale}x` : '');

// A PNG's exact pixels, straight RGBA.
function readPng(file) {
  const { width, height, data } = PNG.sync.read(fs.readFileSync(file));
  return { width, height, rgba: data };
}

function opaque(p) {
  for (let i = 3; i < p.rgba.length; i += 4) if (p.rgba[i] !== 255) return false;
  return true;
}

// Lays the pictures out in one RGB image; returns it as a PPM and where
// each picture went.
function pack(pictures, file) {
  const colours = Math.max(...pictures.map(({ p }) => p.width));
  const withAlpha = pictures.some(({ p }) => !opaque(p));
  const width = withAlpha ? 2 * colours : colours;
  const height = pictures.reduce((sum, { p }) => sum + p.height, 0);
  const rgb = Buffer.alloc(width * height * 3);
  const places = {};
  let top = 0;
  for (const { name, p } of pictures) {
    const alpha = opaque(p) ? null : [colours, top];
    for (let y = 0; y < p.height; y++) {
      for (let x = 0; x < p.width; x++) {
        const from = (y * p.width + x) * 4, to = ((top + y) * width + x) * 3;
        rgb[to] = p.rgba[from];
        rgb[to + 1] = p.rgba[from + 1];
        rgb[to + 2] = p.rgba[from + 2];
        if (alpha) rgb.fill(p.rgba[from + 3], to + colours * 3, to + colours * 3 + 3);
      }
    }
    places[name] = { file, x: 0, y: top, width: p.width, height: p.height, alpha };
    top += p.height;
  }
  return { ppm: Buffer.concat([Buffer.from(`P6\n${width} ${height}\n255\n`), rgb]), places };
}

function run(command, args) {
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, { stdio: ['ignore', 'inherit', 'inherit'] });
    child.on('error', reject);
    child.on('exit', (code) => (code === 0 ? resolve() : reject(new Error(`${command} ${args.join(' ')}: exit ${code}`))));
  });
}

async function main() {
  const [cwebp, assets, out, layout] = process.argv.slice(2);
  if (!layout) throw new Error('usage: pack_pictures.js CWEBP ASSET_DIR OUT_DIR LAYOUT');
  fs.mkdirSync(out, { recursive: true });
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vz-pictures-'));
  const index = {};
  const jobs = [];
  try {
    for (const scale of SCALES) {
      for (const [base, names] of FILES) {
        const file = `${base}${suffix(scale)}.webp`;
        const pictures = [];
        for (const name of names) pictures.push({ name, p: await readPng(path.join(assets, `${name}${suffix(scale)}.png`)) });
        const { ppm, places } = pack(pictures, file);
        for (const [name, place] of Object.entries(places)) (index[name] ??= {})[scale] = place;
        const input = path.join(work, `${base}${suffix(scale)}.ppm`);
        fs.writeFileSync(input, ppm);
        jobs.push([cwebp, ['-quiet', '-lossless', '-z', '9', '-exact', input, '-o', path.join(out, file)]]);
      }
    }
    // cwebp at its best effort is slow: as many at once as there are cores.
    const next = async () => {
      for (let job; (job = jobs.shift());) await run(...job);
    };
    await Promise.all(Array.from({ length: Math.max(1, os.cpus().length) }, next));
    fs.writeFileSync(layout, `${JSON.stringify(index)}\n`);
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(`pack_pictures: ${e.message}`);
  process.exit(1);
});
