// SPDX-License-Identifier: MIT
// The page in a hand, required from mobile_test.js with its tab and its
// fingers: every control a finger can reach is 44x44 CSS px at least,
// overlaps none other and keeps clear of the screen's own strips (a notch,
// a status strip, a home indicator, emulated) at every size and in every
// state; a paused game says so, seen and heard; a recording that cannot be
// had leaves a game to play.
'use strict';

const assert = require('node:assert');
const path = require('node:path');
const { sleep } = require('./support');

// Upright: a status strip and a home indicator; turned: a notch each side
// and the indicator.
const VIEWPORTS = [[320, 568, 2], [390, 844, 3], [844, 390, 3], [568, 320, 2], [768, 1024, 2], [1024, 768, 2]];
const insetsFor = (w, h) => (w < h ? { top: 47, right: 0, bottom: 34, left: 0 } : { top: 0, right: 47, bottom: 21, left: 47 });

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
  return {
    width: innerWidth, height: innerHeight, controls: out, boxes,
    safe: { left: parseFloat(p.paddingLeft), top: parseFloat(p.paddingTop), right: innerWidth - parseFloat(p.paddingRight), bottom: innerHeight - parseFloat(p.paddingBottom) },
    area: { left: area.left, top: area.top, right: area.right, bottom: area.bottom, hidden: document.getElementById('area').hidden },
  };
}

function assertReachable(l, what) {
  const { safe } = l, e = 0.01;
  const inSafe = (r) => r.left >= safe.left - e && r.top >= safe.top - e && r.right <= safe.right + e && r.bottom <= safe.bottom + e;
  if (!l.area.hidden) assert.ok(inSafe(l.area), `${what}: the play area ${JSON.stringify(l.area)} is outside ${JSON.stringify(safe)}`);
  for (const c of l.controls) {
    if (c.name === 'replay-progress') continue;  // shown, not touched
    assert.ok(c.right - c.left >= 44 - e && c.bottom - c.top >= 44 - e,
      `${what}: ${c.name} is ${Math.round(c.right - c.left)}x${Math.round(c.bottom - c.top)}, under 44x44`);
    assert.ok(inSafe(c), `${what}: ${c.name} ${JSON.stringify(c)} is outside the safe area ${JSON.stringify(safe)}`);
  }
  for (const b of l.boxes)
    assert.ok(b.left >= 0 && b.top >= 0 && b.right <= l.width + e && b.bottom <= l.height + e, `${what}: the ${b.name} box ${JSON.stringify(b)} is off the screen`);
  const touchable = l.controls.filter((c) => c.name !== 'replay-progress');
  for (const [i, a] of touchable.entries()) {
    for (const b of touchable.slice(i + 1)) {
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
        assertReachable(await page.evaluate(reachable), what);
        if (state === 'replay' && width < 600) {
          const row = await page.evaluate('document.getElementById("replay").getBoundingClientRect().height');
          assert.ok(row < 50, `${what}: the replay's controls take ${row} px, more than a row`);
        }
        if (width < 600 || height < 600) await page.screenshot(path.join(shots, `hand-${state.replace(/ /g, '-')}-${width}x${height}.png`));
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
};
