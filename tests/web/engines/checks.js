// SPDX-License-Identifier: MIT
// What the page's tests in any browser share: the site served, the replay
// tool's trace of a recording, the desktop window's frame of a tick, and
// where two traces or two frames part.
'use strict';

const { execFileSync, spawn } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const root = path.resolve(__dirname, '../../..');
const golden = path.join(root, 'tests/golden');

// Serves SITE with the golden recordings under /golden/, the desktop's
// recordings under /desktop/ and the pictures under /assets/. Resolves
// with { base, stop }.
function serve(site) {
  const server = spawn(process.execPath, [path.join(root, 'web/tools/serve.js'), site, '0', '--extra', golden,
    '--extra', path.join(root, 'tests/desktop'), '--extra', path.join(root, 'assets')], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    server.stdout.on('data', (d) => {
      const m = /on (http:\/\/\S+)/.exec(String(d));
      if (m) resolve({ base: m[1], stop: () => server.kill() });
    });
    server.on('exit', (code) => reject(new Error(`the server exited with ${code}`)));
  });
}

// The golden recordings, each with its length in ticks.
function goldenScripts() {
  return fs.readdirSync(golden).filter((f) => f.endsWith('.script')).sort().map((file) => {
    const text = fs.readFileSync(path.join(golden, file), 'utf8');
    return { file, path: path.join(golden, file), ticks: Number(endedAfter(text)) };
  });
}

function endedAfter(script) {
  const m = /^# ended after (\d+) ticks$/m.exec(script);
  return m ? m[1] : null;
}

// The replay options a recording's header names, and its length.
function replayArguments(script) {
  const header = /^# replay with: (.*)$/m.exec(script);
  const ended = endedAfter(script);
  return [...(header ? header[1].trim().split(/\s+/) : []), ...(ended ? ['--ticks', ended] : [])];
}

function replay(replayTool, scriptFile) {
  const script = fs.readFileSync(scriptFile, 'utf8');
  return execFileSync(replayTool, [...replayArguments(script), '--script', scriptFile], { maxBuffer: 1 << 30 }).toString();
}

// Where two traces part: null when they do not, else the tick (line 1 is
// the state after load, line N + 1 the state after tick N) and both lines.
function firstDifference(page, tool) {
  if (page === tool) return null;
  const x = page.split('\n'), y = tool.split('\n');
  for (let i = 0; i < Math.max(x.length, y.length); i++) {
    if (x[i] !== y[i]) {
      return { tick: i, text: `tick ${i} (line ${i + 1}):\n  page: ${(x[i] ?? '(none)').slice(0, 300)}\n  tool: ${(y[i] ?? '(none)').slice(0, 300)}` };
    }
  }
  return { tick: x.length, text: 'the ends of the texts' };
}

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

// Polls `evaluate(fn, ...args)` every 20 ms until it gives something
// truthy, and gives that.
async function waitUntil(evaluate, fn, { timeoutMs = 60000, what = String(fn), args = [] } = {}) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await evaluate(fn, ...args);
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 20));
  }
}

module.exports = {
  root, golden, serve, goldenScripts, endedAfter, replayArguments, replay, firstDifference,
  readPpm, differingPixel, canvasPixels, windowFrame, waitUntil,
};
