// SPDX-License-Identifier: MIT
// The page in a hand, required from mobile_test.js with its tab and its
// fingers: every control a finger can reach is 44x44 CSS px at least,
// overlaps none other and keeps clear of the screen's own strips (a notch,
// a status strip, a home indicator, emulated) at every size and in every
// state; turned, the bar stands beside the play area, which takes the
// screen's height, and a turn refits in the frame it is seen; a paused game
// says so, seen and heard; the first Start on a touch screen says how to
// play by touch; a recording that cannot be had leaves a game to play.
'use strict';

const assert = require('node:assert');
const path = require('node:path');
const { sleep } = require('./support');

// Upright: a status strip and a home indicator; turned: a notch each side
// and the indicator.
const VIEWPORTS = [[320, 568, 2], [390, 844, 3], [844, 390, 3], [568, 320, 2], [768, 1024, 2], [1024, 768, 2]];
const insetsFor = (w, h) => (w < h ? { top: 47, right: 0, bottom: 34, left: 0 } : { top: 0, right: 47, bottom: 21, left: 47 });
// The play area in play, turned, at least as large as with the bar above
// it, whatever the screen's strips take.
const LEAST_AREA = { '844x390': [161, 344], '568x320': [131, 279] };

// Everything a finger can reach now (what a touch at its middle hits), each
// with its hit area, and the screen's safe rectangle.
function reachable() {
  const out = [];
  const seen = (e) => {
    const s = getComputedStyle(e);
    if (s.display === 'none' || s.visibility === 'hidden' || e.closest('[hidden]')) return null;
    let r = e.getBoundingClientRect();
    if (r.width === 0 || r.height === 0) return null;
    r = { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    if (e.id === 'start') {  // its margin, drawn nowhere, as far as the play area lets it
      const b = getComputedStyle(e, '::before'), a = document.getElementById('area').getBoundingClientRect();
      r = {
        left: Math.max(a.left, r.left + parseFloat(b.left)), top: Math.max(a.top, r.top + parseFloat(b.top)),
        right: Math.min(a.right, r.right - parseFloat(b.right)), bottom: Math.min(a.bottom, r.bottom - parseFloat(b.bottom)),
      };
    }
    const x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    const hit = document.elementFromPoint(Math.min(innerWidth - 1, x), Math.min(innerHeight - 1, y));
    return hit && (hit === e || e.contains(hit)) ? r : null;
  };
  for (const e of document.querySelectorAll('button, a[href], progress, input:not([type=file])')) {
    const r = seen(e);
    if (r) out.push({ name: e.id || e.dataset.control || e.dataset.speed || e.textContent.trim(), ...r });
  }
  const p = getComputedStyle(document.getElementById('insets'));
  const area = document.getElementById('area').getBoundingClientRect();
  // The boxes the page says things in, within the screen.
  const boxes = ['message', 'notice', 'warnings', 'paused'].map((id) => [id, document.getElementById(id)])
    .filter(([, e]) => e.checkVisibility()).map(([id, e]) => {
      const r = e.getBoundingClientRect();
      return { name: id, left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    });
  const bar = document.getElementById('bar').getBoundingClientRect();
  return {
    width: innerWidth, height: innerHeight, controls: out, boxes,
    bar: { left: bar.left, top: bar.top, right: bar.right, bottom: bar.bottom },
    safe: { left: parseFloat(p.paddingLeft), top: parseFloat(p.paddingTop), right: innerWidth - parseFloat(p.paddingRight), bottom: innerHeight - parseFloat(p.paddingBottom) },
    area: { left: area.left, top: area.top, right: area.right, bottom: area.bottom, hidden: document.getElementById('area').hidden },
  };
}

function assertReachable(l, what) {
  const { safe } = l, e = 0.01;
  const inSafe = (r) => r.left >= safe.left - e && r.top >= safe.top - e && r.right <= safe.right + e && r.bottom <= safe.bottom + e;
  if (!l.area.hidden) assert.ok(inSafe(l.area), `${what}: the play area ${JSON.stringify(l.area)} is outside ${JSON.stringify(safe)}`);
  for (const c of l.controls) {
    assert.ok(c.right - c.left >= 44 - e && c.bottom - c.top >= 44 - e,
      `${what}: ${c.name} is ${Math.round(c.right - c.left)}x${Math.round(c.bottom - c.top)}, under 44x44`);
    assert.ok(inSafe(c), `${what}: ${c.name} ${JSON.stringify(c)} is outside the safe area ${JSON.stringify(safe)}`);
  }
  for (const b of l.boxes)
    assert.ok(b.left >= 0 && b.top >= 0 && b.right <= l.width + e && b.bottom <= l.height + e, `${what}: the ${b.name} box ${JSON.stringify(b)} is off the screen`);
  for (const [i, a] of l.controls.entries()) {
    for (const b of l.controls.slice(i + 1)) {
      const over = Math.min(a.right, b.right) - Math.max(a.left, b.left) > 0.5 && Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 0.5;
      assert.ok(!over, `${what}: ${a.name} and ${b.name} overlap`);
    }
  }
}

module.exports = ({ test, browser, base, shots, Tab, tap, startGame, scriptedPad }) => {
  const open = async (query, [width, height, ratio] = VIEWPORTS[1], setup = '') => {
    const page = await Tab.open(browser(), { width, height, ratio, mobile: true });
    if (setup) await page.page.evaluateOnNewDocument(setup);
    await page.goto(`${base()}${query}`);
    await page.evaluate('window.vodevevizer.ready').catch(() => {});
    return page;
  };
  const failed = (page) => page.waitUntil('/cannot be played/.test(document.getElementById("message").textContent) && !document.getElementById("area").hidden',
    { what: 'the refusal, and a game behind it' });

  // Each state set up once, then seen at every size, turned as a phone
  // turns, with the strips of that way up.
  const STATES = [
    ['title', '', async () => {}],
    ['play', '', async (page) => startGame(page, () => tap(page, '#start'))],
    ['menu open', '', async (page) => tap(page, '#game')],
    ['notice up', '?play=/desktop/ring-notice.rec&speed=64',
      async (page) => page.waitUntil('window.vodevevizer.state().notice', { what: 'the notice box', timeoutMs: 120000 })],
    ['replay', '?play=/desktop/four-games.rec', async () => {}],
    ['after Exit', '', async (page) => {
      await tap(page, '#game');
      await tap(page, '#exit');
      await page.waitUntil('window.vodevevizer.state().closed', { what: 'Exit' });
    }],
    ['a failed link', '?play=/no-such.rec', failed],
  ];
  test('every control a finger can reach is 44x44 at least, overlaps none other and keeps clear of the screen\'s strips, at every size and in every state', async () => {
    for (const [state, query, make] of STATES) {
      const page = await open(query);
      await make(page);
      for (const [width, height, ratio] of VIEWPORTS) {
        const what = `${state}, ${width}x${height}`;
        await page.evaluate((i) => {
          for (const [side, v] of Object.entries(i)) document.documentElement.style.setProperty(`--inset-${side}`, `${v}px`);
        }, insetsFor(width, height));
        await page.resize(width, height, ratio, { mobile: true });
        await page.waitUntil(`innerWidth === ${width}`, { what: `${what}: the turn` });
        // Refitted once the pictures of the new density have come.
        await page.waitUntil(`(() => { const a = document.getElementById('area').getBoundingClientRect(); return a.bottom <= innerHeight && a.right <= innerWidth; })()`,
          { what: `${what}: the refit` }).catch(() => {});
        await sleep(300);
        const l = await page.evaluate(reachable);
        assertReachable(l, what);
        if (state === 'replay' && width < 600 && width < height) {
          const row = await page.evaluate('document.getElementById("replay").getBoundingClientRect().height');
          assert.ok(row < 50, `${what}: the replay's controls take ${row} px, more than a row`);
        }
        if (width > height) {
          // Beside the play area, which has the screen's height to itself.
          assert.ok(l.bar.bottom - l.bar.top > l.bar.right - l.bar.left && (l.area.hidden || l.area.left >= l.bar.right - 0.01),
            `${what}: the bar ${JSON.stringify(l.bar)} is not beside the play area ${JSON.stringify(l.area)}`);
          const least = LEAST_AREA[`${width}x${height}`];
          if (least && state === 'play') {
            const size = [l.area.right - l.area.left, l.area.bottom - l.area.top];
            assert.ok(size[0] >= least[0] && size[1] >= least[1], `${what}: the play area is ${size.map(Math.round).join('x')}, under ${least.join('x')}`);
          }
        }
        await page.screenshot(path.join(shots, `hand-${state.replace(/ /g, '-')}-${width}x${height}.png`));
      }
      if (state === 'after Exit')
        assert.strictEqual(await page.evaluate('getComputedStyle(document.querySelector(".touch-left")).visibility'), 'hidden', 'the controls after Exit');
      assert.deepStrictEqual(page.errors, [], `${state}: errors in the page`);
      await page.close();
    }
  });

  test('a paused game says so and how to go on, seen over the play area and heard, by the pause control, Space, a pad\'s Start and a hidden tab alike', async () => {
    const page = await open('', VIEWPORTS[1], scriptedPad);
    await startGame(page, () => tap(page, '#start'));
    await page.evaluate('window.plug(true)');
    const sign = () => page.evaluate(() => {
      const s = document.getElementById('paused'), p = document.querySelector('.touch-pause');
      const r = s.getBoundingClientRect(), a = document.getElementById('area').getBoundingClientRect();
      return { shown: !s.hidden && r.width > 0, text: s.textContent, live: s.getAttribute('role') === 'status' && s.closest('[aria-hidden=true]') === null,
        over: r.left >= a.left && r.right <= a.right && r.top >= a.top && r.bottom <= a.bottom, label: p.getAttribute('aria-label') };
    });
    const ways = [
      ['the pause control', () => tap(page, '.touch-pause')],
      ['Space', async () => {
        await page.evaluate(() => document.getElementById('area').focus());
        await page.page.keyboard.press('Space');
      }],
      ['a pad\'s Start', async () => {
        await page.evaluate('window.setPad([9], 0)');
        await sleep(60);
        await page.evaluate('window.setPad([], 0)');
      }],
      ['a hidden tab', () => page.evaluate(() => {
        Object.defineProperty(document, 'hidden', { value: true, configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
        delete document.hidden;
      })],
    ];
    for (const [how, pause] of ways) {
      await pause();
      await page.waitUntil('window.vodevevizer.state().paused', { what: `${how}: paused` });
      await sleep(100);
      const s = await sign();
      assert.ok(s.shown && s.live && s.over, `${how}: the sign ${JSON.stringify(s)}`);
      assert.match(s.text, /^Paused/, how);
      assert.match(s.text, /\bplay on\b/, `${how}: how to go on`);
      assert.strictEqual(s.label, 'Play on', `${how}: the pause control`);
      await tap(page, '.touch-pause');
      await page.waitUntil('!window.vodevevizer.state().paused', { what: `${how}: on again` });
      await sleep(100);
      const on = await sign();
      assert.ok(!on.shown && on.label === 'Pause', `${how}: the sign after ${JSON.stringify(on)}`);
    }
    assert.deepStrictEqual(page.errors, []);
    await page.close();

    // A recording held still goes on; its "Play on" is the hand-over, and
    // no other control says so.
    const replay = await open('?play=/desktop/four-games.rec');
    await replay.waitUntil('window.vodevevizer.ticks() > 0', { what: 'the recording playing' });
    await tap(replay, '.touch-pause');
    await replay.waitUntil('window.vodevevizer.state().replayPaused', { what: 'the recording held still' });
    await sleep(100);
    const held = await replay.evaluate(() => ({
      text: document.getElementById('paused').textContent,
      label: document.querySelector('.touch-pause').getAttribute('aria-label'),
      named: [...document.querySelectorAll('button:not([hidden])')].filter((b) => b.id !== 'take-over' &&
        (b.getAttribute('aria-label') || b.textContent).trim() === 'Play on').map((b) => b.className || b.id),
    }));
    assert.match(held.text, /^Paused\nTap \u25B6 to go on$/, 'a recording held still: the sign');
    assert.deepStrictEqual([held.label, held.named], ['Go on', []], 'a recording held still: the controls');
    assert.deepStrictEqual(replay.errors, []);
    await replay.close();
  });

  test('a recording that cannot be had leaves the title and a game to play, the controls placed', async () => {
    for (const query of ['?play=/no-such.rec', '#rec=AAAA_not-a-game']) {
      const page = await open(query, VIEWPORTS[0]);
      await failed(page);
      const placed = await page.evaluate(() => [...document.querySelectorAll('.touch-control:not([hidden])')].map((e) => e.getBoundingClientRect())
        .every((r) => r.width >= 44 && r.top >= document.getElementById('bar').getBoundingClientRect().bottom));
      assert.ok(placed, `${query}: the touch controls are not placed`);
      await startGame(page, () => tap(page, '#start'));
      await tap(page, '.touch-fire');
      assert.deepStrictEqual(page.errors, [], query);
      await page.close();
    }
  });

  // The first frame after a turn, as the page leaves it: the play area and
  // the canvas measured on the display frame in which the turn is seen,
  // after the page's own work for that frame.
  const turnSeen = () => new Promise((resolve) => {
    addEventListener('resize', () => requestAnimationFrame(() => {
      const a = document.getElementById('area').getBoundingClientRect(), c = document.getElementById('scene');
      resolve({
        width: innerWidth, height: innerHeight, scrolled: [scrollX, scrollY], scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
        area: { left: a.left, top: a.top, right: a.right, bottom: a.bottom },
        canvas: [c.width, c.height], shown: [c.getBoundingClientRect().width, c.getBoundingClientRect().height].map((n) => Math.round(n * devicePixelRatio)),
        twips: window.vodevevizer.state().twipsPerPixel,
      });
    }), { once: true });
  });
  // The phone turned to `width` x `height`: the first frame is fitted,
  // unscrolled and at the density the page keeps.
  async function turnsAt(page, width, height, ratio) {
    const what = `turned to ${width}x${height}`;
    await page.evaluate('window.vodevevizer.prepared()');
    const seen = page.evaluate(turnSeen);
    await page.resize(width, height, ratio, { mobile: true });
    const first = await seen;
    assert.deepStrictEqual([first.width, first.height], [width, height], what);
    const a = first.area;
    assert.ok(a.left >= 0 && a.top >= 0 && a.right <= width + 0.01 && a.bottom <= height + 0.01, `${what}: the play area ${JSON.stringify(a)} is cut off in the first frame`);
    assert.deepStrictEqual(first.scrolled, [0, 0], `${what}: scrolled`);
    assert.ok(first.scroll[0] <= width && first.scroll[1] <= height, `${what}: the page scrolls (${first.scroll})`);
    assert.strictEqual(first.canvas[1], Math.round((a.bottom - a.top) * ratio), `${what}: the canvas keeps its old height`);
    assert.deepStrictEqual(first.shown, first.canvas, `${what}: the canvas is scaled`);
    // Not a stopgap: the view it settles at (the game may widen meanwhile).
    await sleep(500);
    const later = await page.evaluate(() => ({ twips: window.vodevevizer.state().twipsPerPixel, area: document.getElementById('area').getBoundingClientRect().toJSON() }));
    assert.strictEqual(first.twips, later.twips, `${what}: the density after the first frame`);
    assert.deepStrictEqual([a.top, a.bottom], [later.area.top, later.area.bottom], `${what}: the play area moved after the first frame`);
    assert.ok(await page.evaluate('window.vodevevizer.state().inPlay'), `${what}: the game`);
  }
  test('a turn refits the game in the frame it is seen: the play area in sight, the canvas at its new size, the page unscrolled', async () => {
    for (const [upright, ratio] of [[VIEWPORTS[1], 3], [VIEWPORTS[0], 2], [VIEWPORTS[4], 2]]) {
      const page = await open('', upright);
      await startGame(page, () => tap(page, '#start'));
      const [w, h] = upright;
      for (const [width, height] of [[h, w], [w, h], [h, w]]) await turnsAt(page, width, height, ratio);
      assert.deepStrictEqual(page.errors, []);
      await page.close();
    }
  });

  test('the first Start on a touch screen says how to play by touch, in the controls\' own signs, readable beside or over the how-to-play sheet at every size, until the game starts; a desktop keeps the sheet alone', async () => {
    for (const [width, height, ratio] of VIEWPORTS) {
      const what = `${width}x${height}`;
      const page = await open('', [width, height, ratio]);
      assert.ok(await page.evaluate('document.getElementById("howto").hidden'), `${what}: before Start`);
      await tap(page, '#start');
      await page.waitUntil('!document.getElementById("howto").hidden', { what: `${what}: how to play by touch` });
      await sleep(200);
      const h = await page.evaluate(() => {
        const e = document.getElementById('howto'), r = e.getBoundingClientRect(), a = document.getElementById('area').getBoundingClientRect();
        const controls = [...document.querySelectorAll('.touch-control:not([hidden])')];
        const meets = (b) => Math.min(r.right, b.right) - Math.max(r.left, b.left) > 0 && Math.min(r.bottom, b.bottom) - Math.max(r.top, b.top) > 0;
        return {
          text: e.textContent, signs: controls.map((c) => c.firstChild.textContent), px: parseFloat(getComputedStyle(e).fontSize),
          fits: e.scrollHeight <= e.clientHeight && e.scrollWidth <= e.clientWidth && r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight,
          over: r.left >= a.left && r.right <= a.right && r.top >= a.top && r.bottom <= a.bottom, beside: !meets(a),
          covers: controls.filter((c) => meets(c.getBoundingClientRect())).map((c) => c.dataset.control),
          bar: meets(document.getElementById('bar').getBoundingClientRect()), heard: e.getAttribute('role') === 'status',
        };
      });
      assert.ok(h.px >= 12, `${what}: its text is ${h.px} px`);
      assert.ok(h.fits, `${what}: cut off`);
      assert.ok((h.over || h.beside) && !h.bar, `${what}: neither over the sheet nor beside it`);
      assert.deepStrictEqual(h.covers, [], `${what}: over the controls`);
      assert.ok(h.heard, `${what}: not heard`);
      for (const sign of h.signs) assert.ok(h.text.includes(sign), `${what}: ${JSON.stringify(h.text)} lacks ${sign}`);
      assert.match(h.text, /\bStart\b/, what);
      assert.ok(!(await page.evaluate('window.vodevevizer.state().inPlay')), `${what}: the sheet`);
      await page.screenshot(path.join(shots, `howto-touch-${width}x${height}.png`));
      assertReachable(await page.evaluate(reachable), `${what}, how to play`);
      await tap(page, '#start');
      await page.waitUntil('!window.vodevevizer.state().startShown', { what: `${what}: the game` });
      assert.ok(await page.evaluate('document.getElementById("howto").hidden'), `${what}: gone with the sheet`);
      assert.deepStrictEqual(page.errors, [], what);
      await page.close();
    }
    const desk = await Tab.open(browser(), { width: 1000, height: 900, ratio: 1 });
    await desk.goto(base());
    await desk.evaluate('window.vodevevizer.ready');
    await desk.page.click('#start');
    await desk.waitUntil('window.vodevevizer.recording().includes(" start")', { what: 'the desktop\'s Start' });
    await sleep(200);
    assert.ok(await desk.evaluate('document.getElementById("howto").hidden'), 'the desktop says how to play by touch');
    await desk.close();
  });
};
