// SPDX-License-Identifier: MIT
// The page tells the game what the player did and hears back what
// happened (run by web_test.js, whose server and browser these share):
//   - a key crosses into the WebAssembly module once, the events that
//     came back with it handled without another crossing;
//   - the page's sources fake no key and learn nothing by reading the
//     game's state: what happened comes as events.
'use strict';

const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');

const { Tab, sleep } = require('./support');

const root = path.resolve(__dirname, '../..');

module.exports = (t) => {
  test('a key crosses into the module once, with the events that came back', async () => {
    const page = await Tab.open(t.browser, { width: 800, height: 900 });
    // Every call into the module's exports counted, and the events it
    // posted (the arrays of {type} it parses); for each key event, what
    // crossed between the first of the page's listeners and the last.
    await page.page.evaluateOnNewDocument(`
      window.crossed = { calls: 0, events: [], keys: [] };
      const wrap = (instance) => {
        const exports = {};
        for (const [name, value] of Object.entries(instance.exports))
          exports[name] = typeof value !== 'function' ? value : (...args) => (window.crossed.calls++, value(...args));
        return { exports };
      };
      const streaming = WebAssembly.instantiateStreaming, plain = WebAssembly.instantiate;
      WebAssembly.instantiateStreaming = (...a) => streaming(...a).then((r) => ({ module: r.module, instance: wrap(r.instance) }));
      WebAssembly.instantiate = (...a) => plain(...a).then((r) => (r.instance ? { module: r.module, instance: wrap(r.instance) } : r));
      const parse = JSON.parse;
      JSON.parse = (...a) => {
        const v = parse(...a);
        if (Array.isArray(v) && v.length && v.every((e) => typeof e?.type === 'string')) window.crossed.events.push(...v.map((e) => e.type));
        return v;
      };
      let from = null;
      for (const type of ['keydown', 'keyup']) {
        addEventListener(type, () => { from = { calls: window.crossed.calls, events: window.crossed.events.length }; }, true);
        addEventListener(type, (e) => {
          if (from) window.crossed.keys.push([e.type, e.key, window.crossed.calls - from.calls, window.crossed.events.slice(from.events)]);
          from = null;
        });
      }`);
    await page.goto(`${t.base}?trace=all`);
    await page.evaluate('window.vodevevizer.ready');
    await page.click('#start');  // how to play
    await page.click('#start');  // the game
    await page.waitUntil('window.vodevevizer.state().inPlay', { what: 'the game to start' });
    await page.evaluate('window.crossed.keys = []');
    for (const key of ['ArrowRight', 'ArrowLeft', 'ArrowUp', ' ', ' ']) {
      await page.keyDown(key);
      await sleep(50);
      await page.keyUp(key);
    }
    const keys = await page.evaluate('window.crossed.keys');
    assert.strictEqual(keys.length, 10, `key events heard: ${JSON.stringify(keys)}`);
    for (const [type, key, calls, events] of keys)
      assert.strictEqual(calls, 1, `${type} ${JSON.stringify(key)}: ${calls} calls into the module (events ${events.join(', ') || 'none'})`);
    assert.ok(keys.some(([, , , events]) => events.length), `no key brought events back: ${JSON.stringify(keys)}`);
    assert.strictEqual((await page.evaluate('window.vodevevizer.state()')).paused, false, 'Space twice: the game in play again');
    assert.deepStrictEqual(page.errors, []);
    await page.close();
  });

  test('the page fakes no key and reads nothing of what happened from the game\'s state', () => {
    const dir = path.join(root, 'web/page');
    const sources = fs.readdirSync(dir).filter((f) => f.endsWith('.js') && f !== 'sw.js')
      .map((f) => [f, fs.readFileSync(path.join(dir, f), 'utf8')]);
    const cases = [
      // what no source of the page may hold, where it may, and why
      [/\bfacts\b|vz_notice\b|(call|text)\('notice'/, [], 'facts or the notice box read from the module, where its events say what happened'],
      [/\bact\(\s*'|'key'|KeyboardEvent|dispatchEvent/, [], 'an input the player did not give (a Space for a hidden tab)'],
      [/\.state\(\)/, ['view.js', 'scripting.js'], 'the state read for what happened, not for the game\'s size or a script'],
    ];
    for (const [pattern, allowed, what] of cases) {
      const found = sources.filter(([f, text]) => !allowed.includes(f) && pattern.test(text)).map(([f]) => f);
      assert.deepStrictEqual(found, [], `${what}: ${pattern}`);
    }
    // A hidden tab is the game's to hear of.
    const keys = sources.find(([f]) => f === 'keys.js')[1];
    assert.match(keys, /visibilitychange[^\n]*page\.hidden\(\)/, 'a hidden tab told to the game');
  });
};
