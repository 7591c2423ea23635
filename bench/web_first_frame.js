// SPDX-License-Identifier: MIT
// The page's first frame, from navigation, in turns: for each round, each
// engine and each view, every site is loaded once in a fresh browser (no
// cache, no worker), and the page says when it first put pixels on its
// canvas (performance.now(), which counts from the navigation's start).
// Sites are builds of the page to compare, say an older commit's and
// today's; a round loads them in turns, so the machine's moods fall on
// every site alike.
//   node bench/web_first_frame.js ROUNDS NAME=SITE...
// Prints one JSON object: {engine: {view: {name: {median, spread, samples}}}}.
// VZ_ENGINES picks the engines (chromium,firefox).
'use strict';

const path = require('node:path');

const { serve, launchChromium, launchFirefox, Tab } = require('../tests/web/support');
const { median, spread } = require('./proc.js');

const [roundsArg, ...named] = process.argv.slice(2);
const rounds = Number(roundsArg);
const sites = named.map((n) => {
  const [name, dir] = n.split('=');
  return { name, dir };
});
const engines = (process.env.VZ_ENGINES || 'chromium,firefox').split(',');

// A desktop window at ratio 1, and a phone held upright at ratio 3.
const VIEWS = {
  desktop: { width: 800, height: 1000, ratio: 1 },
  phone: { width: 390, height: 844, ratio: 3, mobile: true },
};
const LAUNCH = { chromium: launchChromium, firefox: launchFirefox };

async function firstFrame(engine, base, view) {
  const browser = await LAUNCH[engine]();
  try {
    const tab = await Tab.open(browser, view);
    await tab.page.goto(new URL('/', base).href, { waitUntil: 'load' });
    await tab.page.waitForFunction('window.vodevevizer && window.vodevevizer.firstFrame() > 0', { polling: 5, timeout: 30000 });
    return await tab.page.evaluate('window.vodevevizer.firstFrame()');
  } finally {
    await browser.close();
  }
}

async function main() {
  if (!(rounds > 0) || !sites.length) throw new Error('usage: web_first_frame.js ROUNDS NAME=SITE...');
  const servers = await Promise.all(sites.map((s) => serve(path.resolve(s.dir))));
  const samples = {};
  try {
    for (let r = 0; r < rounds; r++) {
      for (const engine of engines) {
        for (const [view, size] of Object.entries(VIEWS)) {
          for (let i = 0; i < sites.length; i++) {
            const ms = await firstFrame(engine, servers[i].base, size);
            ((samples[engine] ||= {})[view] ||= {})[sites[i].name] ||= [];
            samples[engine][view][sites[i].name].push(ms);
            process.stderr.write(`round ${r + 1} ${engine} ${view} ${sites[i].name}: ${ms.toFixed(0)} ms\n`);
          }
        }
      }
    }
  } finally {
    for (const s of servers) s.stop();
  }
  const result = {};
  for (const [engine, views] of Object.entries(samples))
    for (const [view, byName] of Object.entries(views))
      for (const [name, times] of Object.entries(byName))
        ((result[engine] ||= {})[view] ||= {})[name] = { median: median(times), spread: spread(times), samples: times };
  console.log(JSON.stringify(result, null, 1));
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
