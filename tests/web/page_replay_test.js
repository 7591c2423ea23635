// SPDX-License-Identifier: MIT
// A recording the player steers and shares in the page (run by
// web_test.js, whose server, browser and helpers these share):
//   - its bar, dragged, tapped or moved from the keyboard, lands on the
//     game at that tick exactly (the replay tool's trace line there), the
//     game shown following the drag; the seek table (support/seeks.js),
//     as in the other engines;
//   - a link to a moment, or ?play with ?at, opens it paused at that tick;
//     a tick it lacks is answered in words and it plays from its start;
//   - a clip saved from the Game menu is a WebM of one frame a tick, each
//     the window's frame of its tick as far as a lossy codec keeps it; a
//     clip too long or a codec the browser lacks is refused in words
//     before anything starts.
'use strict';

const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { test } = require('node:test');

const { assertSameTrace, poll, readPpm, seekTable } = require('./support');

module.exports = (t) => {
  const state = (page) => page.evaluate('window.vodevevizer.state()');
  const ticks = (page) => page.evaluate('window.vodevevizer.ticks()');
  const message = (page) => page.evaluate('document.getElementById("message").textContent');
  const warnings = (page) => page.evaluate('document.getElementById("warnings").hidden ? "" : document.getElementById("warning-list").textContent');
  const frame = (page) => page.evaluate('new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))');

  // The tool's trace of a golden recording, a line a tick from the load.
  const toolLines = new Map();
  const lines = (file) => {
    if (!toolLines.has(file)) toolLines.set(file, t.replay(path.join(t.golden, file)).split('\n'));
    return toolLines.get(file);
  };
  // The page's trace ends on the tool's line of the tick it shows, and
  // agrees with the tool's all the way there.
  async function assertAtTick(page, file, tick, what) {
    assert.strictEqual(await ticks(page), tick, `${what}: the tick shown`);
    const got = await page.evaluate('window.vodevevizer.traceText()');
    assertSameTrace(got, lines(file).slice(0, tick + 1).join('\n') + '\n', `${what} (tick ${tick})`);
  }

  // A link that shares `file`, as Share writes one, with `rest` after it.
  const linkTo = (file, rest = '') => {
    const packed = zlib.deflateRawSync(fs.readFileSync(path.join(t.golden, file))).toString('base64')
      .replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
    return `#rec=${packed}${rest}`;
  };

  test('the bar of a recording, dragged, tapped or from the keyboard, lands on the game at that tick; the game shown follows the drag', async () => {
    const file = 'exact-frames.script';
    const length = lines(file).length - 2;  // the load's line and the end's newline
    const page = await t.openPage(`?play=/golden/${file}&trace=all&at=0`);
    assert.deepStrictEqual(await page.accessible('document.getElementById("replay-position")'),
      { role: 'slider', name: 'Position in the recording' });
    const bar = await page.evaluate(() => {
      const r = document.getElementById('replay-position').getBoundingClientRect();
      return { left: r.left, width: r.width, y: r.top + r.height / 2 };
    });
    // The thumb's middle runs from half a thumb in to half a thumb short.
    const x = (share) => bar.left + 8 + share * (bar.width - 16);
    const value = () => page.evaluate('Number(document.getElementById("replay-position").value)');

    // Dragged: the game follows while the button is held.
    const mouse = page.page.mouse;
    await mouse.move(x(0.05), bar.y);
    await mouse.down();
    const seen = new Set();
    for (let share = 0.1; share <= 0.6; share += 0.1) {
      await mouse.move(x(share), bar.y, { steps: 3 });
      await frame(page);
      seen.add(await ticks(page));
    }
    assert.ok(seen.size >= 4, `the game shown followed the drag to ${seen.size} ticks only: ${[...seen]}`);
    await mouse.up();
    await frame(page);
    const dragged = await value();
    assert.ok(dragged > length * 0.4 && dragged < length * 0.7, `dragged to ${dragged} of ${length}`);
    await assertAtTick(page, file, dragged, 'let go after a drag');
    assert.strictEqual((await state(page)).replayPaused, true, 'held still as it was');

    // Tapped.
    await page.page.mouse.click(x(0.25), bar.y);
    await frame(page);
    const tapped = await value();
    assert.ok(Math.abs(tapped - length * 0.25) < length * 0.05, `tapped at ${tapped} of ${length}`);
    await assertAtTick(page, file, tapped, 'a tap on the bar');

    // From the keyboard, the bar focused: each key, then where it lands
    // from the tick before.
    await page.evaluate('document.getElementById("replay-position").focus()');
    const keys = [
      ['ArrowUp', (n) => n + 1],
      ['ArrowDown', (n) => n - 1],
      ['ArrowRight', (n) => n + 320],  // five seconds on, as everywhere in a replay
      ['ArrowLeft', (n) => n - 320],
      ['PageUp', (n) => Math.min(length, n + Math.max(1, Math.round(length / 10)))],
      ['End', () => length],
      ['Home', () => 0],
    ];
    for (const [key, to] of keys) {
      const want = to(await ticks(page));
      await page.press(key);
      await page.waitUntil(`window.vodevevizer.ticks() === ${want}`, { what: `${key} to tick ${want}` }).catch(() => {});
      await assertAtTick(page, file, want, key);
      await frame(page);
      assert.strictEqual(await value(), want, `${key}: the bar's value`);
      assert.strictEqual(await page.evaluate('document.getElementById("replay-position").getAttribute("aria-valuetext")'),
        `tick ${want.toLocaleString('en')} of ${length.toLocaleString('en')}`, `${key}: what a screen reader hears`);
    }
    // Space on the bar goes on, and it plays on as a straight replay.
    await page.press(' ');
    await page.waitUntil('window.vodevevizer.ticks() > 100', { what: 'the replay going on' });
    const got = await page.evaluate('window.vodevevizer.traceText()');
    assertSameTrace(got, lines(file).slice(0, got.split('\n').length - 1).join('\n') + '\n', 'played on after the bar');
    assert.deepStrictEqual(page.errors, []);
    await page.close();
  });

  test('the seek table: on, back, to 0, to the end, across a notice box and a widening, each the replay tool\'s tick', () => seekTable({
    open: (query) => t.openPage(query), replay: t.replay, where: (what) => `chromium: ${what}`,
  }));

  test('a link to a moment, or ?play with ?at, opens the recording paused at that tick; a tick it lacks is said in words and it plays from its start', async () => {
    const file = 'exact-frames.script';
    const length = lines(file).length - 2;
    const cases = [
      // address, the tick it opens at (null: it plays from its start), the words
      [`?trace=all${linkTo(file, '&at=777')}`, 777, ''],
      [`?play=/golden/${file}&at=1500&trace=all`, 1500, ''],
      [`?play=/golden/${file}&at=${length}&trace=all`, length, ''],
      [`?trace=all${linkTo(file, '&at=12abc')}`, null, /^The link's moment, “12abc”, is no tick \(a whole number\): the shared game plays from its start\.$/],
      [`?trace=all${linkTo(file, `&at=${length + 1}`)}`, null, new RegExp(`^The link's moment, “${length + 1}”, is past its end, tick ${length.toLocaleString('en')}: the shared game plays from its start\\.$`)],
      [`?play=/golden/${file}&at=-3&trace=all`, null, /^The tick asked for \(\?at\), “-3”, is no tick/],
      ['?at=5', undefined, /^\?at=5: it opens a recording at a tick, and needs one \(\?play\); it is left out\.$/],
    ];
    for (const [query, at, words] of cases) {
      const what = query.replace(/#rec=[^&]*/, '#rec=…');
      const page = await t.openPage(query);
      const s = await state(page);
      if (words) assert.match(await warnings(page), words, `${what}: the words`);
      else assert.strictEqual(await warnings(page), '', `${what}: words`);
      if (at === undefined) {
        assert.strictEqual(s.playing, false, `${what}: a live game`);
      } else if (at === null) {
        assert.ok(s.playing && !s.replayPaused, `${what}: it plays ${JSON.stringify(s)}`);
        await page.waitUntil('window.vodevevizer.ticks() > 30', { what: `${what}: the replay from its start` });
        const got = await page.evaluate('window.vodevevizer.traceText()');
        assertSameTrace(got, lines(file).slice(0, got.split('\n').length - 1).join('\n') + '\n', `${what}: from its start`);
      } else {
        assert.ok(s.playing && s.replayPaused, `${what}: paused ${JSON.stringify(s)}`);
        await assertAtTick(page, file, at, what);
        assert.match(await page.evaluate('document.getElementById("paused").hidden ? "" : document.getElementById("paused").textContent'),
          /^Paused/, `${what}: the sign`);
      }
      assert.deepStrictEqual(page.errors, [], what);
      await page.close();
    }
  });

  test('Share Link to This Moment hands out a link that opens the recording paused at the tick shown', async () => {
    const file = 'exact-frames.script';
    const page = await t.openPage(`?play=/golden/${file}&at=900`);
    await page.evaluate(() => {
      navigator.share = undefined;
      window.copied = [];
      navigator.clipboard.writeText = (text) => { window.copied.push(text); return Promise.resolve(); };
    });
    await page.press('Period');  // a tick on: the moment shared is the one shown
    await page.waitUntil('window.vodevevizer.ticks() === 901', { what: 'a tick on' });
    assert.strictEqual(await page.evaluate('document.getElementById("share-moment").hidden'), false, 'the item while a recording plays');
    await page.click('#game');
    await page.click('#share-moment');
    await page.waitUntil('window.copied.length === 1', { what: 'the link copied' });
    assert.strictEqual(await message(page), 'A link that opens this recording paused at tick 901 is on the clipboard.');
    const link = new URL(await page.evaluate('window.copied[0]'));
    assert.match(link.hash, /^#rec=[A-Za-z0-9_-]+&at=901$/);
    await page.close();

    const opened = await t.openPage(`?trace=all${link.hash}`);
    assert.strictEqual((await state(opened)).replayPaused, true);
    await assertAtTick(opened, file, 901, 'the link opened');
    await opened.click('#game');
    assert.deepStrictEqual(await opened.evaluate(() => [...document.querySelectorAll('#game-items button')].filter((b) => !b.hidden).map((b) => b.textContent)),
      ['Start New Game', 'Share Link to This Moment', 'Save Clip…', 'Exit'], 'the menu while a recording plays');
    await opened.press('Escape');
    await opened.evaluate('document.getElementById("take-over").click()');
    await opened.waitUntil('!window.vodevevizer.state().playing', { what: 'Play on' });
    assert.strictEqual(await opened.evaluate('document.getElementById("share-moment").hidden'), true, 'no moment to share once played on');
    assert.deepStrictEqual(opened.errors, []);
    await opened.close();
  });

  // The page's downloads go to a folder of the test's own.
  async function downloads(page, name) {
    const dir = path.join(t.work, name);
    fs.rmSync(dir, { recursive: true, force: true });
    fs.mkdirSync(dir);
    await (await page.cdp()).send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir });
    return dir;
  }

  async function saveClip(page, seconds) {
    await page.click('#game');
    await page.click('#save-clip');
    await page.evaluate((s) => { document.getElementById('clip-seconds').value = s; }, String(seconds));
    await page.click('#clip-save');
  }

  // Frame `n` of a video, decoded by ffmpeg: {width, height, rgb}.
  const decoded = (video, n, work) => {
    const out = path.join(work, `frame-${n}.ppm`);
    execFileSync('ffmpeg', ['-v', 'error', '-y', '-i', video, '-vf', `select=eq(n\\,${n})`, '-frames:v', '1', '-c:v', 'ppm', out]);
    return readPpm(out);
  };
  // How far apart two pictures are: the mean difference of a channel over
  // the window's frame, which the clip's frame holds at its top left.
  const apart = (clip, window) => {
    if (window.width > clip.width || window.height > clip.height) return Infinity;  // wider than any of the clip's
    let sum = 0;
    for (let y = 0; y < window.height; y++) {
      for (let x = 0; x < window.width * 3; x++)
        sum += Math.abs(clip.rgb[y * clip.width * 3 + x] - window.rgb[y * window.width * 3 + x]);
    }
    return sum / (window.width * window.height * 3);
  };

  test('a clip saved from the Game menu is a WebM of one frame a tick, each the window\'s frame of its tick', async () => {
    const file = 'climb-and-kills.script', from = 690, seconds = 1;
    const page = await t.openPage(`?play=/golden/${file}&at=${from}&pixel=16`);
    const dir = await downloads(page, 'clip');
    await saveClip(page, seconds);
    await page.waitUntil('/^Saved/.test(document.getElementById("message").textContent)', { what: 'the clip saved', timeoutMs: 30000 });
    const last = from + seconds * 64 - 1;
    const name = `vodevevizer-clip-${from}-${last}.webm`;
    assert.strictEqual(await message(page), `Saved ticks ${from} to ${last} as ${name}: 64 frames, one a tick (1.0 s of the game), WebM with VP9.`);
    await page.waitUntil('window.vodevevizer.state().replayPaused', { what: 'held still as before' });
    assert.strictEqual(await ticks(page), last, 'left at the clip\'s last tick');
    assert.deepStrictEqual(page.errors, []);
    await page.close();

    const video = path.join(dir, name);
    await poll(() => fs.existsSync(video) && fs.statSync(video).size > 0, { what: 'the download' });
    const probe = JSON.parse(execFileSync('ffprobe', ['-v', 'error', '-count_frames', '-select_streams', 'v:0',
      '-show_entries', 'stream=codec_name,nb_read_frames', '-of', 'json', video]).toString()).streams[0];
    assert.deepStrictEqual([probe.codec_name, Number(probe.nb_read_frames)], ['vp9', 64], 'the codec and a frame a tick');
    // Each frame nearer the window's frame of its own tick than of the
    // ticks either side: none lost, none twice, none out of turn.
    const script = path.join(t.golden, file);
    for (const n of [0, 31, 63]) {
      const clip = decoded(video, n, t.work);
      const [before, at, after] = [-1, 0, 1].map((d) => apart(clip, t.windowFrame(script, from + n + d, 16, 1).ppm));
      assert.ok(at < 3 && at < before && at < after, `frame ${n}: ${at.toFixed(2)} from tick ${from + n}'s, ${before.toFixed(2)} and ${after.toFixed(2)} from its neighbours'`);
    }
  });

  test('a clip too long, from the end, or in a codec the browser lacks is refused in words before anything starts', async () => {
    const file = 'exact-frames.script';
    const length = lines(file).length - 2;
    const cases = [
      // what, the tick it starts at, seconds, what the page has beforehand, the words
      ['too long', 100, 61, '', /^A clip of 61 seconds is too long: the browser holds a clip in memory until it is saved, so it is 60 seconds at most\.$/],
      ['at the end', length, 5, '', /^The recording is at its end: move back/],
      ['no VP9 nor VP8', 100, 5, 'MediaRecorder.isTypeSupported = () => false;', /^This browser records none of WebM with VP9 or WebM with VP8: no clip can be saved\.$/],
      ['no MediaRecorder', 100, 5, 'delete window.MediaRecorder;', /^This browser cannot record a canvas as a video \(it has no MediaRecorder\): no clip can be saved\.$/],
    ];
    for (const [what, from, seconds, setup, words] of cases) {
      const page = await t.openPage(`?play=/golden/${file}&at=${from}`);
      const at = await ticks(page);
      if (setup) await page.evaluate(setup);
      const dir = await downloads(page, `refused-${what.replace(/ /g, '-')}`);
      await saveClip(page, seconds);
      await page.waitUntil('document.getElementById("message").textContent !== ""', { what: `${what}: the words` });
      assert.match(await message(page), words, what);
      assert.strictEqual(await ticks(page), at, `${what}: the replay moved`);
      assert.strictEqual((await state(page)).replayPaused, true, `${what}: held still as before`);
      assert.deepStrictEqual(fs.readdirSync(dir), [], `${what}: a file saved`);
      assert.deepStrictEqual(page.errors, [], what);
      await page.close();
    }
  });
};
