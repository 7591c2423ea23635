// SPDX-License-Identifier: MIT
// The recording of the game, copied out of the module after the player's
// inputs and every few seconds of play: should the module fail, the game
// played so far can still be saved. Those copies are made once the page's
// event is over, so that an input crosses into the module once.

const EVERY_MS = 5000;        // while the game moves
const AFTER_INPUT_MS = 250;   // a copy this fresh serves an input too

export class Keeper {
  #read;
  text = '';
  at = -Infinity;  // when copied, performance.now()
  #soon = 0;       // a copy to make once the page's event is over

  // `read()`: the recording as the module has it now, or null when the
  // module cannot be asked.
  constructor(read) {
    this.#read = read;
  }

  // The recording as it stands, copied now if the module can say.
  now(now = performance.now()) {
    const text = this.#read();
    if (text !== null) {
      this.text = text;
      this.at = now;
    }
    return this.text;
  }

  // After an input.
  input(now = performance.now()) {
    if (now - this.at >= AFTER_INPUT_MS) this.#soon ||= setTimeout(() => this.#copy());
  }

  // While the game moves.
  tick(now) {
    if (now - this.at >= EVERY_MS) this.#soon ||= setTimeout(() => this.#copy());
  }

  #copy() {
    this.#soon = 0;
    this.now();
  }

  // A new game: nothing recorded yet.
  forget() {
    clearTimeout(this.#soon);
    this.#soon = 0;
    this.text = '';
    this.at = -Infinity;
  }

  // Hands `text` to the browser as a file to download.
  static save(text) {
    const stamp = new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').slice(0, 15);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
    link.download = `vodevevizer-${stamp}.rec`;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }
}
