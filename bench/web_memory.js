// SPDX-License-Identifier: MIT
// The page's memory over a long game played back fast: the resident memory
// of all of Chromium, from /proc, every two seconds while a recording plays
// at `?speed=64` with the trace the page keeps by default (its last lines
// and a digest), until the recording ends or SECONDS pass. Flat is the goal:
// nothing kept grows with the game's length.
// Prints one JSON object: the samples (seconds, ticks, MiB) and the rise.
//   node bench/web_memory.js SITE RECORDING [SECONDS]
'use strict';

const path = require('node:path');

const { serve, launchChromium, Tab, sleep } = require('../tests/web/support');
const { treeRssKiB } = require('./proc.js');

const [site, recording, secondsArg] = process.argv.slice(2);
const seconds = Number(secondsArg || 120);

async function main() {
  const dir = path.dirname(path.resolve(recording));
  const server = await serve(site, { extra: [dir] });
  const browser = await launchChromium();
  const samples = [];
  try {
    const page = await Tab.open(browser, { width: 800, height: 900, ratio: 1 });
    await page.goto(`${server.base}?speed=64&play=/${path.basename(dir)}/${path.basename(recording)}`);
    await page.waitUntil('window.vodevevizer && window.vodevevizer.state() && window.vodevevizer.state().loaded');
    const t0 = Date.now();
    for (;;) {
      const s = await page.evaluate('({ ticks: window.vodevevizer.ticks(), state: window.vodevevizer.state() })');
      samples.push({ seconds: (Date.now() - t0) / 1000, ticks: s.ticks, mib: treeRssKiB(browser.process().pid) / 1024 });
      if (!s.state.playing || s.state.closed || Date.now() - t0 > seconds * 1000) break;
      await sleep(2000);
    }
  } finally {
    await browser.close();
    await server.stop();
  }
  const settled = samples.filter((s) => s.seconds >= 4);
  const mib = settled.map((s) => s.mib);
  console.log(JSON.stringify({
    samples,
    ticks: samples.at(-1).ticks,
    settledMiB: settled.length ? settled[0].mib : null,
    peakMiB: Math.max(...mib),
    lastMiB: samples.at(-1).mib,
  }));
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
