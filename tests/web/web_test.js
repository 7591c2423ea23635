// SPDX-License-Identifier: MIT
// The browser page in headless Chromium:
//   - it plays every golden recording to the replay tool's trace, byte for
//     byte;
//   - its canvas, and what the browser shows of it, is the desktop window's
//     frame of the same tick pixel for pixel (the score's glyphs aside,
//     whose text must agree) at several densities;
//   - keys reach the game after the menu and after the notice box, a key
//     held when the page loses the keyboard is let go, Exit ends the game,
//     and the page's recording replays in the replay tool, and plays in the
//     desktop window, to the page's own trace;
//   - the pictures it serves are the game's pictures, pixel for pixel, and
//     its tab's icon is the player's face;
//   - what a player met answered (page_test.js, page_keys_test.js): the
//     address's options and recordings that cannot be had said in words,
//     the window resized, the keyboard and screen readers, the first
//     second, the trace kept, the module failing, a recording's controls,
//     a hidden tab;
//   - a key crosses into the module once, and the page hears what happened
//     as the game's events (page_events_test.js);
//   - a recording steered by its bar, a link to a moment, a clip saved
//     (page_replay_test.js).
//
//   node tests/web/web_test.js SITE REPLAY_TOOL QT_FRAME_TOOL GAME
'use strict';

const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test, before, after } = require('node:test');

const support = require('./support');
const { Tab, golden, sleep, assertSameTrace, canvasPixels, canvasDiffers, readPng } = support;

const [site, replayTool, qtFrameTool, game] = process.argv.slice(2).map((p) => path.resolve(p));
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vz-web-test-'));

let server, base, browser;

before(async () => {
  for (const f of [site, replayTool, qtFrameTool, game])
    assert.ok(f && fs.existsSync(f), `usage: web_test.js SITE REPLAY_TOOL QT_FRAME_TOOL GAME (missing ${f})`);
  server = await support.serve(site, { extra: [...support.testFolders, work] });
  base = server.base;
  browser = await support.launchChromium();
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.stop();
  fs.rmSync(work, { recursive: true, force: true });
});

const replay = (scriptFile) => support.replay(replayTool, scriptFile);
const windowFrame = (script, ticks, twips, ratio) => support.windowFrame(qtFrameTool, work, script, ticks, twips, ratio);

async function openPage(query, options) {
  const page = await Tab.open(browser, options);
  await page.goto(`${base}${query}`);
  await page.evaluate('window.vodevevizer.ready');
  return page;
}

const state = (page) => page.evaluate('window.vodevevizer.state()');
const ticks = (page) => page.evaluate('window.vodevevizer.ticks()');

async function waitForTicks(page, n) {
  await page.waitUntil(`window.vodevevizer.ticks() >= ${n}`, { what: `tick ${n}` });
}

// The trace's states, parsed.
async function traceStates(page) {
  return (await page.evaluate('window.vodevevizer.trace()')).map((line) => JSON.parse(line));
}

test('the page plays every golden recording to the replay tool\'s trace, byte for byte', async () => {
  for (const { file, path: script, ticks: n } of support.goldenScripts()) {
    const page = await openPage(`?play=/golden/${file}&speed=64&ticks=${n}&trace=all`);
    await page.waitUntil('window.vodevevizer.state().closed', { what: `the end of ${file}`, timeoutMs: 120000 });
    const trace = await page.evaluate('window.vodevevizer.traceText()');
    assertSameTrace(trace, replay(script), `${file}: the page's trace against the replay tool's`);
    assert.deepStrictEqual(page.errors, [], `${file}: errors in the page`);
    await page.close();
  }
});

test('the canvas, and the page on screen, show the desktop window\'s frame pixel for pixel', async () => {
  const cases = [
    // recording, ticks, twips a pixel, device pixel ratio: what it shows
    ['climb-and-kills.script', 20, 15, 1],     // the how-to-play sheet, scaled
    ['climb-and-kills.script', 20, 15, 2],
    ['climb-and-kills.script', 700, 15, 1.5],  // a climb
    ['items-and-combat.script', 1700, 15, 2],  // items and enemy fire
    ['items-and-combat.script', 2300, 18, 1],
    ['exact-frames.script', 1590, 16, 1],      // after the desktop changed the frame
  ];
  for (const [file, n, twips, ratio] of cases) {
    const what = `${file} after ${n} ticks at ${twips} twips a pixel, ratio ${ratio}`;
    const page = await openPage(`?play=/golden/${file}&speed=64&ticks=${n}&pixel=${twips}`, { ratio });
    await page.waitUntil('window.vodevevizer.state().closed', { what, timeoutMs: 120000 });
    await support.assertShowsFrame(page, windowFrame(path.join(golden, file), n, twips, ratio), ratio, what);
    await page.close();
  }
});

// The page's canvas against the window's frame of the page's own game, at
// its last tick. For a still frame (a sheet shown): ticks may run between.
async function assertWindowFrame(page, twips, ratio, what) {
  const shown = await page.evaluate(canvasPixels);
  const file = path.join(work, 'live.rec');
  const recording = await page.evaluate('window.vodevevizer.recording()');
  fs.writeFileSync(file, recording);
  const window = windowFrame(file, support.endedAfter(recording), twips, ratio);
  assert.strictEqual(canvasDiffers(shown, window), null, what);
}

const fetchedHowToPlay = () => performance.getEntriesByType('resource').some((e) => /howtoplay/.test(e.name));

test('the how-to-play sheet comes when the player stirs and shows on the first Start; a new density mid-game (a zoom) draws the window\'s frame of that density', async () => {
  const page = await openPage('?pixel=15');  // the window's density
  await sleep(300);
  assert.strictEqual(await page.evaluate(fetchedHowToPlay), false, 'the how-to-play sheet fetched before the player stirred');
  // The sheet is slow to come: the press of Start waits for it.
  const { held, release } = await page.holdRequests(/howtoplay/);
  await page.click('#start');  // the how-to-play sheet, scaled
  await support.poll(() => held.length, { what: 'the how-to-play sheet asked for', timeoutMs: 10000 }).catch(() => {});
  assert.strictEqual(held.length, 1, 'the how-to-play sheet asked for once the player stirred');
  await sleep(500);
  assert.ok(!(await page.evaluate('window.vodevevizer.recording()')).includes(' start'), 'Start pressed before its sheet came');
  await release();
  await page.waitUntil('window.vodevevizer.recording().includes(" start")', { what: 'the click' });
  await sleep(300);
  await assertWindowFrame(page, 15, 1, 'the first press of Start');
  await page.resize(800, 900, 2);
  await page.waitUntil('window.vodevevizer.state().ratio === 2', { what: 'the page to take the new density' });
  await sleep(300);
  await assertWindowFrame(page, 15, 2, 'after the zoom');
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

test('keys reach the game after the menu; a held key is let go when the page loses the keyboard; Exit; the recording replays, and plays in the window, to the page\'s trace', async () => {
  const page = await openPage('?trace=all&pixel=15');  // the window's density, for --play
  const held = async (field, value) => {
    const states = await traceStates(page);
    return states[states.length - 1].state[field] === value;
  };
  const until = (field, value) => page.waitUntil(`(() => { const t = window.vodevevizer.trace(); return JSON.parse(t[t.length - 1]).state.${field} === ${value}; })()`,
    { what: `${field} ${value}` });
  // A key pressed reaches the game, and so does its release.
  const tap = async (key, field) => {
    await page.keyDown(key);
    await until(field, 1);
    await page.keyUp(key);
    await until(field, 0);
  };

  await page.click('#start');  // how to play
  await page.click('#start');  // the game
  await page.waitUntil('!window.vodevevizer.state().startShown', { what: 'the game to start' });
  await tap('ArrowRight', 'RightHeld');

  // The menu opened and closed with Escape, then opened and closed with a
  // click on "Start New Game", which does nothing during a game.
  await page.click('#game');
  assert.strictEqual(await page.evaluate('document.getElementById("game-items").hidden'), false, 'the menu opens');
  await page.press('Escape');
  assert.strictEqual(await page.evaluate('document.getElementById("game-items").hidden'), true, 'Escape closes it');
  await tap('ArrowLeft', 'LeftHeld');
  await page.click('#game');
  await page.click('#new-game');
  await tap('ArrowUp', 'FireHeld');

  // Held, then the page loses the keyboard: let go without a release.
  await page.keyDown('ArrowRight');
  await until('RightHeld', 1);
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  await until('RightHeld', 0);
  assert.ok(await held('RightHeld', 0));
  await page.keyUp('ArrowRight');

  // Space pauses and resumes.
  await page.press(' ');
  await until('GameMode', 1);
  await page.press(' ');
  await until('GameMode', 0);

  await page.click('#game');
  await page.click('#exit');
  await page.waitUntil('window.vodevevizer.state().closed', { what: 'Exit to end the game' });
  assert.match(await page.evaluate('document.getElementById("message").textContent'), /The game has ended/);
  const ticksAtExit = await ticks(page);
  await sleep(200);
  assert.strictEqual(await ticks(page), ticksAtExit, 'no tick after Exit');

  const recording = await page.evaluate('window.vodevevizer.recording()');
  assert.match(recording, /^# vodevevizer \d+\.\d+\.\d+ recording\n# replay with: --frame \d+ \d+ -?\d+ --pixel 15\n/);
  assert.match(recording, / menu-exit\n# ended after \d+ ticks\n$/);
  const file = path.join(work, 'keys.rec');
  fs.writeFileSync(file, recording);
  const trace = await page.evaluate('window.vodevevizer.traceText()');
  assertSameTrace(trace, replay(file), 'the page\'s recording replayed, against the page\'s game');
  assert.deepStrictEqual(page.errors, []);
  await page.close();

  // The desktop window plays it (in real time, to its Exit) as the same game.
  const played = path.join(work, 'played.jsonl');
  execFileSync(game, ['--play', file, '--trace', played], { env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' },
    timeout: 120000, stdio: 'ignore' });
  assertSameTrace(fs.readFileSync(played, 'utf8'), trace, 'vodevevizer --play, against the page\'s game');
});

test('the notice box holds the ticks, takes no game keys, and the keys reach the game after it', async () => {
  // A recording whose ring is taken after its last input: the box then
  // waits for the player.
  const page = await openPage('?play=/desktop/ring-notice.rec&speed=64&trace=all');
  await page.waitUntil('window.vodevevizer.state().notice', { what: 'the notice box', timeoutMs: 120000 });
  const s = await state(page);
  assert.strictEqual(s.notice, 'You are now temporarily invincible to monsters and their weapons.');
  assert.strictEqual(await page.evaluate('document.getElementById("notice").open'), true);
  const held = await ticks(page);
  await page.keyDown('ArrowRight');
  await sleep(300);
  assert.strictEqual(await ticks(page), held, 'no tick runs while the box is open');
  await page.click('#notice-ok');
  await page.waitUntil('!window.vodevevizer.state().notice', { what: 'the box to close' });
  await page.keyUp('ArrowRight');
  await page.keyDown('ArrowRight');
  await page.waitUntil(`(() => { const t = window.vodevevizer.trace(); return JSON.parse(t[t.length - 1]).state.RightHeld === 1; })()`,
    { what: 'Right to reach the game after the box' });
  await page.keyUp('ArrowRight');
  await page.click('#game');
  await page.click('#exit');
  await page.waitUntil('window.vodevevizer.state().closed', { what: 'Exit' });

  const file = path.join(work, 'notice.rec');
  fs.writeFileSync(file, await page.evaluate('window.vodevevizer.recording()'));
  const trace = await page.evaluate('window.vodevevizer.traceText()');
  assertSameTrace(trace, replay(file), 'the recording replayed, against the page\'s game');
  assert.strictEqual(JSON.parse(trace.trim().split('\n').pop()).notices, 1);
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

test('a recording the page cannot play is refused: play() is broken with the reason, and the page says it', async () => {
  const page = await openPage('');
  const cases = [
    // recording, what the reason must say
    ['12 jump 3\n', 'jump'],
    ['20 start\n10 start\n', 'order of tick'],
    ['# replay with: --frame 5610 0 9060\n', 'height'],
    ['# replay with: --seed 4\n12 start\n', '--seed 4'],
  ];
  for (const [text, reason] of cases) {
    const got = await page.evaluate((t) => Promise.race([
      window.vodevevizer.play(t, 'bad.rec').then(() => 'played', (e) => e.message),
      new Promise((resolve) => setTimeout(() => resolve('no answer in 10 s'), 10000)),
    ]), text);
    assert.match(got, /^This recording cannot be played: /, JSON.stringify(text));
    assert.ok(got.includes(reason), `${JSON.stringify(text)}: ${got}`);
    assert.strictEqual(await page.evaluate("document.getElementById('message').textContent"), `${got}. Play a game`);
  }
  // And a good one plays after them.
  assert.strictEqual(await page.evaluate(() => window.vodevevizer.play('12 start\n').then(() => 'played')), 'played');
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

test('the pictures the page serves are the game\'s pictures, pixel for pixel; the tab\'s icon is the player\'s face', async () => {
  const page = await openPage('');
  // A picture as the page decodes it: { width, height, rgba }.
  const decoded = async (name, scale) => {
    const a = await page.evaluate(async (n, s) => {
      const p = await window.vodevevizer.decodePicture(n, s).catch((e) => ({ error: String(e) }));
      if (p.error) return p;
      let bytes = '';
      for (let i = 0; i < p.rgba.length; i += 0x8000) bytes += String.fromCharCode.apply(null, p.rgba.subarray(i, i + 0x8000));
      return { width: p.width, height: p.height, data: btoa(bytes) };
    }, name, scale);
    return a.error ? a : { width: a.width, height: a.height, rgba: Buffer.from(a.data, 'base64') };
  };
  const bad = [];
  for (const f of fs.readdirSync(path.join(support.root, 'assets')).filter((f) => f.endsWith('.png'))) {
    const [, name, scale] = /^(.*?)(?:@(\d)x)?\.png$/.exec(f);
    const a = await decoded(name, Number(scale || 1));
    if (a.error) {
      bad.push(`${f}: ${a.error}`);
      continue;
    }
    const b = readPng(fs.readFileSync(path.join(support.root, 'assets', f)));
    if (a.width !== b.width || a.height !== b.height || !a.rgba.equals(b.rgba)) bad.push(f);
  }
  assert.deepStrictEqual(bad, [], 'served pictures whose pixels differ from the game\'s');
  // The tab's icon is the player's face; a canvas keeps colours
  // premultiplied, so they are compared so.
  const href = await page.evaluate('document.getElementById("icon").href');
  assert.ok(href.startsWith('data:image/png;base64,'), `the icon is ${href.slice(0, 40)}`);
  const a = readPng(Buffer.from(href.slice(href.indexOf(',') + 1), 'base64'));
  // At whichever scale the page loaded first.
  const scale = a.width / (await decoded('player', 1)).width;
  const b = await decoded('player', scale);
  assert.ok(!b.error && a.height === b.height, `an icon of ${a.width}x${a.height}`);
  const premultiplied = (p, i) => (i % 4 === 3 ? p[i] : Math.round((p[i] * p[i - (i % 4) + 3]) / 255));
  const differ = [...a.rgba.keys()].filter((i) => premultiplied(a.rgba, i) !== premultiplied(b.rgba, i)).length;
  assert.strictEqual(differ, 0, 'the tab\'s icon is not the player\'s face');
  await page.close();
});

// What a player met in the page: each fault answered, in a file of its own.
const shared = {
  get browser() { return browser; }, get base() { return base; }, work, golden,
  replay, windowFrame, waitForTicks, openPage, replayTool,
};
require('./picture_test.js')(shared);
require('./page_test.js')(shared);
require('./page_keys_test.js')(shared);
require('./page_events_test.js')(shared);
require('./page_replay_test.js')(shared);
