// SPDX-License-Identifier: MIT
// The alarm that wakes the game when it asks, never sooner and never by
// animation frames. The game keeps its own time, faster while a recording
// replays at speed: every time the page tells it is performance.now().
export class Clock {
  speed = 1;  // how fast a recording replays: at speed, ticks fall due sooner than a timer fires
  #timer = 0;         // the armed wake-up, if any
  #posted = false;    // a wake-up posted to run at once
  #channel = new MessageChannel();
  #ring;

  // `ring()` is called when the alarm goes off.
  constructor(ring) {
    this.#ring = ring;
    this.#channel.port1.onmessage = () => this.#wake();
  }

  now() {
    return performance.now();
  }

  // Rings when `delay` milliseconds have passed; -1: never, until set
  // again.
  wakeIn(delay) {
    this.stop();
    if (delay < 0) return;
    if (delay === 0 || (this.speed > 1 && delay < 4)) {
      // At once, without the browser's minimum delay for chained timers.
      if (!this.#posted) {
        this.#posted = true;
        this.#channel.port2.postMessage(0);
      }
      return;
    }
    this.#timer = setTimeout(() => this.#wake(), delay);
  }

  stop() {
    clearTimeout(this.#timer);
    this.#timer = 0;
  }

  #wake() {
    this.#timer = 0;
    this.#posted = false;
    this.#ring();
  }
}
