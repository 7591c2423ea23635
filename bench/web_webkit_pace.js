// SPDX-License-Identifier: MIT
// WebKitGTK's pace: the frames it shows a second and the CPU it takes, with
// compositing on (as it runs by default) and off (as most of the page's
// tests run it), for a bare canvas repainting every tick (bench/ball.html)
// and the page playing the golden climb back at 64 ticks a second; each
// site given (the page now, and the page of an earlier commit) in turns,
// a fresh MiniBrowser under its own Xvfb for each sample. Frames shown are
// the page's animation frames, which WebKit runs as its compositor
// finishes them; CPU is the whole browser's, read from /proc over 10 s.
// Prints one JSON object: medians and spreads of each sample's fps, ticks
// a second, CPU % and CPU ms a frame shown.
//   node bench/web_webkit_pace.js SITE [EARLIER_SITE] [ROUNDS]
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const support = require('../tests/web/support');
const { HZ: hz, treeTicks, median, spread } = require('./proc.js');

const [site, earlier, roundsArg] = process.argv.slice(2);
const rounds = Number(roundsArg || 3);
const SECONDS = 10;

const COUNT_FRAMES = () => {
  window.framesShown = 0;
  const f = () => {
    window.framesShown++;
    requestAnimationFrame(f);
  };
  requestAnimationFrame(f);
};

async function sample(url, isPage, compositing) {
  const w = await support.WebKit.launch({ compositing });
  try {
    await w.goto(url);
    if (isPage) {
      await w.waitUntil('!!window.vodevevizer');
      await w.evaluate('window.vodevevizer.ready');
    }
    await support.sleep(2000);
    await w.evaluate(COUNT_FRAMES);
    const ticks = () => (isPage ? w.evaluate('window.vodevevizer.ticks()') : 0);
    const k0 = await ticks(), c0 = treeTicks(w.driver.pid), t0 = Date.now();
    await support.sleep(SECONDS * 1000);
    const c1 = treeTicks(w.driver.pid), seconds = (Date.now() - t0) / 1000;
    const frames = await w.evaluate('window.framesShown'), k1 = await ticks();
    const cpu = (100 * (c1 - c0)) / hz / seconds, fps = frames / seconds;
    return { fps, tps: (k1 - k0) / seconds, cpu, msAFrame: (cpu * 10) / fps };
  } finally {
    await w.close();
    await support.sleep(500);
  }
}

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vz-webkit-pace-'));
  fs.writeFileSync(path.join(dir, 'ball.html'), fs.readFileSync(path.join(__dirname, 'ball.html')));
  fs.copyFileSync(path.join(support.golden, 'climb-and-kills.script'), path.join(dir, 'climb.rec'));
  const sites = { now: site, ...(earlier ? { earlier } : {}) };
  const servers = {};
  for (const [name, root] of Object.entries(sites)) servers[name] = await support.serve(root, { extra: [dir] });
  const extra = path.basename(dir);
  const samples = { ball: [`${servers.now.base}${extra}/ball.html`, false] };
  for (const [name, server] of Object.entries(servers))
    samples[`page ${name}`] = [`${server.base}?trace=0&play=/${extra}/climb.rec`, true];
  const raw = {};
  try {
    for (let round = 0; round < rounds; round++) {
      for (const compositing of [true, false]) {
        const mode = compositing ? 'compositing on' : 'compositing off';
        for (const [name, [url, isPage]] of Object.entries(samples)) {
          const s = await sample(url, isPage, compositing);
          ((raw[mode] ??= {})[name] ??= []).push(s);
          process.stderr.write(`round ${round + 1}, ${mode}, ${name}: ${s.fps.toFixed(1)} fps, ${s.cpu.toFixed(0)} %\n`);
        }
      }
    }
  } finally {
    for (const server of Object.values(servers)) await server.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  }
  const result = {};
  for (const [mode, byName] of Object.entries(raw)) {
    for (const [name, list] of Object.entries(byName)) {
      const r = ((result[mode] ??= {})[name] = {});
      for (const key of Object.keys(list[0])) {
        const v = list.map((s) => s[key]);
        r[key] = { median: median(v), spread: spread(v) };
      }
    }
  }
  console.log(JSON.stringify({ rounds, load: os.loadavg(), result, raw }));
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
