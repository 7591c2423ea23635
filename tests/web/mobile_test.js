// SPDX-License-Identifier: MIT
// The browser page on phones, tablets and game pads, in headless Chromium
// with a phone's screen and touch emulated:
//   - the touch controls steer, fire, pause and start, several fingers at
//     once; the tilt of the device steers by the game's own rule, asked for
//     leave where the browser wants it; a game pad steers, fires, starts and
//     pauses, connected mid-game, and is never looked for without one;
//   - a game played by touch, by tilt and by pad replays in the replay tool
//     to the page's own trace;
//   - a shared link plays the game it was made from;
//   - (phone_test.js) every control within a finger's reach, a pause
//     that shows, the screen's strips kept clear, no dead page;
//   - the page fits a phone's and a tablet's screen, upright and turned,
//     the whole play area in sight with no scrolling, also once the game
//     has widened it and after a turn mid-game; a desktop makes room for
//     the controls from its first touch; a phone's full-screen switch.
// Screenshots go to $VZ_SHOTS (default /tmp/vz-mobile-shots).
//
//   node tests/web/mobile_test.js SITE REPLAY_TOOL
'use strict';

const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test, before, after } = require('node:test');

const support = require('./support');
const { Tab, sleep, assertSameTrace } = support;

const [site, replayTool] = process.argv.slice(2).map((p) => path.resolve(p));
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vz-mobile-test-'));
const shots = process.env.VZ_SHOTS || '/tmp/vz-mobile-shots';

let server, base, browser;

before(async () => {
  for (const f of [site, replayTool])
    assert.ok(f && fs.existsSync(f), `usage: mobile_test.js SITE REPLAY_TOOL (missing ${f})`);
  fs.mkdirSync(shots, { recursive: true });
  server = await support.serve(site, { extra: support.testFolders });
  base = server.base;
  browser = await support.launchChromium();
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.stop();
  fs.rmSync(work, { recursive: true, force: true });
});

// A phone's screen: `width` x `height` CSS pixels at `ratio`, touch, and
// upright or turned. `setup` runs in the page before its scripts.
async function openPhone(query, { width = 390, height = 844, ratio = 3, setup = '' } = {}) {
  const page = await Tab.open(browser, { width, height, ratio, mobile: true });
  if (setup) await page.page.evaluateOnNewDocument(setup);
  await page.goto(`${base}${query}`);
  await page.evaluate('window.vodevevizer.ready');
  return page;
}

const turn = (page, width, height, ratio) => page.resize(width, height, ratio, { mobile: true });

// The middle of what `selector` finds, in CSS pixels.
async function middle(page, selector) {
  const box = await page.evaluate((s) => {
    const e = document.querySelector(s);
    if (!e || e.hidden) return null;
    const r = e.getBoundingClientRect();
    return r.width > 0 ? { x: r.left + r.width / 2, y: r.top + r.height / 2 } : null;
  }, selector);
  assert.ok(box, `nothing to touch at ${selector}`);
  return box;
}

// Fingers on the screen, each {x, y, id}: put down (with those already
// down), moved (every finger down), lifted (those lifted). Puppeteer's
// touchscreen has no fingers of given ids, so the tab's DevTools session.
const touch = (type) => async (page, points) => (await page.cdp()).send('Input.dispatchTouchEvent', {
  type, touchPoints: points.map((p) => ({ ...p, radiusX: 4, radiusY: 4 })),
});
const touchDown = touch('touchStart'), move = touch('touchMove'), lift = touch('touchEnd');
async function tap(page, selector) {
  const at = await middle(page, selector);
  await touchDown(page, [{ ...at, id: 1 }]);
  await lift(page, [{ ...at, id: 1 }]);
}

// The last trace line's state, as the game holds it now.
async function lastState(page) {
  const t = await page.evaluate('window.vodevevizer.trace().slice(-1)[0]');
  return JSON.parse(t).state;
}
const until = (page, field, value) => page.waitUntil(
  `(() => { const t = window.vodevevizer.trace(); return JSON.parse(t[t.length - 1]).state.${field} === ${value}; })()`,
  { what: `${field} ${value}`, timeoutMs: 10000 });
async function untilAll(page, want) {
  for (const [field, value] of Object.entries(want)) await until(page, field, value);
}

// Starts a game: the how-to-play sheet, then the game.
async function startGame(page, press) {
  await press();
  await page.waitUntil('window.vodevevizer.recording().includes(" start")', { what: 'the first Start' });
  await sleep(100);
  await press();
  await page.waitUntil('!window.vodevevizer.state().startShown', { what: 'the game to start' });
}

// Ends the page's game by Exit, tapped in the menu, and checks that its
// recording replays in the replay tool to the page's own trace.
async function assertReplays(page, what, wantInRecording) {
  await tap(page, '#game');
  await tap(page, '#exit');
  await page.waitUntil('window.vodevevizer.state().closed', { what: 'Exit' });
  const recording = await page.evaluate('window.vodevevizer.recording()');
  for (const want of wantInRecording) assert.match(recording, want, `${what}: the recording lacks ${want}`);
  const file = path.join(work, 'hands.rec');
  fs.writeFileSync(file, recording);
  assertSameTrace(await page.evaluate('window.vodevevizer.traceText()'), support.replay(replayTool, file),
    `${what}: the recording replayed, against the page's game`);
  assert.deepStrictEqual(page.errors, [], `${what}: errors in the page`);
  return recording;
}

test('the touch controls start, steer, fire and pause, two fingers at once; the game replays to the page\'s trace', async () => {
  const page = await openPhone('?trace=all');
  assert.strictEqual(await page.evaluate('document.getElementById("touch").hidden'), false, 'the controls show on a phone');
  await startGame(page, () => tap(page, '#start'));

  // Each control on its own: held, then let go.
  for (const [control, field] of [['left', 'LeftHeld'], ['right', 'RightHeld'], ['fire', 'FireHeld']]) {
    const at = await middle(page, `.touch-${control}`);
    await touchDown(page, [{ ...at, id: 1 }]);
    await until(page, field, 1);
    await lift(page, [{ ...at, id: 1 }]);
    await until(page, field, 0);
  }

  // Steering with one finger and firing with another; the steering finger
  // slides onto the other arrow; the fingers lifted one by one.
  const left = await middle(page, '.touch-left'), right = await middle(page, '.touch-right');
  const fire = await middle(page, '.touch-fire');
  await touchDown(page, [{ ...left, id: 1 }]);
  await touchDown(page, [{ ...left, id: 1 }, { ...fire, id: 2 }]);
  await untilAll(page, { LeftHeld: 1, FireHeld: 1 });
  await move(page, [{ ...right, id: 1 }, { ...fire, id: 2 }]);
  await untilAll(page, { LeftHeld: 0, RightHeld: 1, FireHeld: 1 });
  await lift(page, [{ ...right, id: 1 }]);
  await untilAll(page, { RightHeld: 0, FireHeld: 1 });
  await lift(page, [{ ...fire, id: 2 }]);
  await until(page, 'FireHeld', 0);

  // Pause, and on again.
  await tap(page, '.touch-pause');
  await until(page, 'GameMode', 1);
  await tap(page, '.touch-pause');
  await until(page, 'GameMode', 0);
  await assertReplays(page, 'a game by touch', [/ down 37\n/, / down 39\n/, / down 38\n/, / down 32\n/]);
  await page.close();
});

// A tilt as the browser tells it: beta and gamma in degrees.
const tilt = (page, beta, gamma) => page.evaluate(([b, g]) => {
  window.dispatchEvent(new DeviceOrientationEvent('deviceorientation', { alpha: 0, beta: b, gamma: g }));
}, [beta, gamma]);

test('tilting the device steers by the game\'s rule, upright and turned, asked for leave where the browser wants it; the game replays', async () => {
  // The browser's answer to the request for the sensor, where it asks.
  const asking = (answer) => `DeviceOrientationEvent.requestPermission = () => {
    window.asked = (window.asked || 0) + 1; return Promise.resolve('${answer}'); };`;
  const cases = [
    // screen, the sensor's leave, the tilts (as beta, gamma) that press
    // right, hold it (between the game's thresholds), let go, press left
    { screen: [390, 844], setup: '', tilts: [[20, 12], [20, 7], [20, 3], [20, -14]] },
    { screen: [390, 844], setup: asking('granted'), asks: true, tilts: [[45, 15], [45, 9], [45, 2], [45, -16]] },
    { screen: [844, 390], setup: '', tilts: [[12, 40], [7, 40], [3, 40], [-14, 40]] },
  ];
  for (const c of cases) {
    const what = `${c.screen.join('x')}${c.asks ? ', asked' : ''}`;
    const page = await openPhone('?trace=all', { width: c.screen[0], height: c.screen[1], setup: c.setup });
    await startGame(page, () => tap(page, '#start'));
    await tap(page, '.touch-tilt');
    await page.waitUntil('document.querySelector(".touch-tilt").getAttribute("aria-pressed") === "true"', { what: `${what}: tilt on` });
    if (c.asks) assert.strictEqual(await page.evaluate('window.asked'), 1, `${what}: leave asked once`);
    const [press, hold, letGo, other] = c.tilts;
    await tilt(page, ...press);
    await until(page, 'RightHeld', 1);
    await tilt(page, ...hold);
    await sleep(100);
    assert.strictEqual((await lastState(page)).RightHeld, 1, `${what}: a tilt between the thresholds lets go`);
    await tilt(page, ...letGo);
    await until(page, 'RightHeld', 0);
    await tilt(page, ...other);
    await until(page, 'LeftHeld', 1);
    // Turned off, the tilt lets go and steers no more; the arrows still do.
    await tap(page, '.touch-tilt');
    await until(page, 'LeftHeld', 0);
    await tilt(page, ...press);
    await sleep(100);
    assert.strictEqual((await lastState(page)).RightHeld, 0, `${what}: the tilt steers once off`);
    await assertReplays(page, `a game by tilt, ${what}`, [/ down 39\n/, / up 39\n/, / down 37\n/]);
    await page.close();
  }

  // Refused: the player is told, and the tilt steers nothing.
  const page = await openPhone('?trace=all', { setup: asking('denied') });
  await startGame(page, () => tap(page, '#start'));
  await tap(page, '.touch-tilt');
  await page.waitUntil('window.asked === 1', { what: 'the leave asked' });
  await page.waitUntil('!document.getElementById("message").hidden', { what: 'the refusal said' });
  assert.strictEqual(await page.evaluate('document.querySelector(".touch-tilt").getAttribute("aria-pressed")'), 'false');
  await tilt(page, 0, 30);
  await sleep(150);
  assert.strictEqual((await lastState(page)).RightHeld, 0, 'a refused tilt steers');
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

// A game pad the test holds: window.pad is its state, null when unplugged;
// window.padLooks counts how often the page looked for pads.
const scriptedPad = `
  window.padLooks = 0;
  window.pad = null;
  const button = (pressed) => ({ pressed, touched: pressed, value: pressed ? 1 : 0 });
  window.setPad = (buttons, x) => {
    window.pad = { index: 0, id: 'scripted', connected: true, mapping: 'standard', timestamp: performance.now(),
      axes: [x, 0, 0, 0], buttons: Array.from({ length: 17 }, (_, i) => button(buttons.includes(i))) };
  };
  navigator.getGamepads = () => { window.padLooks++; return [window.pad, null, null, null]; };
  window.plug = (on) => {
    if (on) window.setPad([], 0); else window.pad = null;
    const e = new Event(on ? 'gamepadconnected' : 'gamepaddisconnected');
    e.gamepad = window.pad;
    window.dispatchEvent(e);
  };`;

test('a game pad starts, steers by d-pad and stick, fires and pauses, connected mid-game; no pad is looked for without one; the game replays', async () => {
  const page = await openPhone('?trace=all', { setup: scriptedPad });
  await sleep(500);
  const looks = await page.evaluate('window.padLooks');
  await sleep(500);
  assert.strictEqual(await page.evaluate('window.padLooks'), looks, 'the page looks for pads with none connected');

  // Start on the pad clicks Start, twice: the how-to-play sheet, the game.
  await page.evaluate('window.plug(true)');
  const press = async (buttons, x = 0) => {
    await page.evaluate(([b, v]) => window.setPad(b, v), [buttons, x]);
    await sleep(60);
  };
  await startGame(page, async () => {
    await press([9]);
    await press([]);
  });

  const steps = [
    // buttons held, the stick's x: the state the game is in then
    [[14], 0, { LeftHeld: 1 }],
    [[], 0, { LeftHeld: 0 }],
    [[15, 0], 0, { RightHeld: 1, FireHeld: 1 }],
    [[], 0, { RightHeld: 0, FireHeld: 0 }],
    [[], 0.7, { RightHeld: 1 }],
    [[], 0.4, { RightHeld: 1 }],  // between the game's thresholds: held
    [[], 0.1, { RightHeld: 0 }],
    [[], -0.8, { LeftHeld: 1 }],
    [[], 0, { LeftHeld: 0 }],
    [[9], 0, { GameMode: 1 }],  // Start in a game pauses
    [[], 0, { GameMode: 1 }],
    [[9], 0, { GameMode: 0 }],
    [[], 0, { GameMode: 0 }],
  ];
  for (const [buttons, x, want] of steps) {
    await press(buttons, x);
    await untilAll(page, want);
  }

  // Unplugged while held: let go; and then no more looking.
  await press([14, 0], 0);
  await untilAll(page, { LeftHeld: 1, FireHeld: 1 });
  await page.evaluate('window.plug(false)');
  await untilAll(page, { LeftHeld: 0, FireHeld: 0 });
  await sleep(100);
  const after = await page.evaluate('window.padLooks');
  await sleep(300);
  assert.strictEqual(await page.evaluate('window.padLooks'), after, 'the page looks for pads after the last is gone');
  await assertReplays(page, 'a game by pad', [/ down 37\n/, / down 39\n/, / down 38\n/, / down 32\n/]);
  await page.close();
});

// The link the page hands to the share sheet or the clipboard.
const catching = `
  window.handed = [];
  navigator.share = (data) => { window.handed.push(['share', data.url]); return Promise.resolve(); };
  Object.defineProperty(navigator, 'clipboard', { value: { writeText: (t) => { window.handed.push(['clipboard', t]); return Promise.resolve(); } } });`;

test('a shared link plays the game it was made from, through the share sheet or the clipboard; too long a link offers the file', async () => {
  const page = await openPhone('?trace=all', { setup: catching });
  await startGame(page, () => tap(page, '#start'));
  const right = await middle(page, '.touch-right');
  await touchDown(page, [{ ...right, id: 1 }]);
  await sleep(300);
  await lift(page, [{ ...right, id: 1 }]);
  await tap(page, '.touch-fire');
  await sleep(300);
  await tap(page, '#share');
  await page.waitUntil('window.handed.length === 1', { what: 'the link handed to the share sheet' });
  const recording = await page.evaluate('window.vodevevizer.recording()');
  // Without a share sheet: the clipboard.
  await page.evaluate('delete navigator.share; navigator.share = undefined');
  await tap(page, '#share');
  await page.waitUntil('window.handed.length === 2', { what: 'the link on the clipboard' });
  const [[how, link], [how2, link2]] = await page.evaluate('window.handed');
  assert.deepStrictEqual([how, how2], ['share', 'clipboard']);
  assert.match(link, /^http:\/\/[^#?]+\/#rec=[A-Za-z0-9_-]+$/);
  assert.ok(link2.startsWith(link.slice(0, link.indexOf('#'))), 'the clipboard\'s link');

  // Too long: said, with the recording's file offered.
  await page.evaluate('window.vodevevizer.longestLink = 64');
  await tap(page, '#share');
  await page.waitUntil('/too long/.test(document.getElementById("message").textContent)', { what: 'too long said' });
  assert.strictEqual(await page.evaluate('window.handed.length'), 2, 'too long a link handed out');
  await page.evaluate(() => {
    const make = URL.createObjectURL;
    URL.createObjectURL = (blob) => { window.saved = blob.text(); return make(blob); };
    [...document.querySelectorAll('#message a')].find((a) => a.textContent === 'Save the recording').click();
  });
  assert.match(await page.evaluate('window.saved'), /^# vodevevizer .* recording\n/, 'the recording\'s file offered');
  await page.close();

  // The link plays the game it was made from, byte for byte, then hands
  // over to the player.
  const file = path.join(work, 'shared.rec');
  fs.writeFileSync(file, recording);
  const want = support.replay(replayTool, file);
  const ends = Number(support.endedAfter(recording));
  const shared = await Tab.open(browser, { width: 390, height: 844, ratio: 3 });
  await shared.goto(link.replace('#', '?trace=all#'));
  await shared.evaluate('window.vodevevizer.ready');
  await shared.waitUntil(`window.vodevevizer.ticks() > ${ends} && !window.vodevevizer.state().playing`, { what: 'the hand-over' });
  const played = (await shared.evaluate('window.vodevevizer.traceText()')).split('\n').slice(0, want.split('\n').length - 1);
  const got = played.join('\n') + '\n';
  assertSameTrace(got, want, 'the shared link\'s game, against the replay tool\'s');
  // A damaged link says so.
  await shared.goto(`${base}#rec=AAAA_not-a-game`);
  const why = await shared.evaluate('window.vodevevizer.ready.then(() => "played", (e) => e.message)');
  assert.match(why, /cannot be played/);
  assert.match(await shared.evaluate('document.getElementById("message").textContent'), /cannot be played/);
  await shared.close();
});

// Where everything lies on the page, in CSS pixels, once the page has put
// its last frame on the screen.
const layout = async () => {
  await new Promise(requestAnimationFrame);
  const box = (e) => {
    const r = e.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
  };
  const canvas = document.getElementById('scene');
  return {
    width: innerWidth, height: innerHeight, dpr: devicePixelRatio,
    scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
    area: box(document.getElementById('area')),
    canvas: { ...box(canvas), pixels: [canvas.width, canvas.height] },
    bar: box(document.getElementById('bar')),
    controls: [...document.querySelectorAll('.touch-control')].filter((e) => !e.hidden).map((e) => ({ name: e.dataset.control, ...box(e) })),
  };
};

// The bar stands above the game, or beside it on a phone turned.
const clearOfBar = (r, bar) => (bar.bottom - bar.top > bar.right - bar.left ? r.left >= bar.right - 1 : r.top >= bar.bottom - 1);

function assertFits(l, what) {
  assert.ok(l.scroll[0] <= l.width && l.scroll[1] <= l.height, `${what}: the page scrolls (${l.scroll} in ${l.width}x${l.height})`);
  const a = l.area;
  assert.ok(a.left >= 0 && a.right <= l.width + 0.01 && clearOfBar(a, l.bar) && a.bottom <= l.height + 0.01,
    `${what}: the play area ${JSON.stringify(a)} is not all in sight in ${l.width}x${l.height}`);
  // Sharp: one canvas pixel to each device pixel.
  assert.deepStrictEqual(l.canvas.pixels.map((n) => n / l.dpr), [l.canvas.right - l.canvas.left, l.canvas.bottom - l.canvas.top].map((n) => Math.round(n * l.dpr) / l.dpr),
    `${what}: the canvas is scaled`);
  for (const c of l.controls) {
    assert.ok(c.left >= 0 && c.right <= l.width + 0.01 && clearOfBar(c, l.bar) && c.bottom <= l.height + 0.01, `${what}: ${c.name} is out of sight`);
    const over = c.left < a.right && c.right > a.left && c.top < a.bottom && c.bottom > a.top;
    assert.ok(!over, `${what}: ${c.name} covers the play area`);
    assert.ok(c.right - c.left >= 40 && c.bottom - c.top >= 40, `${what}: ${c.name} is too small for a finger`);
  }
}

test('the page fits phones and tablets, upright and turned, also once the game has widened it and after a turn mid-game', async () => {
  const screens = [[320, 568, 2], [390, 844, 3], [844, 390, 3], [768, 1024, 2]];
  for (const [width, height, ratio] of screens) {
    const what = `${width}x${height} at ${ratio}`;
    const page = await openPhone('', { width, height, ratio });
    assertFits(await page.evaluate(layout), what);
    assert.strictEqual((await page.evaluate(layout)).controls.length, 5, `${what}: the controls`);
    await page.screenshot(path.join(shots, `title-${width}x${height}.png`));
    await tap(page, '#start');  // the how-to-play sheet
    await page.waitUntil('window.vodevevizer.recording().includes(" start")', { what: `${what}: Start` });
    await sleep(300);
    await page.screenshot(path.join(shots, `howtoplay-${width}x${height}.png`));
    await page.close();
  }

  // A game that widens the play area well past a phone's width, played
  // back: it still fits, and turned mid-game it fits the other way with
  // no tick lost.
  const page = await openPhone('?play=/golden/climb-and-kills.script&speed=8&trace=last');
  const at = await page.evaluate('window.vodevevizer.state().twipsPerPixel');
  await page.waitUntil('JSON.parse(window.vodevevizer.trace().slice(-1)[0]).window.Width > 7600', { what: 'the widened play area', timeoutMs: 30000 });
  // Drawn coarser once the pictures of that density have come.
  await page.waitUntil('document.getElementById("area").getBoundingClientRect().right <= innerWidth', { what: 'the widened area to fit' });
  const widened = await page.evaluate(layout);
  assertFits(widened, 'widened, 390x844');
  assert.ok((await page.evaluate('window.vodevevizer.state().twipsPerPixel')) > at, 'the density kept as the play area widened');
  await page.screenshot(path.join(shots, 'widened-390x844.png'));
  const before = await page.evaluate('window.vodevevizer.ticks()');
  await turn(page, 844, 390, 3);
  await page.waitUntil('innerWidth === 844', { what: 'the turn' });
  await sleep(400);
  assertFits(await page.evaluate(layout), 'turned mid-game, 844x390');
  await page.screenshot(path.join(shots, 'turned-844x390.png'));
  const trace = (await page.evaluate('window.vodevevizer.trace()')).map((line) => JSON.parse(line).tick);
  assert.ok(trace[trace.length - 1] > before, 'no tick after the turn');
  assert.ok(trace.every((t, i) => i === 0 || t === trace[i - 1] + 1), 'a tick lost');
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

test('a desktop shows the touch controls from its first touch, with room made for them; a phone\'s full-screen switch fills the screen', async () => {
  const desk = await Tab.open(browser, { width: 1000, height: 900, ratio: 1 });
  await desk.goto(base);
  await desk.evaluate('window.vodevevizer.ready');
  assert.strictEqual(await desk.evaluate('document.getElementById("touch").hidden'), true, 'touch controls before a touch');
  assert.strictEqual(await desk.evaluate('getComputedStyle(document.getElementById("fullscreen")).display'), 'none', 'a desktop\'s full-screen switch');
  await touchDown(desk, [{ x: 40, y: 500, id: 1 }]);
  await lift(desk, [{ x: 40, y: 500, id: 1 }]);
  await desk.waitUntil('!document.getElementById("touch").hidden', { what: 'the controls after a touch' });
  await sleep(200);
  assertFits(await desk.evaluate(layout), 'a desktop touched');
  await desk.close();

  const page = await openPhone('');
  await tap(page, '#fullscreen');
  await page.waitUntil('document.fullscreenElement === document.documentElement', { what: 'full screen' });
  await tap(page, '#fullscreen');
  await page.waitUntil('!document.fullscreenElement', { what: 'full screen left' });
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

// The page in a hand: reach, pause, the strips, nothing dead.
require('./phone_test.js')({ test, browser: () => browser, base: () => base, shots, Tab, tap, startGame, scriptedPad });
