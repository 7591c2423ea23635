// SPDX-License-Identifier: MIT
// The browser page on a phone's screen (390 x 844 CSS pixels at ratio 3,
// touch), in headless Chromium, measured:
//   - navigation to the first frame on the canvas (the page's
//     performance.now() when it first put pixels there), the median of RUNS
//     loads after one that warms the disk;
//   - the CPU of every Chromium process (from /proc, clock ticks) over 10 s
//     of a live game played by touch, against the same game played by keys:
//     the same presses (Right and Left tapped by turns, Fire between, on a
//     fixed beat) through the touch controls or the arrows, RUNS times
//     each, in turns; the runs whose game was still in play at the end
//     apart (a game lost early rests);
//   - with --links, the longest link Chromium and Firefox (where installed)
//     take, found by halving: a page loads links ever longer into a frame
//     and hears back what arrived whole.
// Prints one JSON object.
//   node bench/web_mobile_bench.js SITE [RUNS] [--links]
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { spawn } = require('node:child_process');

const { serve, launchChromium, Tab, sleep } = require('../tests/web/support');
const { HZ: hz, treeTicks, median, spread } = require('./proc.js');

const args = process.argv.slice(2);
const links = args.includes('--links');
const [site, runsArg] = args.filter((a) => a !== '--links');
const runs = Number(runsArg || 5);

async function phone(browser, url) {
  const page = await Tab.open(browser, { width: 390, height: 844, ratio: 3, mobile: true });
  await page.goto(url);
  await page.evaluate('window.vodevevizer.ready');
  return page;
}

const middle = (page, selector) => page.evaluate((s) => {
  const r = document.querySelector(s).getBoundingClientRect();
  return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
}, selector);

// The hands of the two games: hold, let go, each by touch or by key.
function hands(page, how) {
  if (how === 'keys') {
    const key = { left: 'ArrowLeft', right: 'ArrowRight', fire: 'ArrowUp' };
    return { down: (c) => page.keyDown(key[c]), up: (c) => page.keyUp(key[c]) };
  }
  // Fingers of their own ids, which puppeteer's touchscreen has not: the
  // tab's DevTools session.
  const at = {};
  const point = async (c) => ({ ...(at[c] ??= await middle(page, `.touch-${c}`)), id: { left: 1, right: 2, fire: 3 }[c] });
  const touch = async (type, c) => (await page.cdp()).send('Input.dispatchTouchEvent', { type, touchPoints: [await point(c)] });
  return { down: (c) => touch('touchStart', c), up: (c) => touch('touchEnd', c) };
}

// 10 s of play: Right tapped, then Left, Fire between, five times a
// second each, on a fixed beat: the player wobbles on the first platform
// and lives on.
async function play(page, how, from, until) {
  const h = hands(page, how);
  const at = (ms) => sleep(Math.max(0, from + ms - Date.now()));
  for (let i = 0; from + i * 200 < until; i++) {
    const side = i % 2 ? 'left' : 'right', t = i * 200;
    await at(t);
    await h.down(side);
    await at(t + 60);
    await h.up(side);
    await at(t + 100);
    await h.down('fire');
    await at(t + 140);
    await h.up('fire');
  }
}

async function cpuInPlay(browser, base, how) {
  const pid = browser.process().pid;
  const page = await phone(browser, `${base}?trace=0`);
  await page.click('#start');
  await page.waitUntil('window.vodevevizer.recording().includes(" start")', { what: 'the first Start' });
  await sleep(300);
  await page.click('#start');
  await page.waitUntil('!window.vodevevizer.state().startShown', { what: 'the game' });
  await sleep(500);
  const c0 = treeTicks(pid), t0 = Date.now();
  await play(page, how, t0, t0 + 10000);
  const c1 = treeTicks(pid);
  const cpu = (100 * (c1 - c0)) / hz / ((Date.now() - t0) / 1000);
  const inPlay = !(await page.evaluate('window.vodevevizer.state().startShown'));
  const presses = (await page.evaluate('window.vodevevizer.recording()')).split('\n').filter((l) => / down 3[789]$/.test(l)).length;
  await page.close();
  await sleep(500);
  return { cpu, inPlay, presses };
}

// The longest link `command` takes (within 1 KiB), by halving between 1 KiB
// and 8 MiB in a frame of a page of its own.
function longestLink(command) {
  const probe = `<!DOCTYPE html><body><script>
function attempt(n) {
  return new Promise((resolve) => {
    const f = document.createElement('iframe');
    const timer = setTimeout(() => { f.remove(); resolve(-1); }, 5000);
    addEventListener('message', function got(e) {
      removeEventListener('message', got); clearTimeout(timer); f.remove(); resolve(e.data);
    });
    const base = location.origin + '/land#rec=';
    document.body.append(f);
    f.src = base + 'A'.repeat(n - base.length);
  });
}
(async () => {
  let lo = 1024, hi = 1 << 23;
  while (hi - lo > 1024) {
    const n = Math.floor((lo + hi) / 2);
    if (await attempt(n) === n) lo = n; else hi = n;
  }
  fetch('/done?' + lo);
})();
</script>`;
  return new Promise((resolve) => {
    let browser = null;
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vz-links-'));
    const server = http.createServer((req, res) => {
      const u = new URL(req.url, 'http://localhost');
      res.writeHead(200, { 'Content-Type': 'text/html' });
      if (u.pathname === '/land') return res.end('<script>parent.postMessage(location.href.length, "*")</script>');
      res.end(u.pathname === '/probe' ? probe : '');
      if (u.pathname === '/done') finish(Number(u.search.slice(1)));
    });
    const timer = setTimeout(() => finish(null), 300000);
    function finish(n) {
      clearTimeout(timer);
      if (browser) browser.kill();
      server.close();
      setTimeout(() => fs.rmSync(profile, { recursive: true, force: true }), 1000);
      resolve(n);
    }
    server.listen(0, '127.0.0.1', () => {
      const url = `http://127.0.0.1:${server.address().port}/probe`;
      browser = spawn(command, /firefox/.test(command)
        ? ['--headless', '--no-remote', '--profile', profile, url]
        : ['--headless', '--no-sandbox', `--user-data-dir=${profile}`, '--no-first-run', url], { stdio: 'ignore' });
    });
  });
}

async function main() {
  const server = await serve(site);
  const base = server.base;
  const result = { firstFrame: {}, cpu: {} };
  const browser = await launchChromium();
  try {
    const times = [];
    for (let i = 0; i <= runs; i++) {
      const page = await phone(browser, base);
      await sleep(300);
      if (i > 0) times.push(await page.evaluate('window.vodevevizer.firstFrame()'));  // the first load warms the disk
      await page.close();
    }
    result.firstFrame = { median: median(times), spread: spread(times) };

    const seen = { touch: [], keys: [] };
    for (let i = 0; i < runs; i++) for (const how of ['touch', 'keys']) seen[how].push(await cpuInPlay(browser, base, how));
    // A game that ended early rests for the rest of the 10 s: the runs
    // still in play at the end are told apart.
    for (const [how, v] of Object.entries(seen)) {
      const cpu = v.map((r) => r.cpu), inPlay = v.filter((r) => r.inPlay).map((r) => r.cpu);
      result.cpu[how] = { median: median(cpu), spread: spread(cpu), runs: cpu,
        inPlayToTheEnd: inPlay.length ? { runs: inPlay.length, median: median(inPlay) } : { runs: 0 },
        presses: median(v.map((r) => r.presses)) };
    }
  } finally {
    await browser.close();
    await server.stop();
  }
  if (links) {
    result.longestLink = { chromium: await longestLink(process.env.VZ_CHROMIUM || '/usr/bin/chromium') };
    if (fs.existsSync('/usr/bin/firefox-esr')) result.longestLink.firefox = await longestLink('/usr/bin/firefox-esr');
  }
  console.log(JSON.stringify(result));
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
