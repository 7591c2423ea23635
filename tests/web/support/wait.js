// SPDX-License-Identifier: MIT
// Waiting for a page, or for anything else, to come round.
'use strict';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Calls `check()` every 20 ms until it gives something truthy, and gives
// that; fails naming `what` after `timeoutMs`.
async function poll(check, { what = String(check), timeoutMs = 60000 } = {}) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await check();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(20);
  }
}

// Polls `evaluate(fn, ...args)` (a page's, in any browser) until it gives
// something truthy, and gives that.
function waitUntil(evaluate, fn, { timeoutMs = 60000, what = String(fn), args = [] } = {}) {
  return poll(() => evaluate(fn, ...args), { what, timeoutMs });
}

module.exports = { sleep, poll, waitUntil };
