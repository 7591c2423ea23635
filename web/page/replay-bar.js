// SPDX-License-Identifier: MIT
// The controls of a recording played back: how far it has come, its speed,
// and the way out, which stops it and hands the game to the player at the
// tick it has reached. A recording may run for years of ticks; the player
// need not wait for it.

const SHOWN_EVERY_MS = 250;  // how far it is, said at most this often
const COUNT = new Intl.NumberFormat('en');
// Millions of ticks said short, so that the bar keeps to one row.
const SHORT = new Intl.NumberFormat('en', { notation: 'compact', maximumFractionDigits: 1 });

export class ReplayBar {
  #ui;
  #length = -1;
  #shownAt = -Infinity;
  #shown = '';
  #text;
  #speed;
  #speeds = [];  // the speed buttons, each with data-speed

  // `ui`: the bar `replay`, its `progress` bar, the text `where`, the
  // `speeds` group (its buttons are the game's speeds) and the `stop`
  // button. `speed(s)` and `stop()` are called when the player asks;
  // `text(key, write)` writes a text into the page when the page next
  // changes.
  constructor(ui, { speed, stop, text }) {
    this.#ui = ui;
    this.#text = text;
    this.#speed = speed;
    ui.stop.addEventListener('mousedown', (e) => e.preventDefault());
    ui.stop.addEventListener('click', () => stop());
  }

  // A button for each of the game's `speeds`.
  #makeSpeeds(speeds) {
    if (this.#speeds.length) return;
    this.#speeds = speeds.map((s) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.dataset.speed = String(s);
      const part = { 0.25: ['\u00bc', 'A quarter as fast'], 0.5: ['\u00bd', 'Half as fast'] }[s];
      b.textContent = `\u00d7${part ? part[0] : s}`;
      b.setAttribute('aria-label', part ? part[1] : s === 1 ? 'As fast as it was played' : `${s} times as fast`);
      b.addEventListener('mousedown', (e) => e.preventDefault());
      b.addEventListener('click', () => this.#speed(s));
      return b;
    });
    this.#ui.speeds.append(...this.#speeds);
  }

  get shown() {
    return !this.#ui.replay.hidden;
  }

  // A recording of `length` ticks (-1: it does not say) begins, at `speed`
  // of the game's `speeds`.
  show(name, length, speed, speeds) {
    this.#makeSpeeds(speeds);
    this.#length = length;
    this.#ui.replay.title = `Playing back ${name}`;
    this.#ui.progress.max = Math.max(1, length);
    this.speed(speed);
    this.#shownAt = -Infinity;
    this.#shown = '';
    this.#ui.replay.hidden = false;
  }

  hide() {
    this.#ui.replay.hidden = true;
  }

  speed(s) {
    for (const b of this.#speeds) b.setAttribute('aria-pressed', String(Number(b.dataset.speed) === s));
  }

  // The recording has come to `tick`; said a few times a second at most,
  // and written with the page's next change, as the text changes the
  // page's layout.
  update(tick, now = performance.now()) {
    if (!this.shown || now - this.#shownAt < SHOWN_EVERY_MS) return;
    this.#shownAt = now;
    const count = this.#length >= 1e6 ? SHORT : COUNT;
    const where = this.#length >= 0 ? `${count.format(tick)} / ${count.format(this.#length)}` : count.format(tick);
    if (where === this.#shown) return;
    this.#shown = where;
    const exact = COUNT, length = this.#length;
    this.#text('replay', () => {
      this.#ui.where.textContent = where;
      this.#ui.progress.value = Math.min(tick, Math.max(1, length));
      this.#ui.progress.setAttribute('aria-valuetext', length >= 0
        ? `tick ${exact.format(tick)} of ${exact.format(length)}` : `tick ${exact.format(tick)}`);
    });
  }
}
