// SPDX-License-Identifier: MIT
// Pictures in the page's tests: PNGs and the window painter's PPMs read,
// the canvas read out of the page, and where two pictures differ.
'use strict';

const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { PNG } = require('pngjs');

// A PNG's exact pixels, straight alpha: { width, height, rgba }.
function readPng(bytes) {
  const png = PNG.sync.read(Buffer.from(bytes));
  return { width: png.width, height: png.height, rgba: png.data };
}

// A binary PPM (P6, 8 bits a sample): { width, height, rgb }.
function readPpm(file) {
  const data = fs.readFileSync(file);
  const m = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(data.subarray(0, 40).toString('latin1'));
  return { width: Number(m[1]), height: Number(m[2]), rgb: data.subarray(m[0].length) };
}

// The first pixel where `rgba` (4 bytes a pixel) and the PPM differ,
// outside the boxes `skip`; null when none does.
function differingPixel(rgba, width, height, ppm, skip) {
  if (width !== ppm.width || height !== ppm.height) return `size ${width}x${height}, the window's ${ppm.width}x${ppm.height}`;
  const inside = (x, y) => skip.some((b) => b && x >= b[0] && x < b[0] + b[2] && y >= b[1] && y < b[1] + b[3]);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const i = y * width + x;
      if (rgba[i * 4] === ppm.rgb[i * 3] && rgba[i * 4 + 1] === ppm.rgb[i * 3 + 1] && rgba[i * 4 + 2] === ppm.rgb[i * 3 + 2]) continue;
      if (inside(x, y)) continue;
      return `pixel (${x}, ${y}): page ${Array.from(rgba.slice(i * 4, i * 4 + 3)).join(', ')}, window ${Array.from(ppm.rgb.slice(i * 3, i * 3 + 3)).join(', ')}`;
    }
  }
  return null;
}

// Runs in the page: the game's frame on the canvas (base64), as much of it
// as the play area shows, where it lies and where the Start button lies in
// it (null when hidden), after the page's next display frame. A plain
// function, so that any driver can send its text.
const canvasPixels = async function () {
  await new Promise(requestAnimationFrame);
  const c = document.getElementById('scene'), r = document.getElementById('area').getBoundingClientRect();
  const width = Math.round(r.width * devicePixelRatio);
  const d = c.getContext('2d').getImageData(0, 0, width, c.height).data;
  let s = '';
  for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
  const b = document.getElementById('start');
  const start = b.hidden ? null : b.getBoundingClientRect();
  return { width, height: c.height, data: btoa(s), left: r.left, top: r.top, cssWidth: r.width,
    start: start && [start.left - r.left, start.top - r.top, start.width, start.height] };
};

// The desktop painter's frame of a recording after `ticks` ticks: its
// pixels, and where the score's label lies and what it says.
function windowFrame(qtFrameTool, work, script, ticks, twips, ratio) {
  const ppmFile = path.join(work, 'frame.ppm');
  const window = JSON.parse(execFileSync(qtFrameTool, ['--script', script, '--ticks', String(ticks),
    '--twips', String(twips), '--ratio', String(ratio), '--out', ppmFile], { env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' } }).toString());
  return { ppm: readPpm(ppmFile), label: window.label, caption: window.caption };
}

// Where the page's canvas, read by canvasPixels, differs from the window's
// frame outside its score label; null when nowhere.
function canvasDiffers(shown, window) {
  return differingPixel(Buffer.from(shown.data, 'base64'), shown.width, shown.height, window.ppm, [window.label]);
}

// The page's canvas, and the page as the browser shows it (page.shot), are
// the window's frame `window` at `ratio` pixel for pixel, but for the
// score's glyphs, whose text must agree, and the Start button's edge.
async function assertShowsFrame(page, window, ratio, what) {
  const shown = await page.evaluate(canvasPixels);
  assert.strictEqual(canvasDiffers(shown, window), null, `${what}: the canvas`);
  assert.strictEqual(await page.evaluate('window.vodevevizer.caption()'), window.caption, `${what}: the score's text`);

  // What the browser shows: one canvas pixel to one device pixel, sharp.
  await page.evaluate(() => { document.getElementById('message').hidden = true; });
  const screen = await page.shot({ x: shown.left, y: shown.top, width: shown.cssWidth, height: shown.height / ratio });
  const button = shown.start && shown.start.map((v) => Math.round(v * ratio));
  const skip = [window.label, button && [button[0] - 2, button[1] - 2, button[2] + 4, button[3] + 4]];
  assert.strictEqual(differingPixel(screen.rgba, screen.width, screen.height, window.ppm, skip), null, `${what}: the screen`);
}

module.exports = { readPng, readPpm, differingPixel, canvasPixels, windowFrame, canvasDiffers, assertShowsFrame };
