// SPDX-License-Identifier: MIT
// What a player met in the page, each answered (run by web_test.js, whose
// server, browser and helpers these share):
//   - every option of the address checked, and a recording that cannot be
//     had said in words, with a way to a live game;
//   - the play area refits when the window is resized, zoomed or turned,
//     and the game stays the same game;
//   - a loading sign from the first paint and one stage colour;
//   - in play the page touches its document only on display frames, and
//     is laid out only as the game widens; at rest it asks for nothing;
//   - the trace kept as asked, with a digest of all of it;
//   - a module that fails stops the page with a word, and the recording
//     can still be saved.
// The keyboard, the replay's controls and a hidden tab: page_keys_test.js.
'use strict';

const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');

const { Tab, sleep, poll, assertSameTrace, canvasPixels, canvasDiffers, refusedRecordingsCostNothing } = require('./support');

// FNV-1a 64 of a text's UTF-8, as 16 hex digits.
function fnv1a64(text) {
  let h = 0xcbf29ce484222325n;
  for (const b of Buffer.from(text, 'utf8')) h = ((h ^ BigInt(b)) * 0x100000001b3n) & 0xffffffffffffffffn;
  return h.toString(16).padStart(16, '0');
}

module.exports = (t) => {
  const served = `/${path.basename(t.work)}`;

  // A page at `query`, once its game has loaded or been refused: how it
  // went, in words.
  async function openSettled(query, { ratio = 1, width = 800, height = 900, isolated = false } = {}) {
    const page = await Tab.open(t.browser, { width, height, ratio, isolated });
    await page.goto(`${t.base}${query}`);
    const how = await page.evaluate('window.vodevevizer.ready.then(() => "ready", (e) => `broken: ${e.message}`)');
    return { page, how };
  }

  // The text of an element the player sees, or null.
  const seen = (page, id) => page.evaluate((i) => {
    const e = document.getElementById(i);
    return e && !e.hidden && e.getClientRects().length ? e.textContent.replace(/\s+/g, ' ').trim() : null;
  }, id);

  test('every option of the address is checked: a value that cannot be used is told, with what is allowed, and the game starts without it', async () => {
    const ticks = /: the ticks are a whole number from 0 to 2147483647; the game runs without an end\./;
    const pixel = /: twips a pixel are a whole number from 1 to 60; the game is drawn to fit the page\./;
    const tooFine = /: at \d(\.\d+)? device pixels a pixel the game would take [\d,]+ device pixels, more than the 8,294,400 of a 4K screen that the page draws at most; the game is drawn to fit the page\./;
    const replay = '&play=/golden/behind-the-title.script';
    const cases = [
      // address, device pixel ratio, what the page must say of it
      ['?ticks=abc', 1, ticks], ['?ticks=1e300', 1, ticks], ['?ticks=-5', 1, ticks], ['?ticks=2147483648', 1, ticks],
      ['?ticks=', 1, ticks],
      [`?speed=0${replay}`, 1, /\?speed=0: the speed is a number from 1 to 64; a recording plays at its own speed\./],
      [`?speed=fast${replay}`, 1, /\?speed=fast: the speed is a number from 1 to 64/],
      ['?pixel=0', 1, pixel], ['?pixel=61', 1, pixel], ['?pixel=2.5', 1, pixel], ['?pixel=abc', 1, pixel],
      // Canvases larger than a 4K screen: today's aborts and crawls.
      ['?pixel=1', 1, tooFine], ['?pixel=1', 3, tooFine], ['?pixel=6', 3, tooFine],
      ['?trace=some', 1, /\?trace=some: the trace is kept as 0 \(none\), 1 or last \(the last lines\), or all; the trace is kept as by default\./],
      ['?tick=5', 1, /\?tick=5: the page knows no such option \(it knows \?play, \?at, \?speed, \?ticks, \?pixel, \?trace\); it is left out\./],
      ['?play=', 1, /\?play=: it needs the address of a recording; a live game starts instead\./],
    ];
    // The density a page with no options picks, by ratio: the fit of 800 x 900.
    const fit = {};
    for (const ratio of new Set(cases.map((c) => c[1]))) {
      const { page } = await openSettled('', { ratio });
      fit[ratio] = (await page.evaluate('window.vodevevizer.state()')).twipsPerPixel;
      await page.close();
    }
    for (const [query, ratio, told] of cases) {
      const what = `${query} at ratio ${ratio}`;
      const { page, how } = await openSettled(query, { ratio });
      assert.strictEqual(how, 'ready', `${what}: the game starts`);
      assert.match(await seen(page, 'warnings') || '(nothing said)', told, what);
      // It plays on the defaults: no end, drawn to fit 800 x 900, no trace
      // of a live game, a recording at its own speed.
      await t.waitForTicks(page, 5);
      const s = await page.evaluate('window.vodevevizer.state()');
      assert.deepStrictEqual([s.loaded, s.closed, s.twipsPerPixel], [true, false, fit[ratio]], what);
      if (query.includes('play=/')) {
        assert.strictEqual(await page.evaluate('document.querySelector("#replay-speeds [aria-pressed=true]")?.dataset.speed'), '1', what);
      } else {
        assert.strictEqual((await page.evaluate('window.vodevevizer.traceDigest()')).lines, 0, `${what}: a trace kept`);
      }
      assert.deepStrictEqual(page.errors, [], `${what}: errors in the page`);
      await page.close();
    }
  });

  test('a recording that cannot be had is said in words: the address and why, readable, with a link to a live game', async () => {
    const files = {
      'garbage.bin': Buffer.from([0x3e, 0x8b, 0x5f, 0x00, 0xff, 0x0a]),
      'accents.rec': Buffer.from('# café\n12 sauté 3\n', 'utf8'),
      'bell.rec': Buffer.from('12 start\n13 st\x07art\n', 'latin1'),
      'late.rec': Buffer.from('20 start\n10 start\n', 'utf8'),
      'unseen.rec': Buffer.from('>\ufffd_ start\n', 'utf8'),
    };
    for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(t.work, name), bytes);
    const cases = [
      // where, what the page must say after "This recording cannot be played: "
      ['/golden/nope.rec', '/golden/nope.rec was not found (404)'],
      ['http://127.0.0.1:9/far.rec', 'http://127.0.0.1:9/far.rec is unreachable (network error)'],
      [`${served}/garbage.bin`, `${served}/garbage.bin is not a recording: line 1 is not text (the byte 0x8b, after “>”)`],
      [`${served}/bell.rec`, `${served}/bell.rec is not a recording: line 2 is not text (the control character 0x07, after “13 st”)`],
      [`${served}/accents.rec`, `${served}/accents.rec is not a recording the game can play: line 2: unknown event 'sauté'`],
      [`${served}/late.rec`, `${served}/late.rec is not a recording the game can play: line 2: tick 10 comes after tick 20`],
      [`${served}/unseen.rec`, `${served}/unseen.rec is not a recording the game can play: line 1: expected a tick from 0 to 2147483647, got '>[U+FFFD]_'`],
    ];
    for (const [where, why] of cases) {
      const { page, how } = await openSettled(`?play=${encodeURIComponent(where)}&speed=4`);
      const said = await seen(page, 'message');
      assert.ok(said && said.startsWith(`This recording cannot be played: ${why}`), `${where}: the page says ${JSON.stringify(said)}`);
      assert.ok(!/\\x[0-9a-f]{2}/.test(said), `${where}: bytes escaped: ${said}`);
      assert.ok(how.startsWith(`broken: This recording cannot be played: ${why}`), `${where}: ready is ${how}`);
      // The way to a live game keeps the other options.
      const link = await page.evaluate(() => [...document.querySelectorAll('#message a')].map((a) => [a.textContent, a.getAttribute('href')]));
      assert.deepStrictEqual(link[0], ['Play a game', '/?'], `${where}: the link to a live game`);
      assert.strictEqual(await seen(page, 'loading'), null, `${where}: still loading`);
      assert.deepStrictEqual(page.errors, [], `${where}: errors in the page`);
      await page.close();
    }
  });

  test('a refused recording costs the game in play nothing: by script, by "Open recording…" and dropped', async () => {
    const { page, how } = await openSettled('');
    assert.strictEqual(how, 'ready');
    await refusedRecordingsCostNothing(page, (what) => `chromium: ${what}`);
    // The same through the file chooser and a drop, the game paused or not.
    const empty = path.join(t.work, 'empty.rec');
    fs.writeFileSync(empty, '');
    const before = await page.evaluate('window.vodevevizer.ticks()');
    await (await page.page.$('#open-file')).uploadFile(empty);
    await page.waitUntil('document.getElementById("message").textContent.includes("empty.rec is not a recording the game can play: the file is empty")',
      { what: 'the empty file refused in words' });
    await page.waitUntil(`window.vodevevizer.ticks() > ${before + 10}`, { what: 'the game going on' });
    const dropped = await page.evaluate(() => {
      const dt = new DataTransfer();
      dt.items.add(new File(['12 jump 3\n'], 'dropped.rec'));
      return document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, cancelable: true, bubbles: true }));
    });
    assert.strictEqual(dropped, false, 'the browser does not open what was dropped');
    await page.waitUntil('document.getElementById("message").textContent.includes("dropped.rec is not a recording the game can play: line 1")',
      { what: 'a dropped bad recording refused in words' });
    assert.strictEqual((await page.evaluate('window.vodevevizer.state()')).inPlay, true, 'the game goes on after the drop');
    assert.deepStrictEqual(page.errors, []);
    await page.close();
  });

  test('a recording dropped on the page plays; anything else is refused in words, and the page stays', async () => {
    const { page } = await openSettled('');
    const recording = fs.readFileSync(path.join(t.golden, '../desktop/ring-notice.rec'), 'utf8');
    const drop = (files, text) => page.evaluate((f, x) => {
      const dt = new DataTransfer();
      for (const [name, body] of f) dt.items.add(new File([body], name));
      if (x) dt.setData('text/plain', x);
      const over = document.body.dispatchEvent(new DragEvent('dragover', { dataTransfer: dt, cancelable: true, bubbles: true }));
      const dropped = document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, cancelable: true, bubbles: true }));
      return { over, dropped };
    }, files, text);
    for (const [what, files, text, says] of [
      ['a link', [], 'https://example.invalid/', 'What was dropped is no file'],
      ['two files', [['a.rec', '1 start\n'], ['b.rec', '1 start\n']], '', '2 files were dropped: drop one recording at a time.'],
    ]) {
      assert.deepStrictEqual(await drop(files, text), { over: false, dropped: false }, `${what}: the browser keeps the page`);
      await page.waitUntil(`document.getElementById("message").textContent.includes(${JSON.stringify(says)})`, { what });
      assert.strictEqual(await page.evaluate('location.pathname'), '/', `${what}: the page stays`);
    }
    await drop([['ring.rec', recording]], '');
    await page.waitUntil('window.vodevevizer.state().playing', { what: 'the dropped recording playing' });
    assert.strictEqual(await page.evaluate('document.getElementById("replay").title'), 'Playing back ring.rec', 'its name on the replay bar');
    assert.deepStrictEqual(page.errors, []);
    await page.close();
  });

  test('the address\'s tracking parameters are ignored in silence; only the page\'s own options are checked', async () => {
    const { page, how } = await openSettled('?utm_source=news&utm_medium=social&fbclid=IwAR0x&gclid=Cj0&mc_cid=1&mc_eid=2&msclkid=3&ticks=5000&speeed=2');
    assert.strictEqual(how, 'ready');
    const warned = await page.evaluate(() => [...document.querySelectorAll('#warning-list li')].map((li) => li.textContent));
    assert.strictEqual(warned.length, 1, `one warning, for ?speeed: ${JSON.stringify(warned)}`);
    assert.match(warned[0], /\?speeed=2: the page knows no such option/);
    await page.close();
  });

  test('a large screen is used: the game fills the height it is given, in whole device pixels, and plays the replay tool\'s game at its --pixel', async () => {
    for (const [width, height, ratio] of [[1920, 1080, 1], [1920, 1080, 2], [2560, 1440, 1], [2560, 1440, 2], [800, 900, 1]]) {
      const what = `${width}x${height} at ratio ${ratio}`;
      const { page } = await openSettled('?ticks=40&trace=all', { width, height, ratio });
      await page.waitUntil('window.vodevevizer.state().closed', { what });
      const s = await page.evaluate('window.vodevevizer.state()');
      const box = await page.evaluate(() => {
        const bar = document.getElementById('bar').getBoundingClientRect(), area = document.getElementById('area').getBoundingClientRect();
        const c = document.getElementById('scene');
        return { room: innerHeight - bar.bottom, area: area.height, canvasHeight: c.height, cssHeight: c.getBoundingClientRect().height };
      });
      assert.ok(box.area <= box.room, `${what}: the game within the room (${box.area} of ${box.room})`);
      // A twip a pixel fewer and it would not fit.
      assert.ok(Math.round(11700 / (s.twipsPerPixel - 1)) > box.room, `${what}: the game fills the height (${box.area} of ${box.room} at ${s.twipsPerPixel})`);
      assert.strictEqual(box.canvasHeight, Math.round(box.cssHeight * ratio), `${what}: a canvas pixel a device pixel`);
      if (width >= 1920 && ratio === 1) assert.ok(s.twipsPerPixel < 15, `${what}: fewer twips a pixel than 15 (${s.twipsPerPixel})`);
      // The game played is the replay tool's at the recording's own density.
      const recording = await page.evaluate('window.vodevevizer.recording()');
      assert.match(recording, new RegExp(`^# replay with: .*--pixel ${s.twipsPerPixel}$`, 'm'), `${what}: the header's density`);
      const file = path.join(t.work, 'large.rec');
      fs.writeFileSync(file, recording);
      assertSameTrace(await page.evaluate('window.vodevevizer.traceText()'), t.replay(file), `${what}: against the replay tool`);
      await page.close();
    }
  });

  test('the browser\'s own keys: a lone Alt is kept from the browser\'s menu bar; printed, the game alone; numbers one way', async () => {
    const { page } = await openSettled('?ticks=1000&speed=64');
    const kept = await page.evaluate(() => ['keydown', 'keyup'].map((type) =>
      document.getElementById('area').dispatchEvent(new KeyboardEvent(type, { key: 'Alt', code: 'AltLeft', altKey: type === 'keydown', bubbles: true, cancelable: true }))));
    assert.deepStrictEqual(kept, [false, false], 'Alt pressed and let go is the page\'s');
    await page.waitUntil('window.vodevevizer.state().closed', { what: 'the end after 1,000 ticks' });
    assert.match(await seen(page, 'message'), /The game stopped after 1,000 ticks\./);
    await page.page.emulateMediaType('print');
    const printed = await page.evaluate(() => ({
      bar: getComputedStyle(document.getElementById('bar')).display,
      message: getComputedStyle(document.getElementById('message')).display,
      area: getComputedStyle(document.getElementById('area')).display,
      centred: (() => {
        const r = document.getElementById('area').getBoundingClientRect();
        return Math.abs(r.left + r.width / 2 - document.documentElement.clientWidth / 2) <= 1;
      })(),
    }));
    assert.deepStrictEqual(printed, { bar: 'none', message: 'none', area: 'block', centred: true });
    await page.close();
  });

  test('the play area refits when the window is resized, zoomed or turned: crisp, never cut off, and the same game to the trace', async () => {
    const file = 'climb-and-kills.script', n = 900;
    const want = t.replay(path.join(t.golden, file)).split('\n').slice(0, n + 1).join('\n') + '\n';
    const cases = [
      // the window at load, then: width, height, device pixel ratio
      [[1366, 768, 1], [800, 600, 1]],     // a smaller window
      [[800, 600, 1], [600, 800, 2]],      // turned, and zoomed
      [[700, 900, 2], [1280, 720, 1.5]],   // larger, and another screen
    ];
    for (const [from, to] of cases) {
      const what = `${from.join('x')} then ${to.join('x')}`;
      const { page } = await openSettled(`?play=/golden/${file}&speed=8&ticks=${n}&trace=all`, { width: from[0], height: from[1], ratio: from[2] });
      const before = (await page.evaluate('window.vodevevizer.state()')).twipsPerPixel;
      await t.waitForTicks(page, 150);
      await page.resize(...to);
      await page.waitUntil('window.vodevevizer.state().closed', { what: `the end, ${what}`, timeoutMs: 120000 });
      const s = await page.evaluate('window.vodevevizer.state()');
      assert.strictEqual(s.ratio, to[2], `${what}: the density`);
      const placed = await page.evaluate(async () => {
        await new Promise(requestAnimationFrame);  // placed on the display frame after the last tick
        const r = document.getElementById('area').getBoundingClientRect(), c = document.getElementById('scene');
        const bar = document.getElementById('bar').getBoundingClientRect();
        return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, barBottom: bar.bottom, width: r.width, height: r.height,
          canvas: [c.width, c.height], canvasBox: [c.getBoundingClientRect().width, c.getBoundingClientRect().height], room: [document.documentElement.clientWidth, document.documentElement.clientHeight] };
      });
      assert.ok(placed.left >= 0 && placed.right <= placed.room[0] && placed.top >= placed.barBottom && placed.bottom <= placed.room[1],
        `${what}: the play area ${JSON.stringify(placed)} leaves the window`);
      // One canvas pixel to each device pixel, on whole device pixels; the
      // canvas as tall as the area and at least as wide.
      assert.deepStrictEqual(placed.canvas, placed.canvasBox.map((n) => Math.round(n * to[2])), `${what}: the canvas's pixels`);
      assert.ok(placed.canvas[0] >= Math.round(placed.width * to[2]) && placed.canvas[1] === Math.round(placed.height * to[2]),
        `${what}: the canvas ${placed.canvas} for the area ${placed.width}x${placed.height}`);
      assert.ok(Number.isInteger(Math.round(placed.left * to[2] * 1000) / 1000), `${what}: the area at x ${placed.left}`);
      // Drawn as the window draws the frame at the new density.
      const shown = await page.evaluate(canvasPixels);
      const window = t.windowFrame(path.join(t.golden, file), n, s.twipsPerPixel, to[2]);
      assert.strictEqual(canvasDiffers(shown, window), null, `${what}: the canvas at ${s.twipsPerPixel} twips a pixel (${before} at load)`);
      assertSameTrace(await page.evaluate('window.vodevevizer.traceText()'), want, `${what}: the trace against the replay tool's`);
      assert.deepStrictEqual(page.errors, [], `${what}: errors in the page`);
      await page.close();
    }
  });

  test('a loading sign from the first paint until the game can be played, on the stage colour the game then shows', async () => {
    const page = await Tab.open(t.browser, { width: 800, height: 700, isolated: true });
    // What the player sees on every frame the browser paints.
    await page.page.evaluateOnNewDocument(`
      window.seen = [];
      const look = () => {
        const stage = document.getElementById('stage'), loading = document.getElementById('loading');
        if (stage) {
          const sign = !!loading && !loading.hidden && getComputedStyle(loading).display !== 'none';
          const last = window.seen[window.seen.length - 1];
          const now = [getComputedStyle(stage).backgroundColor, sign];
          if (!last || last[0] !== now[0] || last[1] !== now[1]) window.seen.push(now);
        }
        if (!window.done) requestAnimationFrame(look);
      };
      requestAnimationFrame(look);`);
    // The game held back until the sign has been seen.
    const { held, release } = await page.holdRequests(/vodevevizer\.wasm/);
    await page.goto(t.base, { waitUntil: 'domcontentloaded' });
    await page.waitUntil('window.seen && window.seen.length > 0 && document.readyState !== "loading"', { what: 'the first paint' });
    await poll(() => held.length, { what: 'the game asked for', timeoutMs: 10000 }).catch(() => {});
    await sleep(200);
    await page.screenshot('/tmp/vodevevizer-loading.png');
    assert.strictEqual(await seen(page, 'loading'), 'Loading the game…', 'the loading sign');
    await release();
    await page.evaluate('window.vodevevizer.ready');
    await sleep(300);
    const seenAll = await page.evaluate('window.done = true, window.seen');
    const { stage } = await page.evaluate('({ stage: getComputedStyle(document.getElementById("stage")).backgroundColor })');
    // One colour from the first paint on, the sign shown and then gone.
    assert.deepStrictEqual(seenAll, [[stage, true], [stage, false]], 'what the player saw, paint by paint');
    assert.strictEqual(stage, 'rgb(0, 255, 255)', 'the title\'s stage colour');
    assert.deepStrictEqual(page.errors, []);
    await page.close();
  });

  test('in play the page changes only on display frames and is laid out only as the game widens; at rest it asks for nothing', async () => {
    const page = await Tab.open(t.browser, { width: 800, height: 900 });
    // Each canvas upload and each change to the document, with the display
    // frame it came in (the time every animation frame callback of that
    // frame is given), or null outside one; and how often the page asked
    // for a frame.
    await page.page.evaluateOnNewDocument(`
      window.puts = [];
      window.changes = [];
      window.framesAsked = 0;
      let frame = null;
      let areaWidth = '';
      const note = (list, at) => {
        for (const m of list) {
          const e = m.target.nodeType === 1 ? m.target : m.target.parentElement;
          const widened = e.id === 'area' && m.attributeName === 'style' && e.style.width !== areaWidth;
          if (widened) areaWidth = e.style.width;
          window.changes.push([at, widened ? 'widening' : e.id]);
        }
      };
      window.watch = () => {
        window.puts = [];
        window.changes = [];
        areaWidth = document.getElementById('area').style.width;
        window.watching = new MutationObserver((list) => note(list, null));
        window.watching.observe(document, { subtree: true, attributes: true, characterData: true, childList: true });
      };
      const ask = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = (fn) => {
        window.framesAsked++;
        return ask((at) => {
          frame = at;
          try {
            fn(at);
          } finally {
            frame = null;
            if (window.watching) note(window.watching.takeRecords(), at);
          }
        });
      };
      const put = CanvasRenderingContext2D.prototype.putImageData;
      CanvasRenderingContext2D.prototype.putImageData = function (...a) {
        if (this.canvas.id === 'scene') window.puts.push(frame);
        return put.apply(this, a);
      };`);
    const metrics = () => page.page.metrics();

    // At rest on the title: nothing asked of the browser at all.
    await page.goto(`${t.base}?trace=0`);
    await page.evaluate('window.vodevevizer.ready');
    await sleep(500);
    await page.evaluate('window.watch()');
    const asked = await page.evaluate('window.framesAsked'), rest0 = await metrics();
    await sleep(1500);
    const rest1 = await metrics();
    assert.deepStrictEqual([await page.evaluate('window.framesAsked') - asked, await page.evaluate('window.puts.length'),
      await page.evaluate('window.changes.length'), rest1.LayoutCount - rest0.LayoutCount, rest1.RecalcStyleCount - rest0.RecalcStyleCount],
    [0, 0, 0, 0, 0], 'frames asked, canvas uploads, changes to the page, layouts and style passes at rest');

    // The climb: the area widens several times a second, the stage colour
    // steps and the score and the recording's progress change all the while.
    await page.goto(`${t.base}?play=/golden/climb-and-kills.script&trace=0`);
    await page.evaluate('window.vodevevizer.ready');
    await sleep(500);
    await page.evaluate('window.watch()');
    const m0 = await metrics(), t0 = Date.now();
    await sleep(4000);
    const m1 = await metrics(), seconds = Math.ceil((Date.now() - t0) / 1000);
    const seen = await page.evaluate('({ puts: window.puts, changes: window.changes, playing: window.vodevevizer.state().playing })');
    const frames = (what) => new Set(seen.changes.filter(([, w]) => what(w)).map(([at]) => at));
    const widened = frames((w) => w === 'widening'), changed = frames(() => true);
    const told = [...frames((w) => ['score', 'replay-where'].includes(w))].filter((at) => !widened.has(at));
    const widenings = seen.changes.filter(([, w]) => w === 'widening').length;
    assert.ok(seen.playing && widenings >= 10, `the climb widens as it plays (${widenings} times)`);
    assert.ok(seen.puts.length > 0 && seen.puts.every((at) => at !== null), 'every canvas upload in a display frame');
    assert.deepStrictEqual(seen.changes.filter(([at]) => at === null), [], 'changes to the page outside display frames');
    // The texts a screen reader hears wait for a widening, or a second.
    assert.ok(told.length <= seconds, `texts told in ${told.length} frames of their own in ${seconds} s`);
    const layouts = m1.LayoutCount - m0.LayoutCount, styles = m1.RecalcStyleCount - m0.RecalcStyleCount;
    assert.ok(layouts <= widened.size + told.length, `${layouts} layouts for ${widened.size} widenings`);
    assert.ok(styles <= changed.size, `${styles} style passes in ${changed.size} frames that changed the page`);
    assert.deepStrictEqual(page.errors, []);
    await page.close();
  });

  test('the trace is kept as asked: the last lines, all of them or none, with the count and digest of all', async () => {
    const file = 'behind-the-title.script';
    const want = t.replay(path.join(t.golden, file));
    const lines = want.split('\n').length - 1;
    const played = `?play=/golden/${file}&speed=64&ticks=${lines - 1}`;
    const cases = [
      // what the address asks, what is kept: 'last', 'all' or 'none'
      [played, 'none'],
      [`${played}&trace=last`, 'last'],
      [`${played}&trace=1`, 'last'],
      [`${played}&trace=all`, 'all'],
      [`${played}&trace=0`, 'none'],
      ['?ticks=40', 'none'],
      ['?ticks=40&trace=last', 'last'],
      ['?ticks=40&trace=all', 'all'],
    ];
    for (const [query, kept] of cases) {
      const { page } = await openSettled(query);
      await page.waitUntil('window.vodevevizer.state().closed', { what: `the end of ${query}`, timeoutMs: 60000 });
      const got = await page.evaluate('({ digest: window.vodevevizer.traceDigest(), text: window.vodevevizer.traceText() })');
      // A live game's own: the replay tool's of its recording.
      let tool = want;
      if (!query.includes('play=')) {
        const rec = path.join(t.work, 'digest.rec');
        fs.writeFileSync(rec, await page.evaluate('window.vodevevizer.recording()'));
        tool = t.replay(rec);
      }
      const all = tool.split('\n').length - 1;
      if (kept === 'none') {
        assert.deepStrictEqual([got.digest.lines, got.text], [0, ''], `${query}: kept`);
      } else {
        assert.deepStrictEqual(got.digest, { lines: all, digest: fnv1a64(tool) }, `${query}: the count and digest`);
        if (kept === 'all') assertSameTrace(got.text, tool, `${query}: the trace kept`);
        else assert.ok(got.text.length > 0 && tool.endsWith(got.text), `${query}: not the last lines`);
        // A long game's trace is not kept whole unless asked.
        if (kept === 'last' && all > 1000) assert.ok(got.text.length < tool.length / 2, `${query}: ${got.text.length} bytes kept`);
      }
      if (query.includes('play=')) assert.strictEqual(all, lines);
      assert.deepStrictEqual(page.errors, [], `${query}: errors in the page`);
      await page.close();
    }
  });

  test('a module that fails stops the page with a word: no call into it again, nothing uncaught, state() says so, the recording can be saved', async () => {
    const page = await Tab.open(t.browser, { width: 800, height: 900 });
    // The module's exports, made to trap from a moment on as a broken
    // module would; how many calls reach them then is counted.
    await page.page.evaluateOnNewDocument(`
      window.broken = { on: false, calls: 0 };
      const wrap = (instance) => {
        const exports = {};
        for (const [name, value] of Object.entries(instance.exports)) {
          exports[name] = typeof value !== 'function' ? value : (...args) => {
            if (window.broken.on) {
              window.broken.calls++;
              throw new WebAssembly.RuntimeError('unreachable');
            }
            return value(...args);
          };
        }
        return { exports };
      };
      const streaming = WebAssembly.instantiateStreaming, plain = WebAssembly.instantiate;
      WebAssembly.instantiateStreaming = (...a) => streaming(...a).then((r) => ({ module: r.module, instance: wrap(r.instance) }));
      WebAssembly.instantiate = (...a) => plain(...a).then((r) => (r.instance ? { module: r.module, instance: wrap(r.instance) } : r));`);
    await page.goto(`${t.base}?trace=all`);
    await page.evaluate('window.vodevevizer.ready');
    await page.click('#start');
    await page.waitUntil('window.vodevevizer.recording().includes(" start")', { what: 'the click' });
    await sleep(200);
    await page.evaluate('window.broken.on = true');
    await page.waitUntil('window.vodevevizer.state().failed', { what: 'the page to see the failure' });
    const calls = await page.evaluate('window.broken.calls');
    await sleep(500);
    await page.press('ArrowLeft');
    await page.click('#game');
    assert.strictEqual(await page.evaluate('window.broken.calls'), calls, 'the module called after it failed');
    assert.strictEqual(calls, 1, 'calls into the failed module');
    const s = await page.evaluate('window.vodevevizer.state()');
    assert.deepStrictEqual([s.failed, s.loaded, s.playing], [true, false, false]);
    assert.match(await seen(page, 'message'), /^The game has stopped: the game's module failed \(unreachable\)\. Save the recording · Load the page again$/);
    // The recording as last copied: it replays.
    const recording = await page.evaluate('window.vodevevizer.recording()');
    assert.match(recording, / start\n# ended after \d+ ticks\n$/);
    const file = path.join(t.work, 'failed.rec');
    fs.writeFileSync(file, recording);
    assert.ok(t.replay(file).length > 0);
    assert.deepStrictEqual(page.errors, [], 'errors in the page');
    await page.close();
  });
};
