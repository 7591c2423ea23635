// SPDX-License-Identifier: MIT
// `fn`, any error in it (or in the promise it returns) told to `fail(e)`:
// every way into the page's code, so that an error stops the page with a
// word to the player rather than leaving a game half run.
export function guarded(fn, fail) {
  return (...args) => {
    try {
      const r = fn(...args);
      if (r instanceof Promise) r.catch(fail);
      return r;
    } catch (e) {
      fail(e);
      return undefined;
    }
  };
}
