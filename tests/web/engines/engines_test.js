// SPDX-License-Identifier: MIT
// The browser page in the other engines players use: Firefox ESR (Gecko,
// over WebDriver BiDi with puppeteer-core) and WebKitGTK (its MiniBrowser,
// over W3C WebDriver with selenium-webdriver; tests/web/support/). In each
// one:
//   - every golden recording plays to the replay tool's trace, byte for
//     byte;
//   - the canvas, and what the browser shows of it, is the desktop
//     window's frame of the same tick pixel for pixel (the score's glyphs
//     aside, whose text must agree);
//   - the keys, the Game menu's "Start New Game" and "Exit", and the notice
//     box work, and the page's recordings replay (in the replay tool, and
//     the keys' game in the desktop window) to its own trace;
//   - a refused recording leaves the game in play as it was;
//   - a recording's bar moved on, back, to 0, to the end, across a notice
//     box and a widening lands each time on the replay tool's tick
//     (support/seeks.js, as in Chromium).
// A failure names the engine, and for a trace the first tick that differs.
//
//   node tests/web/engines/engines_test.js SITE REPLAY_TOOL QT_FRAME_TOOL GAME
// WebKitGTK runs twice: with compositing off, whose X screen the pixel
// checks read, and as it runs by default, compositing on, for the games.
// VZ_ENGINES=firefox (or webkit, webkit-composited) runs those engines only.
'use strict';

const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { describe, test, before, after } = require('node:test');

const support = require('../support');
const { Tab, WebKit, golden, sleep, assertSameTrace, canvasPixels, canvasDiffers } = support;

const [site, replayTool, qtFrameTool, game] = process.argv.slice(2).map((p) => path.resolve(p));
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vz-engines-test-'));

let server;

before(async () => {
  for (const f of [site, replayTool, qtFrameTool, game])
    assert.ok(f && fs.existsSync(f), `usage: engines_test.js SITE REPLAY_TOOL QT_FRAME_TOOL GAME (missing ${f})`);
  server = await support.serve(site, { extra: support.testFolders });
});

after(async () => {
  if (server) await server.stop();
  fs.rmSync(work, { recursive: true, force: true });
});

const replay = (file) => support.replay(replayTool, file);
const windowFrame = (script, ticks, twips, ratio) => support.windowFrame(qtFrameTool, work, script, ticks, twips, ratio);

// The replay tool's trace of each golden recording, worked out once for
// both engines.
const toolTraces = new Map();
function toolTrace(file) {
  if (!toolTraces.has(file)) toolTraces.set(file, replay(path.join(golden, file)));
  return toolTraces.get(file);
}

// Firefox ESR: a tab a page, as the player has them.
class Firefox {
  static async launch() {
    return new Firefox(await support.launchFirefox());
  }

  constructor(browser) {
    this.browser = browser;
  }

  async open(url, options) {
    const tab = await Tab.open(this.browser, options);
    await tab.goto(url);
    return tab;
  }

  close() {
    return this.browser.close();
  }
}

// WebKitGTK's MiniBrowser over WebDriver: one window, each page loaded in
// it in turn.
class WebKitEngine {
  static async launch(options) {
    return new WebKitEngine(await WebKit.launch(options));
  }

  constructor(driver) {
    this.driver = driver;
  }

  async open(url, { ratio = 1 } = {}) {
    assert.strictEqual(ratio, 1, 'the MiniBrowser shows one device pixel a CSS pixel');
    await this.driver.goto(url);
    return new WebKitPage(this.driver);
  }

  close() {
    return this.driver.close();
  }
}

class WebKitPage {
  constructor(driver) {
    this.driver = driver;
    this.collecting = false;
  }

  // WebDriver tells of no errors in the page: once it runs, the page
  // gathers its own.
  get errors() {
    return this.collecting ? this.driver.evaluate('window.vzErrors') : [];
  }

  async collectErrors() {
    await this.driver.evaluate(() => {
      window.vzErrors = [];
      addEventListener('error', (e) => window.vzErrors.push(String(e.message)));
      addEventListener('unhandledrejection', (e) => window.vzErrors.push(String(e.reason)));
      const error = console.error;
      console.error = (...a) => {
        window.vzErrors.push(a.join(' '));
        error.apply(console, a);
      };
    });
    this.collecting = true;
  }

  evaluate(fn, ...args) { return this.driver.evaluate(fn, ...args); }
  waitUntil(fn, options) { return this.driver.waitUntil(fn, options); }
  keyDown(key) { return this.driver.keyDown(key); }
  keyUp(key) { return this.driver.keyUp(key); }
  press(key) { return this.driver.press(key); }
  click(selector) { return this.driver.click(selector); }

  // The page as the X screen shows it in the box `clip` (CSS pixels, one
  // device pixel each): { width, height, rgba }. The window's bars lie
  // above the page, its borders (if any) as wide all around.
  async shot(clip) {
    const w = await this.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve({
      x: screenX, y: screenY, border: (outerWidth - innerWidth) / 2, bars: outerHeight - innerHeight,
    })))));
    await sleep(100);  // for the X server to take the frame
    const screen = this.driver.screen();
    const left = Math.round(w.x + w.border + clip.x), top = Math.round(w.y + w.bars - w.border + clip.y);
    const width = Math.round(clip.width), height = Math.round(clip.height);
    const rgba = new Uint8Array(width * height * 4);
    for (let y = 0; y < height; y++)
      rgba.set(screen.rgba.subarray(((top + y) * screen.width + left) * 4, ((top + y) * screen.width + left + width) * 4), y * width * 4);
    return { width, height, rgba };
  }

  async close() {}
}

// What each engine checks. The pixels: a climb at ratio 1 in both, items
// and enemy fire at ratio 2 in Firefox, at ratio 1 and 18 twips a pixel in
// WebKit (the MiniBrowser shows one device pixel a CSS pixel).
const engines = [
  {
    name: 'firefox', launch: Firefox.launch, frames: [
      // recording, ticks, twips a pixel, device pixel ratio: what it shows
      ['climb-and-kills.script', 700, 15, 1],     // a climb
      ['items-and-combat.script', 1700, 15, 2],   // items and enemy fire
    ],
  },
  {
    name: 'webkit', launch: WebKitEngine.launch, frames: [
      ['climb-and-kills.script', 700, 15, 1],
      ['items-and-combat.script', 2300, 18, 1],
    ],
  },
  // WebKitGTK as it runs by default, compositing on: the same game, played
  // back and by keys. (Its screen is not the X screen, so no pixels here.)
  {
    name: 'webkit-composited', launch: () => WebKitEngine.launch({ compositing: true }), frames: [],
    only: ['golden', 'keys'],
  },
].filter((e) => !process.env.VZ_ENGINES || process.env.VZ_ENGINES.split(',').includes(e.name));

const lastState = (field) => `(() => { const t = window.vodevevizer.trace(); return JSON.parse(t[t.length - 1]).state.${field}; })()`;

for (const engine of engines) {
  describe(engine.name, () => {
    let browser;
    const where = (what) => `${engine.name}: ${what}`;

    before(async () => {
      browser = await engine.launch();
    });

    after(async () => {
      if (browser) await browser.close();
    });

    // Each test says what it is, for an engine that runs some of them only.
    const check = (what, name, fn) => test(name, { skip: engine.only && !engine.only.includes(what) }, fn);

    async function open(query, options) {
      const page = await browser.open(`${server.base}${query}`, options);
      await page.evaluate('window.vodevevizer.ready');
      if (page.collectErrors) await page.collectErrors();
      return page;
    }

    check('golden', 'every golden recording plays to the replay tool\'s trace, byte for byte', async (t) => {
      for (const { file, ticks } of support.goldenScripts()) await t.test(file, async () => {
        const page = await open(`?play=/golden/${file}&speed=64&ticks=${ticks}&trace=all`);
        await page.waitUntil('window.vodevevizer.state().closed', { what: where(`the end of ${file}`), timeoutMs: 120000 });
        assertSameTrace(await page.evaluate('window.vodevevizer.traceText()'), toolTrace(file), where(`${file}, against the replay tool`));
        assert.deepStrictEqual(await page.errors, [], where(`${file}: errors in the page`));
        await page.close();
      });
    });

    check('frames', 'the canvas, and the page on screen, show the desktop window\'s frame pixel for pixel', async (t) => {
      for (const [file, n, twips, ratio] of engine.frames) await t.test(`${file}, tick ${n}, ratio ${ratio}`, async () => {
        const what = where(`${file} after ${n} ticks at ${twips} twips a pixel, ratio ${ratio}`);
        const page = await open(`?play=/golden/${file}&speed=64&ticks=${n}&pixel=${twips}&trace=0`, { ratio });
        await page.waitUntil('window.vodevevizer.state().closed', { what, timeoutMs: 120000 });
        assert.strictEqual(await page.evaluate('window.vodevevizer.state().ratio'), ratio, `${what}: the page's density`);
        await support.assertShowsFrame(page, windowFrame(path.join(golden, file), n, twips, ratio), ratio, what);
        await page.close();
      });
    });

    // The page's canvas against the window's frame of the page's own game,
    // at its last tick: for a still frame (a sheet shown).
    async function assertWindowFrame(page, what) {
      const shown = await page.evaluate(canvasPixels);
      const s = await page.evaluate('window.vodevevizer.state()');
      const file = path.join(work, 'live.rec');
      const recording = await page.evaluate('window.vodevevizer.recording()');
      fs.writeFileSync(file, recording);
      const window = windowFrame(file, support.endedAfter(recording), s.twipsPerPixel, s.ratio);
      assert.strictEqual(canvasDiffers(shown, window), null, where(what));
    }

    // The page's recording replays in the replay tool to the page's trace.
    async function assertReplays(page, name) {
      const file = path.join(work, `${engine.name}-${name}.rec`);
      const recording = await page.evaluate('window.vodevevizer.recording()');
      fs.writeFileSync(file, recording);
      const trace = await page.evaluate('window.vodevevizer.traceText()');
      assertSameTrace(trace, replay(file), where(`the page's recording (${name}) replayed, against the page's game`));
      return { file, recording, trace };
    }

    async function assertExit(page) {
      await page.click('#game');
      await page.click('#exit');
      await page.waitUntil('window.vodevevizer.state().closed', { what: where('Exit to end the game') });
      assert.match(await page.evaluate('document.getElementById("message").textContent'), /The game has ended/, where('what the page says after Exit'));
      const ticksAtExit = await page.evaluate('window.vodevevizer.ticks()');
      await sleep(200);
      assert.strictEqual(await page.evaluate('window.vodevevizer.ticks()'), ticksAtExit, where('a tick after Exit'));
    }

    check('keys', 'keys, the Game menu\'s "Start New Game" and "Exit"; the recording replays, and plays in the window, to the page\'s trace', async () => {
      const page = await open('?trace=all');
      const until = (field, value) => page.waitUntil(`${lastState(field)} === ${value}`, { what: where(`${field} ${value}`) });
      // A key pressed reaches the game, and so does its release.
      const tap = async (key, field) => {
        await page.keyDown(key);
        await until(field, 1);
        await page.keyUp(key);
        await until(field, 0);
      };

      // "Start New Game" on the title sheet does what Start does: the
      // how-to-play sheet, drawn as the window draws it.
      await page.click('#game');
      assert.strictEqual(await page.evaluate('document.getElementById("game-items").hidden'), false, where('the menu opens'));
      await page.click('#new-game');
      await page.waitUntil('window.vodevevizer.recording().includes(" menu-start")', { what: where('"Start New Game" to reach the game') });
      await sleep(300);
      await assertWindowFrame(page, 'the how-to-play sheet after "Start New Game"');
      await page.click('#start');  // the game
      await page.waitUntil('!window.vodevevizer.state().startShown', { what: where('the game to start') });

      for (const [key, field] of [['ArrowRight', 'RightHeld'], ['ArrowLeft', 'LeftHeld'], ['ArrowUp', 'FireHeld']])
        await tap(key, field);
      // The menu opened and closed with Escape: the keys are the game's again.
      await page.click('#game');
      await page.press('Escape');
      assert.strictEqual(await page.evaluate('document.getElementById("game-items").hidden'), true, where('Escape closes the menu'));
      await tap('ArrowRight', 'RightHeld');
      // Space pauses and resumes.
      await page.press(' ');
      await until('GameMode', 1);
      await page.press(' ');
      await until('GameMode', 0);

      await assertExit(page);
      const { file, recording, trace } = await assertReplays(page, 'keys');
      assert.match(recording, / menu-start\n/, where('the recording has "Start New Game"'));
      assert.match(recording, / menu-exit\n# ended after \d+ ticks\n$/, where('the recording ends with Exit'));
      assert.deepStrictEqual(await page.errors, [], where('errors in the page'));
      await page.close();

      // The desktop window plays it (in real time, to its Exit) as the same game.
      const played = path.join(work, `${engine.name}-played.jsonl`);
      execFileSync(game, ['--play', file, '--trace', played], { env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' },
        timeout: 120000, stdio: 'ignore' });
      assertSameTrace(fs.readFileSync(played, 'utf8'), trace, where('vodevevizer --play, against the page\'s game'));
    });

    check('notice', 'the notice box holds the ticks; OK closes it and the keys reach the game after it', async () => {
      // A recording whose ring is taken after its last input: the box then
      // waits for the player.
      const page = await open('?play=/desktop/ring-notice.rec&speed=64&trace=all');
      await page.waitUntil('window.vodevevizer.state().notice', { what: where('the notice box'), timeoutMs: 120000 });
      assert.strictEqual((await page.evaluate('window.vodevevizer.state()')).notice,
        'You are now temporarily invincible to monsters and their weapons.', where('the notice\'s text'));
      assert.strictEqual(await page.evaluate('document.getElementById("notice").open'), true, where('the box is open'));
      const held = await page.evaluate('window.vodevevizer.ticks()');
      await sleep(300);
      assert.strictEqual(await page.evaluate('window.vodevevizer.ticks()'), held, where('a tick ran while the box was open'));
      await page.click('#notice-ok');
      await page.waitUntil('!window.vodevevizer.state().notice', { what: where('OK to close the box') });
      await page.keyDown('ArrowRight');
      await page.waitUntil(`${lastState('RightHeld')} === 1`, { what: where('Right to reach the game after the box') });
      await page.keyUp('ArrowRight');
      await page.waitUntil(`${lastState('RightHeld')} === 0`, { what: where('Right let go after the box') });
      await assertExit(page);
      const trace = await page.evaluate('window.vodevevizer.traceText()');
      assert.strictEqual(JSON.parse(trace.trim().split('\n').pop()).notices, 1, where('one notice in the game'));
      await assertReplays(page, 'notice');
      assert.deepStrictEqual(await page.errors, [], where('errors in the page'));
      await page.close();
    });

    check('seeks', 'the seek table: on, back, to 0, to the end, across a notice box and a widening, each the replay tool\'s tick',
      () => support.seekTable({ open, replay: (file) => toolTrace(path.basename(file)), where }));

    check('refused', 'a refused recording costs the game in play nothing', async () => {
      const page = await open('');
      await support.refusedRecordingsCostNothing(page, where);
      assert.deepStrictEqual(await page.errors, [], where('errors in the page'));
      await page.close();
    });
  });
}
