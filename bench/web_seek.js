// SPDX-License-Identifier: MIT
// A seek's time against its distance in the page, in headless Chromium:
// the recording PLAYED_SCRIPT played back with no trace (as a player has
// it), held still, run once to its end (the whole game once, every state
// kept on the way), then moved by its position bar as a player moves it,
// back by each distance from eight places spread over the game, and to 64
// places here and there. Each seek is timed in the page from the bar's
// change to the game shown there (the events handled, the canvas's paint
// asked for the next display frame). Prints one JSON object: milliseconds,
// median and worst of each.
//   node bench/web_seek.js SITE PLAYED_SCRIPT
'use strict';

const fs = require('node:fs');
const path = require('node:path');

const support = require('../tests/web/support');

const DISTANCES = [1, 64, 640, 6400, 64000];

async function main() {
  const [site, script] = process.argv.slice(2).map((p) => path.resolve(p));
  if (!site || !script || !fs.existsSync(script)) throw new Error('usage: web_seek.js SITE PLAYED_SCRIPT');
  const server = await support.serve(site);
  const browser = await support.launchChromium();
  try {
    const page = await support.Tab.open(browser, { width: 800, height: 900 });
    await page.goto(`${server.base}?trace=0`);
    await page.evaluate('window.vodevevizer.ready');
    const text = fs.readFileSync(script, 'utf8');
    await page.evaluate((t) => window.vodevevizer.play(t, 'played.script'), text);
    await page.press(' ');  // held still
    await page.waitUntil('window.vodevevizer.state().replayPaused', { what: 'the replay held still' });
    // The bar moved to `tick`, timed in the page.
    const seek = async (tick) => {
      const [ms, landed] = await page.evaluate((t) => {
        const bar = document.getElementById('replay-position');
        const start = performance.now();
        bar.value = String(t);
        bar.dispatchEvent(new Event('change'));
        return [performance.now() - start, window.vodevevizer.ticks()];
      }, tick);
      if (landed !== tick) throw new Error(`a seek to ${tick} landed at ${landed}`);
      return ms;
    };
    const length = await page.evaluate('Number(document.getElementById("replay-position").max)');
    const stats = (times) => {
      const sorted = [...times].sort((a, b) => a - b);
      const r = (v) => Math.round(v * 100) / 100;
      return { median: r(sorted[Math.floor(sorted.length / 2)]), worst: r(sorted[sorted.length - 1]) };
    };
    const result = { length, wholeGameOnce: Math.round(await seek(length)) };
    const places = Array.from({ length: 8 }, (_, i) => Math.round(((i + 1) * length) / 9));
    for (const d of DISTANCES) {
      const times = [];
      for (const p of places) {
        if (p - d < 0) continue;
        await seek(p);
        times.push(await seek(p - d));
      }
      if (times.length) result[`back ${d}`] = stats(times);
    }
    let x = 12345;
    const next = () => (x = (x * 1103515245 + 12345) % 2147483648) / 2147483648;
    const here = [];
    for (let i = 0; i < 64; i++) here.push(await seek(Math.floor(next() * length)));
    result['here and there'] = stats(here);
    result.errors = page.errors;
    console.log(JSON.stringify(result));
  } finally {
    await browser.close();
    await server.stop();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
