// SPDX-License-Identifier: MIT
// The browser page in headless Chromium, measured:
//   - navigation to the first frame on the canvas, at device pixel ratios 1
//     and 2 (the page's performance.now() when it first put pixels on the
//     canvas: milliseconds from the start of the navigation);
//   - the bytes on the wire for a page load (gzip where the server may), by
//     kind, at ratios 1, 2 and 3, and with the how-to-play sheet, which
//     comes once the player stirs (here: the first press of Start);
//   - the CPU of every Chromium process (from /proc, clock ticks) over 10 s
//     on the title sheet, in a pause, after a game ended, and in play: the
//     bench player's game played back at 64 ticks a second, which costs the
//     page what the same keys would;
//   - how often the page painted in each of those 10 s;
//   - beside them, what Chromium costs any page: an empty page, and a bare
//     canvas of the game's size whose one 33-pixel ball moves every tick.
// Prints one JSON object.
//   node bench/web_bench.js SITE PLAYED_SCRIPT [RUNS]
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const { serve, launchChromium, Tab, sleep } = require('../tests/web/support');
const { HZ: hz, treeTicks, median, spread } = require('./proc.js');

const [site, played, runsArg] = process.argv.slice(2);
const runs = Number(runsArg || 5);

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vz-web-bench-'));
  // Short scripts for the still states; the played one from the bench
  // player, and its first game up to the click that would start the next:
  // the game has ended there.
  const game = fs.readFileSync(played, 'utf8').split('\n');
  const starts = game.map((l, i) => (/^\d+ start$/.test(l) ? i : -1)).filter((i) => i >= 0);
  const scripts = {
    'title.rec': '# replay with: --frame 5610 12260 9060\n',
    'pause.rec': '# replay with: --frame 5610 12260 9060\n17 start\n22 start\n23 down 38\n90 down 32\n',
    'ended.rec': game.slice(0, starts[1]).join('\n') + '\n',
    'play.rec': game.join('\n'),
  };
  for (const [name, text] of Object.entries(scripts)) fs.writeFileSync(path.join(dir, name), text);
  fs.writeFileSync(path.join(dir, 'empty.html'), '<!DOCTYPE html><title>empty</title>');
  fs.copyFileSync(path.join(__dirname, 'ball.html'), path.join(dir, 'ball.html'));

  const server = await serve(site, { extra: [dir] });
  const base = server.base;
  const prefix = `/${path.basename(dir)}`;
  const result = { firstFrame: {}, bytes: {}, cpu: {}, paints: {} };
  const browser = await launchChromium();
  const pid = browser.process().pid;
  try {
    // First frame and bytes: each load a first visit, in a browser context
    // of its own and past the worker it installs, which would otherwise
    // answer from its cache (the next load, the how-to-play sheet) with no
    // bytes on the wire.
    for (const ratio of [1, 2, 3]) {
      const times = [];
      for (let i = 0; i < (ratio === 3 ? 1 : runs + 1); i++) {
        const page = await Tab.open(browser, { width: 800, height: 900, ratio, isolated: true });
        await page.page.setCacheEnabled(false);
        await page.page.setBypassServiceWorker(true);
        // Bytes on the wire, which puppeteer does not tell: the tab's
        // DevTools session's.
        const cdp = await page.cdp();
        await cdp.send('Network.enable');
        const kinds = new Map();
        const bytes = { html: 0, css: 0, js: 0, wasm: 0, pictures: 0, total: 0 };
        cdp.on('Network.responseReceived', (e) => {
          const url = e.response.url;
          kinds.set(e.requestId, /\.wasm$/.test(url) ? 'wasm' : /\.js$/.test(url) ? 'js'
            : /\.css$/.test(url) ? 'css' : /\/pictures\//.test(url) ? 'pictures' : 'html');
        });
        cdp.on('Network.loadingFinished', (e) => {
          const kind = kinds.get(e.requestId) || 'html';
          bytes[kind] += e.encodedDataLength;
          bytes.total += e.encodedDataLength;
        });
        await page.goto(base);
        await page.evaluate('window.vodevevizer.ready');
        await sleep(300);
        if (i > 0) times.push(await page.evaluate('window.vodevevizer.firstFrame()'));  // the first load warms the disk
        result.bytes[ratio] = { ...bytes };
        // Then the how-to-play sheet, fetched once the player stirs.
        await page.click('#start');
        await page.waitUntil('window.vodevevizer.recording().includes(" start")', { what: 'the first press of Start' });
        await sleep(300);
        result.bytes[`${ratio}+howtoplay`] = bytes;
        await page.close();
      }
      if (times.length) result.firstFrame[ratio] = { median: median(times), spread: spread(times) };
    }

    // CPU: one state at a time, in its own tab, 10 s each.
    const states = [
      ['title', 'title.rec', 1000],
      ['pause', 'pause.rec', 3000],
      ['ended', 'ended.rec&speed=16', 3000],
      ['play', 'play.rec', 2000],
    ];
    for (const [name, file, settle] of [...states, ['empty', 'empty.html', 1000], ['ball', 'ball.html', 1000]]) {
      const cpu = [], paints = [];
      const bare = file.endsWith('.html');
      for (let i = 0; i < runs; i++) {
        const page = await Tab.open(browser, { width: 800, height: 900, ratio: 1 });
        await page.goto(bare ? `${base}${prefix.slice(1)}/${file}` : `${base}?trace=0&play=${prefix}/${file}`);
        if (!bare) await page.evaluate('window.vodevevizer.ready');
        await sleep(settle);
        if (!bare) await page.evaluate(() => {
          window.paintsSeen = 0;
          const c = document.getElementById('scene').getContext('2d');
          const put = c.putImageData.bind(c);
          c.putImageData = (...a) => { window.paintsSeen++; put(...a); };
        });
        const c0 = treeTicks(pid);
        const t0 = Date.now();
        await sleep(10000);
        const c1 = treeTicks(pid);
        const seconds = (Date.now() - t0) / 1000;
        cpu.push((100 * (c1 - c0)) / hz / seconds);
        if (!bare) {
          paints.push(await page.evaluate('window.paintsSeen'));
          const s = await page.evaluate('window.vodevevizer.state()');
          if (name === 'ended' && !s.startShown) throw new Error('the game had not ended');
        }
        await page.close();
        await sleep(500);
      }
      result.cpu[name] = { median: median(cpu), spread: spread(cpu) };
      if (!bare) result.paints[name] = { median: median(paints), spread: spread(paints) };
    }
  } finally {
    await browser.close();
    await server.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  }
  console.log(JSON.stringify(result));
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
