// SPDX-License-Identifier: MIT
// The game's time on the page: its clock, the page's milliseconds, faster
// while a recording plays back at speed; and the alarm that wakes the game
// when it asks, never sooner and never by animation frames.
export class Clock {
  speed = 1;  // game milliseconds a real one
  #base = 0;
  #real = 0;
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
    return this.#base + (performance.now() - this.#real) * this.speed;
  }

  // The clock runs on without a jump at its new speed.
  setSpeed(s) {
    this.#base = this.now();
    this.#real = performance.now();
    this.speed = s;
  }

  // Rings when `delay` game milliseconds have passed; -1: never, until
  // set again.
  wakeIn(delay) {
    this.stop();
    if (delay < 0) return;
    // At speed, a tick falls due sooner than a timer can fire.
    if (delay === 0 || (this.speed > 1 && delay / this.speed < 4)) {
      // At once, without the browser's minimum delay for chained timers.
      if (!this.#posted) {
        this.#posted = true;
        this.#channel.port2.postMessage(0);
      }
      return;
    }
    this.#timer = setTimeout(() => this.#wake(), delay / this.speed);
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
