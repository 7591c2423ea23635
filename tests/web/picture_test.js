// SPDX-License-Identifier: MIT
// The replay tool's picture of a tick is the page's canvas at that tick,
// pixel for pixel but for the score's glyphs (each draws them in its own
// font): run by web_test.js, whose server and browser these share.
'use strict';

const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');

const { Tab, canvasPixels, differingPixel, readPng } = require('./support');

module.exports = (t) => {
  test('the replay tool\'s PNG of a tick is the page\'s canvas at that tick', async () => {
    const cases = [
      // recording, ticks, device pixel ratio: what it shows
      ['climb-and-kills.script', 20, 2],       // the how-to-play sheet from its 2x file
      ['climb-and-kills.script', 1500, 1],     // a climb in a widened window
      ['items-and-combat.script', 1700, 1.5],  // items and enemy fire, between two files
    ];
    for (const [file, n, ratio] of cases) {
      const what = `${file} after ${n} ticks at ratio ${ratio}`;
      const script = path.join(t.golden, file);
      const header = fs.readFileSync(script, 'utf8').split('\n')[1].replace(/^# replay with: /, '').split(' ');
      const png = path.join(t.work, 'tool.png');
      execFileSync(t.replayTool, [...header, '--script', script, '--ticks', String(n), '--final',
        '--png', String(n), png, '--ratio', String(ratio)], { stdio: ['ignore', 'ignore', 'inherit'] });
      const tool = readPng(fs.readFileSync(png));
      const rgb = Buffer.alloc(tool.width * tool.height * 3);
      for (let i = 0; i < tool.width * tool.height; i++) tool.rgba.copy(rgb, i * 3, i * 4, i * 4 + 3);

      const page = await Tab.open(t.browser, { ratio });
      await page.goto(`${t.base}?play=/golden/${file}&speed=64&ticks=${n}&pixel=15`);
      await page.evaluate('window.vodevevizer.ready');
      await page.waitUntil('window.vodevevizer.state().closed', { what, timeoutMs: 120000 });
      const shown = await page.evaluate(canvasPixels);
      const label = t.windowFrame(script, n, 15, ratio).label;
      const differs = differingPixel(Buffer.from(shown.data, 'base64'), shown.width, shown.height,
        { width: tool.width, height: tool.height, rgb }, [label]);
      assert.strictEqual(differs, null, `${what}: the canvas against the tool's PNG`);
      await page.close();
    }
  });
};
