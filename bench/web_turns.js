// SPDX-License-Identifier: MIT
// The page's CPU in play against its floor, measured in turns: in each
// round, for each browser engine, a fresh browser for each sample, one
// after the other:
//   - ball: a bare canvas of the game's size whose one ball moves every
//     tick (what the engine costs any page drawn on a canvas);
//   - keys: the bench player's game, played back at 64 ticks a second
//     (what the same keys would cost);
//   - climb: the golden climb-and-kills, a fast climb that widens the play
//     area from 366 to 459 px.
// The CPU of the browser's whole process tree is read from /proc over 10 s;
// a ratio is a sample over the ball of the same round and engine. In
// Chromium the climb also counts layouts, style recalculations and canvas
// uploads (putImageData). Each sample also gives the page's first frame.
// Prints one JSON object.
//   node bench/web_turns.js SITE PLAYED_SCRIPT [ROUNDS]
// VZ_ENGINES=chromium,firefox,webkit picks the engines (the first two by
// default); scripts/npm.sh installs the npm packages they need.
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const support = require('../tests/web/support');
const { Tab, sleep } = support;
const { HZ: hz, treeTicks, median, spread } = require('./proc.js');

const [site, played, roundsArg] = process.argv.slice(2);
const rounds = Number(roundsArg || 6);
const engines = (process.env.VZ_ENGINES || 'chromium,firefox').split(',');

// A bare canvas of the game's size whose one ball moves every tick.
const BALL = fs.readFileSync(path.join(__dirname, 'ball.html'), 'utf8');

// Each engine: launch() resolves with { pid, open(url), close() }, and a
// page { evaluate(expression), metrics() }.
// puppeteer's browsers: Chromium, which also counts layouts and style
// recalculations, and Firefox.
const puppeteerEngine = (launch, counts) => async () => {
  const b = await launch();
  return {
    pid: b.process().pid,
    async open(url) {
      const tab = await Tab.open(b, { width: 800, height: 900, ratio: 1 });
      await tab.goto(url);
      return { evaluate: (e) => tab.evaluate(e), metrics: async () => (counts ? tab.page.metrics() : null) };
    },
    close: () => b.close(),
  };
};

const ENGINES = {
  chromium: puppeteerEngine(() => support.launchChromium(), true),
  firefox: puppeteerEngine(() => support.launchFirefox({
    prefs: { 'dom.min_background_timeout_value': 0, 'dom.timeout.enable_budget_timer_throttling': false },
  }), false),
  async webkit() {
    const w = await support.WebKit.launch();
    return {
      pid: w.driver.pid,
      async open(url) {
        await w.goto(url);
        return { evaluate: (e) => w.evaluate(e), metrics: async () => null };
      },
      close: () => w.close(),
    };
  },
};

// Counts the page's canvas uploads from now on.
const COUNT_PUTS = `(() => {
  window.putsSeen = 0;
  const c = document.getElementById('scene').getContext('2d');
  const put = c.putImageData.bind(c);
  c.putImageData = (...a) => { window.putsSeen++; put(...a); };
})()`;

async function sample(engine, url, isPage) {
  const browser = await ENGINES[engine]();
  try {
    const page = await browser.open(url);
    if (isPage) {
      for (let i = 0; i < 200 && !(await page.evaluate('!!window.vodevevizer')); i++) await sleep(50);
      await page.evaluate('window.vodevevizer.ready');
    }
    await sleep(2000);
    if (isPage) await page.evaluate(COUNT_PUTS);
    const m0 = await page.metrics();
    const c0 = treeTicks(browser.pid);
    const t0 = Date.now();
    await sleep(10000);
    const c1 = treeTicks(browser.pid);
    const seconds = (Date.now() - t0) / 1000;
    const m1 = await page.metrics();
    const out = { cpu: (100 * (c1 - c0)) / hz / seconds };
    if (isPage) {
      out.firstFrame = await page.evaluate('window.vodevevizer.firstFrame()');
      out.puts = await page.evaluate('window.putsSeen');
      out.ticks = await page.evaluate('window.vodevevizer.ticks()');
    }
    if (m0 && m1) {
      out.layouts = m1.LayoutCount - m0.LayoutCount;
      out.styles = m1.RecalcStyleCount - m0.RecalcStyleCount;
    }
    return out;
  } finally {
    await browser.close();
    await sleep(500);
  }
}

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vz-web-turns-'));
  fs.writeFileSync(path.join(dir, 'ball.html'), BALL);
  fs.copyFileSync(played, path.join(dir, 'keys.rec'));
  fs.copyFileSync(path.join(support.golden, 'climb-and-kills.script'), path.join(dir, 'climb.rec'));
  const server = await support.serve(site, { extra: [dir] });
  const base = server.base;
  const at = `${base}${path.basename(dir)}`;
  const samples = {
    ball: [`${at}/ball.html`, false],
    keys: [`${base}?trace=0&play=/${path.basename(dir)}/keys.rec`, true],
    climb: [`${base}?trace=0&play=/${path.basename(dir)}/climb.rec`, true],
  };
  const raw = {};
  try {
    for (let round = 0; round < rounds; round++) {
      for (const engine of engines) {
        raw[engine] ??= {};
        for (const [name, [url, isPage]] of Object.entries(samples)) {
          (raw[engine][name] ??= []).push(await sample(engine, url, isPage));
          process.stderr.write(`round ${round + 1} ${engine} ${name}: ${raw[engine][name].at(-1).cpu.toFixed(2)} %\n`);
        }
      }
    }
  } finally {
    await server.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  }
  const result = {};
  for (const [engine, byName] of Object.entries(raw)) {
    const r = (result[engine] = {});
    for (const [name, list] of Object.entries(byName)) {
      r[name] = {};
      for (const key of Object.keys(list[0])) {
        const v = list.map((s) => s[key]);
        r[name][key] = { median: median(v), spread: spread(v) };
      }
      if (name !== 'ball') {
        const ratios = list.map((s, i) => s.cpu / byName.ball[i].cpu);
        r[name].ratio = { median: median(ratios), spread: spread(ratios) };
      }
    }
  }
  console.log(JSON.stringify({ rounds, result, raw }));
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
