// SPDX-License-Identifier: MIT
// The page with the keyboard and a screen reader, a recording's controls,
// and a hidden tab (run by web_test.js, whose server, browser and helpers
// these share):
//   - every control reachable with Tab, in order, saying what it is; the
//     Game menu on Alt+G, the keyboard back to the game after it; what
//     cannot act after Exit looks so, and "Play again" keeps the address;
//   - the score told to a screen reader, twice a second at most, and not
//     at rest;
//   - a recording shows how far it is, plays faster, and hands the game to
//     the player at once, however far its end;
//   - a hidden tab pauses a game in play as Space would, and it stays
//     paused.
'use strict';

const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');

const { sleep, assertSameTrace } = require('./support');

module.exports = (t) => {
  const focused = (page) => page.evaluate('document.activeElement && document.activeElement !== document.body ? document.activeElement.id || document.activeElement.tagName : null');
  const state = (page) => page.evaluate('window.vodevevizer.state()');
  const gameMode = (page) => page.evaluate('(() => { const t = window.vodevevizer.trace(); return JSON.parse(t[t.length - 1]).state.GameMode; })()');
  const GAME_MODE = { playing: 0, paused: 1, title: 2 };

  // Once the page has laid itself out anew and painted.
  const settled = (page) => page.evaluate('new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))');

  // Starts the game from the title: how to play, then the game.
  async function startGame(page) {
    await settled(page);
    await page.click('#start');
    await page.click('#start');
    await page.waitUntil(`!window.vodevevizer.state().startShown && JSON.parse(window.vodevevizer.trace().pop()).state.GameMode === ${GAME_MODE.playing}`,
      { what: 'the game to start' });
  }

  async function exitGame(page) {
    await page.click('#game');
    await page.click('#exit');
    await page.waitUntil('window.vodevevizer.state().closed', { what: 'Exit to end the game' });
  }

  // The page's recording replays to its trace.
  async function assertReplays(page, what) {
    const file = path.join(t.work, 'keys-page.rec');
    fs.writeFileSync(file, await page.evaluate('window.vodevevizer.recording()'));
    assertSameTrace(await page.evaluate('window.vodevevizer.traceText()'), t.replay(file), `${what}: the recording replayed, against the page's game`);
  }

  test('every control is reached with Tab, in order, and says what it is', async () => {
    const cases = [
      // the address, then each control Tab reaches: id, role, name
      ['', [
        ['game', 'button', 'Game'],
        ['share', 'button', 'Share'],
        ['save', 'button', 'Save recording'],
        ['open', 'button', 'Open recording…'],
        ['area', 'application', 'The game: the arrows steer and fire, Space pauses'],
        ['start', 'button', 'Start'],
      ]],
      // A recording plays: its controls, and Start waits.
      ['?play=/golden/climb-and-kills.script', [
        ['game', 'button', 'Game'],
        ['replay-position', 'slider', 'Position in the recording'],
        ['BUTTON', 'button', 'A quarter as fast'],
        ['BUTTON', 'button', 'Half as fast'],
        ['BUTTON', 'button', 'As fast as it was played'],
        ['BUTTON', 'button', '4 times as fast'],
        ['BUTTON', 'button', '16 times as fast'],
        ['BUTTON', 'button', '64 times as fast'],
        ['take-over', 'button', 'Play on'],
        ['save', 'button', 'Save recording'],
        ['open', 'button', 'Open recording…'],
        ['area', 'application', 'The game: the arrows steer and fire, Space pauses'],
      ]],
    ];
    for (const [query, want] of cases) {
      const page = await t.openPage(query);
      // Round the page once, and on to the first control again.
      const got = [];
      for (let i = 0; i < want.length + 3 && got.length <= want.length; i++) {
        await page.press('Tab');
        if (!(await focused(page))) continue;  // out of the page, and back
        const { role, name } = await page.accessible('document.activeElement');
        got.push([await focused(page), role, name]);
      }
      assert.deepStrictEqual(got, [...want, want[0]], `${query || 'a live game'}: the controls Tab reaches`);
      assert.deepStrictEqual(page.errors, []);
      await page.close();
    }
  });

  test('Alt+G opens the Game menu; closed with Escape, the keyboard is the game\'s again; after Exit what cannot act looks so, and "Play again" keeps the address', async () => {
    const page = await t.openPage('?pixel=16&trace=all');
    await page.press('g', { modifiers: { alt: true } });
    assert.strictEqual(await page.evaluate('document.getElementById("game-items").hidden'), false, 'Alt+G opens the menu');
    assert.strictEqual(await focused(page), 'new-game');
    await page.press('Escape');
    assert.strictEqual(await page.evaluate('document.getElementById("game-items").hidden'), true, 'Escape closes it');
    assert.strictEqual(await focused(page), 'area', 'the keyboard back to the game');
    await page.press('Tab');
    assert.strictEqual(await focused(page), 'start', 'Tab after the game');

    // Exit, from the keyboard.
    await page.press('g', { modifiers: { alt: true } });
    await page.press('ArrowDown');
    assert.strictEqual(await focused(page), 'exit');
    await page.press('Enter');
    await page.waitUntil('window.vodevevizer.state().closed', { what: 'Exit to end the game' });
    const looks = await page.evaluate(() => ['start', 'new-game', 'exit', 'save'].map((id) => {
      const e = document.getElementById(id);
      return [id, e.disabled || e.getAttribute('aria-disabled') === 'true'];
    }));
    assert.deepStrictEqual(looks, [['start', true], ['new-game', true], ['exit', true], ['save', false]], 'disabled after Exit');
    await page.press('s', { modifiers: { alt: true } });
    await sleep(200);
    assert.ok(!(await page.evaluate('window.vodevevizer.recording()')).includes(' start'), 'Alt+S started a game after Exit');

    await page.click('#message a');
    await page.evaluate('window.vodevevizer.ready');
    assert.strictEqual(await page.evaluate('location.search'), '?pixel=16&trace=all');
    assert.strictEqual((await state(page)).twipsPerPixel, 16, 'the same options');
    const again = await page.evaluate(() => ['start', 'new-game', 'exit'].map((id) => {
      const e = document.getElementById(id);
      return e.disabled || e.getAttribute('aria-disabled') === 'true';
    }));
    assert.deepStrictEqual(again, [false, false, false], 'enabled again');
    await startGame(page);
    await exitGame(page);
    await assertReplays(page, 'played again');
    assert.deepStrictEqual(page.errors, []);
    await page.close();
  });

  test('the score is told to a screen reader: twice a second at most while the game moves, and not at all at rest', async () => {
    const watch = () => {
      window.told = [];
      new MutationObserver(() => window.told.push([performance.now(), document.getElementById('score').textContent]))
        .observe(document.getElementById('score'), { childList: true, characterData: true, subtree: true });
    };
    const resting = await t.openPage('');
    await resting.evaluate(watch);
    await sleep(1200);
    assert.deepStrictEqual(await resting.evaluate('window.told'), [], 'told on the title, at rest');
    await resting.close();

    const page = await t.openPage('?play=/golden/climb-and-kills.script&speed=16');
    assert.deepStrictEqual(await page.evaluate(() => {
      const e = document.getElementById('score');
      return [e.getAttribute('aria-live'), e.getAttribute('aria-atomic')];
    }), ['polite', 'true']);
    await page.evaluate(watch);
    await page.waitUntil('window.told.length >= 4', { what: 'the score told four times', timeoutMs: 60000 });
    const told = await page.evaluate('window.told');
    for (let i = 0; i < told.length; i++) {
      assert.match(told[i][1], /^Score \d+$/);
      if (i) assert.ok(told[i][0] - told[i - 1][0] >= 400, `told ${told[i][0] - told[i - 1][0]} ms after the last`);
    }
    assert.deepStrictEqual(page.errors, []);
    await page.close();
  });

  test('a recording played back shows how far it is, plays faster, and hands the game to the player however far its end', async () => {
    const page = await t.openPage('?trace=all');
    const played = await page.evaluate(() => window.vodevevizer.play('# one event, years ahead\n2000000000 start\n', 'years.rec').then(() => 'played'));
    assert.strictEqual(played, 'played');
    const where = () => page.evaluate('document.getElementById("replay").hidden ? null : document.getElementById("replay-where").textContent');
    await page.waitUntil('/^[1-9][\\d.]*K? \\/ 2B$/.test(document.getElementById("replay-where").textContent)', { what: 'how far' });
    assert.match(await page.evaluate('document.getElementById("replay-position").getAttribute("aria-valuetext")'), /^tick [1-9][\d,]* of 2,000,000,000$/);
    await page.click('#replay-speeds [data-speed="64"]');
    assert.deepStrictEqual(await page.evaluate('[...document.querySelectorAll("#replay-speeds button")].map((b) => b.getAttribute("aria-pressed"))'),
      ['false', 'false', 'false', 'false', 'false', 'true']);
    // How far, told a few times a second at most.
    await page.evaluate(() => {
      window.moved = [];
      new MutationObserver(() => window.moved.push([performance.now(), document.getElementById('replay-where').textContent]))
        .observe(document.getElementById('replay-where'), { childList: true, characterData: true, subtree: true });
    });
    await page.waitUntil('window.moved.length >= 3', { what: 'the progress', timeoutMs: 20000 });
    await page.screenshot('/tmp/vodevevizer-replay.png');
    const moved = await page.evaluate('window.moved');
    const tick = (text) => {
      const [, n, k] = /^([\d.,]+)(K?) /.exec(text);
      return Number(n.replace(/,/g, '')) * (k ? 1000 : 1);
    };
    for (let i = 1; i < moved.length; i++) {
      assert.ok(moved[i][0] - moved[i - 1][0] >= 200, `progress told ${moved[i][0] - moved[i - 1][0]} ms after the last`);
      assert.ok(tick(moved[i][1]) > tick(moved[i - 1][1]), `${moved[i][1]} after ${moved[i - 1][1]}`);
    }

    // The way out, from the keyboard.
    await page.evaluate('document.getElementById("take-over").focus()');
    await page.press('Enter');
    await page.waitUntil('!window.vodevevizer.state().playing', { what: 'the player to take over' });
    assert.strictEqual(await where(), null, 'the controls stay');
    assert.strictEqual(await focused(page), 'area', 'the keyboard the game\'s');
    await startGame(page);
    await exitGame(page);
    const recording = await page.evaluate('window.vodevevizer.recording()');
    assert.ok(!recording.includes('2000000000'), 'the recording\'s far event kept');
    await assertReplays(page, 'taken over');
    assert.deepStrictEqual(page.errors, []);
    await page.close();
  });

  test('a recording played back moves by the keys: the game at the tick it lands on is the replay tool\'s, and it plays on the same', async () => {
    const file = 'exact-frames.script';
    const want = t.replay(path.join(t.golden, file)).split('\n');
    const page = await t.openPage(`?play=/golden/${file}&trace=all`);
    const at = () => page.evaluate('window.vodevevizer.ticks()');
    // The trace so far, a line after the load and one a tick, against the
    // tool's as far.
    const sameAsTheTool = async (what) => {
      const got = await page.evaluate('window.vodevevizer.traceText()');
      const n = got.split('\n').length - 2;
      assertSameTrace(got, want.slice(0, n + 1).join('\n') + '\n', `${what} (tick ${n})`);
      return n;
    };
    await page.waitUntil('window.vodevevizer.ticks() > 60', { what: 'the recording under way' });
    await page.press('Space');  // the replay pauses
    await page.waitUntil('window.vodevevizer.state().replayPaused', { what: 'the replay paused' });
    const paused = await sameAsTheTool('paused');
    await sleep(300);
    assert.strictEqual(await at(), paused, 'no tick while paused');
    await page.press('End');
    await page.waitUntil(`window.vodevevizer.ticks() > ${paused + 1000}`, { what: 'the end' });
    await sameAsTheTool('at the end');
    await page.press('Home');
    await page.waitUntil('window.vodevevizer.ticks() < 5', { what: 'the start' });
    await page.press('Period');
    await page.press('Period');
    await sameAsTheTool('two ticks on from the start');
    await page.press('ArrowRight');  // five seconds on
    await page.waitUntil('window.vodevevizer.ticks() >= 320', { what: 'five seconds on' });
    await sameAsTheTool('five seconds on');
    await page.press('Comma');
    await sameAsTheTool('a tick back');
    await page.press('Space');  // goes on
    await page.waitUntil(`window.vodevevizer.ticks() > ${(await at()) + 100}`, { what: 'the replay going on' });
    await sameAsTheTool('played on after the moves');
    assert.deepStrictEqual(page.errors, []);
    await page.close();
  });

  test('a hidden tab pauses a game in play as Space would, and it stays paused when the tab shows again', async () => {
    const spaces = async (page) => ((await page.evaluate('window.vodevevizer.recording()')).match(/ down 32$/gm) || []).length;
    const cases = [
      // how the game stands, whether hiding the tab pauses it, the game mode after
      ['in play', true, GAME_MODE.paused],
      ['paused by the player', false, GAME_MODE.paused],
      ['on the title', false, GAME_MODE.title],
    ];
    for (const [how, pauses, mode] of cases) {
      const page = await t.openPage('?trace=all');
      if (how !== 'on the title') await startGame(page);
      if (how === 'paused by the player') {
        await page.press(' ');
        await page.waitUntil('JSON.parse(window.vodevevizer.trace().pop()).state.GameMode === 1', { what: 'the pause' });
      }
      const before = await spaces(page);
      await page.setHidden(true);
      if (pauses) await page.waitUntil('JSON.parse(window.vodevevizer.trace().pop()).state.GameMode === 1', { what: `${how}: the pause`, timeoutMs: 10000 });
      await sleep(300);
      await page.setHidden(false);
      await sleep(300);
      assert.strictEqual(await gameMode(page), mode, `${how}: the game mode after the tab showed again`);
      assert.strictEqual(await spaces(page), before + (pauses ? 1 : 0), `${how}: the Space presses recorded`);
      if (how === 'in play') {
        await page.press(' ');
        await page.waitUntil('JSON.parse(window.vodevevizer.trace().pop()).state.GameMode === 0', { what: 'Space to go on' });
      }
      await exitGame(page);
      await assertReplays(page, how);
      assert.deepStrictEqual(page.errors, [], `${how}: errors in the page`);
      await page.close();
    }

    // A recording plays on.
    const file = 'climb-and-kills.script';
    const page = await t.openPage(`?play=/golden/${file}&speed=4&trace=all`);
    await t.waitForTicks(page, 600);
    await page.setHidden(true);
    await sleep(300);
    await page.setHidden(false);
    assert.strictEqual((await state(page)).playing, true);
    const trace = await page.evaluate('window.vodevevizer.traceText()');
    const want = t.replay(path.join(t.golden, file));
    assertSameTrace(trace, want.slice(0, trace.length), 'a recording played on');
    assert.deepStrictEqual(page.errors, []);
    await page.close();
  });
};
