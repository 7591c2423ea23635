// SPDX-License-Identifier: MIT
// What the page shows changes on the browser's display frames only. The
// game ticks on its own grid; whatever a tick changed waits for the next
// animation frame, and a frame with nothing new asks the browser for
// nothing. A change to the document around the canvas costs the browser a
// layout of the page: the texts a screen reader hears (the score, how far a
// recording has played) wait for a frame that changes the layout anyway,
// the game area widening, or for a second at most, and change twice a
// second at most.

const TEXTS_WAIT_MS = 1000;
const TEXTS_EVERY_MS = 500;

export class Frames {
  #asked = false;
  #jobs = new Map();   // key: job() for the next frame; true if it changed the layout
  #texts = new Map();  // key: write() for a text in the document
  #textsDue = false;
  #textsAt = -Infinity;  // when the texts were last written, performance.now()
  #timer = 0;
  #frame;

  // `guard(fn)` wraps a way into the page's code.
  constructor(guard) {
    this.#frame = guard(() => this.#run());
  }

  // Runs `job()` on the next frame, in place of an earlier job of `key`
  // still waiting.
  next(key, job) {
    this.#jobs.set(key, job);
    this.#ask();
  }

  // Runs `write()`, a change of a text in the document, with the next
  // change of the page's layout TEXTS_EVERY_MS after the last, or within
  // TEXTS_WAIT_MS; a later text of the same `key` replaces it.
  text(key, write) {
    this.#texts.set(key, write);
    if (this.#timer || this.#textsDue) return;
    this.#timer = setTimeout(() => {
      this.#timer = 0;
      this.#textsDue = true;
      this.#ask();
    }, TEXTS_WAIT_MS);
  }

  // Runs the job of `key` waiting for the next frame now, if there is one.
  now(key) {
    const job = this.#jobs.get(key);
    if (!job) return;
    this.#jobs.delete(key);
    job();
  }

  #ask() {
    if (this.#asked) return;
    this.#asked = true;
    requestAnimationFrame(this.#frame);
  }

  #run() {
    this.#asked = false;
    const jobs = [...this.#jobs.values()];
    this.#jobs.clear();
    let laidOut = false;
    for (const job of jobs) laidOut = job() === true || laidOut;
    const now = performance.now();
    if (!this.#texts.size || !((laidOut && now - this.#textsAt >= TEXTS_EVERY_MS) || this.#textsDue)) return;
    this.#textsAt = now;
    const texts = [...this.#texts.values()];
    this.#texts.clear();
    clearTimeout(this.#timer);
    this.#timer = 0;
    this.#textsDue = false;
    for (const write of texts) write();
  }
}
