// SPDX-License-Identifier: MIT
// The promise scripts wait on: kept once a game has loaded and shows,
// broken, with the reason, when it cannot start (the page says why too, so
// nobody need be listening).
export class Ready {
  promise = null;
  #resolve = null;
  #reject = null;
  #settled = true;
  #pending = false;  // kept once the game shows as loaded

  constructor() {
    this.reset();
  }

  // A new promise for a new game, unless the last is still to be kept.
  reset() {
    if (!this.#settled) return;
    this.#settled = false;
    this.promise = new Promise((resolve, reject) => {
      this.#resolve = (v) => {
        this.#settled = true;
        resolve(v);
      };
      this.#reject = (e) => {
        this.#settled = true;
        reject(e);
      };
    });
    this.promise.catch(() => {});
  }

  // The game loads: the promise is kept once it shows.
  arm(on = true) {
    this.#pending = on;
  }

  shown(loaded) {
    if (!this.#pending || !loaded) return;
    this.#pending = false;
    this.#resolve();
  }

  break(e) {
    this.#reject(e);
  }
}
