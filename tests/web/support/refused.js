// SPDX-License-Identifier: MIT
// Recordings the page must refuse, opened in the middle of a game: a
// refusal costs the player nothing. The game goes on exactly as it was,
// running or paused, the keys still reach it, and the message names the
// problem. The same check runs in Chromium, Firefox and WebKitGTK.
'use strict';

const assert = require('node:assert');

const { sleep } = require('./wait.js');

const HEADER = '# replay with: --frame 5610 12260 9060 --pixel 15\n';
const OURS = '# vodevevizer 1.0.0 recording\n';

// Each file as "Open recording…" or a drop would hand it over, and what
// the refusal must say.
const REFUSED = [
  { what: 'an empty file', text: '', says: /bad\.rec.*the file is empty/ },
  { what: 'an unknown event', text: `${OURS}${HEADER}10 start\n3523 jump 39\n`, says: /line 4: unknown event 'jump'/ },
  { what: 'a line cut short', text: `${OURS}${HEADER}10 start\n3523 dow`, says: /line 4: unknown event 'dow'/ },
  { what: 'lines out of order', text: `${OURS}${HEADER}30 start\n20 start\n`, says: /line 4: tick 20 comes after tick 30/ },
  {
    what: 'a newer version with an event this one lacks',
    text: `# vodevevizer 2.0.0 recording\n${HEADER}10 start\n20 jump 39\n`,
    says: /line 4: unknown event 'jump'.*made by vodevevizer 2\.0\.0; this is 1\.0\.0/,
  },
  { what: 'a binary file', text: 'PK\u0003\u0004\u0014\u0000\u0008\u0000', says: /bad\.rec is not a recording: line 1 is not text/ },
];

const state = (page) => page.evaluate('window.vodevevizer.state()');
const ticks = (page) => page.evaluate('window.vodevevizer.ticks()');

// `page`: a tab of any engine (evaluate, waitUntil, press, click), on the
// page with a live game loaded. `where(what)` names the engine.
async function refusedRecordingsCostNothing(page, where) {
  await page.click('#start');  // how to play
  await page.waitUntil('!window.vodevevizer.state().startShown || window.vodevevizer.recording().includes(" start")',
    { what: where('the first press of Start') });
  await page.click('#start');  // a game
  await page.waitUntil('window.vodevevizer.state().inPlay', { what: where('a game in play') });
  for (const paused of [false, true]) {
    if (paused) {
      await page.press(' ');
      await page.waitUntil('window.vodevevizer.state().paused', { what: where('the pause') });
    }
    for (const c of REFUSED) {
      const at = `${where(c.what)}, ${paused ? 'paused' : 'running'}`;
      const before = await ticks(page);
      const recordedBefore = await page.evaluate('window.vodevevizer.recording()');
      const answer = await page.evaluate(
        `window.vodevevizer.play(${JSON.stringify(c.text)}, 'bad.rec').then(() => 'played', (e) => e.message)`);
      assert.match(answer, c.says, `${at}: the reason`);
      assert.match(await page.evaluate('document.getElementById("message").textContent'), c.says, `${at}: the message`);
      const s = await state(page);
      assert.deepStrictEqual({ loaded: s.loaded, closed: s.closed, playing: s.playing, paused: s.paused, failed: s.failed },
        { loaded: true, closed: false, playing: false, paused, failed: false }, `${at}: the game as it was`);
      const recorded = await page.evaluate('window.vodevevizer.recording()');
      assert.ok(recorded.startsWith(recordedBefore.slice(0, recordedBefore.lastIndexOf('# ended after'))),
        `${at}: the game's recording goes on from where it was`);
      if (paused) {
        await sleep(300);
        assert.strictEqual((await state(page)).paused, true, `${at}: still paused`);
      } else {
        await page.waitUntil(`window.vodevevizer.ticks() > ${before + 10}`, { what: `${at}: the ticks go on` });
      }
    }
  }
  // The keys still reach the game: it goes on from its pause.
  await page.press(' ');
  await page.waitUntil('window.vodevevizer.state().inPlay', { what: where('the game going on after the refusals') });
}

module.exports = { refusedRecordingsCostNothing, REFUSED };
