// SPDX-License-Identifier: MIT
// Seeks in a recording played back, in any browser: the page's bar moved
// to each tick of a table in turn (on, back, to 0, to the end, onto the
// tick a notice box opens and past it, across a widening), and after each
// the page's trace agrees with the replay tool's up to that tick, the
// notice box is up just where the game has it, and the play area is as
// wide as the game's frame there.
'use strict';

const assert = require('node:assert');
const path = require('node:path');

const { golden, assertSameTrace } = require('./traces.js');

// Each recording, opened paused at its first tick, then the ticks sought in
// turn: [tick ('end' for its end), what, the notice box up].
const SEEKS = [
  ['exact-frames.script', [
    [900, 'on', false],
    [300, 'back', false],
    [0, 'to 0', false],
    ['end', 'to the end', false],
    [1, 'from the end back to tick 1', false],
  ]],
  // Its box opens at tick 2458; the game widens from tick 2223.
  ['items-and-combat.script', [
    [2458, 'onto the tick its notice box opens', true],
    [2600, 'on past the notice box', false],
    [2400, 'back before the notice box', false],
    [2100, 'back before the widening', false],
    [2300, 'on across the widening', false],
    [2458, 'on across both onto the notice box', true],
  ]],
];

// Runs the table: `open(query)` opens the page, `replay(file)` is the
// replay tool's trace of a recording, `where(what)` names the browser.
async function seekTable({ open, replay, where }) {
  for (const [file, seeks] of SEEKS) {
    const want = replay(path.join(golden, file)).split('\n');
    const end = want.length - 2;  // a line a tick after the load's; the text ends with a line end
    const page = await open(`?play=/golden/${file}&at=0&trace=all`);
    for (const [to, how, box] of seeks) {
      const tick = to === 'end' ? end : to;
      const what = where(`${file}, ${how} (tick ${tick})`);
      await page.evaluate(`(() => {
        const bar = document.getElementById('replay-position');
        bar.value = '${tick}';
        bar.dispatchEvent(new Event('change'));
      })()`);
      await page.waitUntil(`window.vodevevizer.ticks() === ${tick}`, { what, timeoutMs: 10000 });
      assertSameTrace(await page.evaluate('window.vodevevizer.traceText()'), want.slice(0, tick + 1).join('\n') + '\n', what);
      const s = await page.evaluate('window.vodevevizer.state()');
      assert.strictEqual(s.replayPaused, true, `${what}: held still`);
      assert.strictEqual(!!s.notice, box, `${what}: the notice box ${s.notice ? 'up' : 'not up'}`);
      assert.strictEqual(await page.evaluate('document.getElementById("notice").open'), box, `${what}: the notice box on the page`);
      // The play area follows on the next display frame.
      await page.waitUntil(`Math.round(document.getElementById('area').getBoundingClientRect().width) === ${s.width}`,
        { what: `${what}: the play area ${s.width} px wide`, timeoutMs: 5000 });
    }
    assert.deepStrictEqual(await page.errors, [], where(`${file}: errors in the page`));
    await page.close();
  }
}

module.exports = { seekTable };
