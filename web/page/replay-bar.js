// SPDX-License-Identifier: MIT
// The controls of a recording played back: where it is, a bar to move it
// anywhere (dragged, tapped or from the keyboard), its speed, and the way
// out, which stops it and hands the game to the player at the tick it has
// reached. A recording may run for years of ticks; the player need not
// wait for it.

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
  #frame;
  #speed;
  #seek;
  #showing;
  #speeds = [];  // the speed buttons, each with data-speed
  #held = false;  // the player holds the bar's thumb
  #wanted = null;  // the tick the bar was moved to, sought on the next display frame

  // `ui`: the bar `replay`, its `position` bar (a range input), the text
  // `where`, the `speeds` group (its buttons are the game's speeds) and
  // the `stop` button. `speed(s)`, `seek(tick)` and `stop()` are called
  // when the player asks; `text(key, write)` writes a text into the page
  // when the page next changes, `frame(key, job)` runs a job on the next
  // display frame; `showing(on)` as the controls show or go.
  constructor(ui, { speed, seek, stop, text, frame, showing }) {
    this.#ui = ui;
    this.#showing = showing;
    this.#text = text;
    this.#frame = frame;
    this.#speed = speed;
    this.#seek = seek;
    ui.stop.addEventListener('mousedown', (e) => e.preventDefault());
    ui.stop.addEventListener('click', () => stop());
    const bar = ui.position;
    // Dragged, the game shown follows once a display frame at most; let
    // go, it lands on the tick the bar says.
    bar.addEventListener('pointerdown', () => { this.#held = true; });
    for (const type of ['pointerup', 'pointercancel', 'lostpointercapture'])
      bar.addEventListener(type, () => { this.#held = false; });
    bar.addEventListener('input', () => {
      this.#wanted = Number(bar.value);
      this.#frame('seek', () => this.#flush());
      this.#say(this.#wanted, true);
    });
    bar.addEventListener('change', () => {
      this.#held = false;
      this.#wanted = Number(bar.value);
      this.#flush();
    });
  }

  #flush() {
    if (this.#wanted === null) return;
    const to = this.#wanted;
    this.#wanted = null;
    this.#seek(to);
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
    const bar = this.#ui.position;
    bar.max = String(Math.max(1, length));
    bar.value = '0';
    bar.disabled = length < 1;
    this.#held = false;
    this.#wanted = null;
    this.speed(speed);
    this.#shownAt = -Infinity;
    this.#shown = '';
    this.#ui.replay.hidden = false;
    this.#showing(true);
  }

  hide() {
    this.#ui.replay.hidden = true;
    this.#wanted = null;
    this.#showing(false);
  }

  speed(s) {
    for (const b of this.#speeds) b.setAttribute('aria-pressed', String(Number(b.dataset.speed) === s));
  }

  // The recording has come to `tick`; said a few times a second at most,
  // and written with the page's next change, as the text changes the
  // page's layout. `landed`: a seek landed there, or the replay stopped or
  // went on, which the bar shows at once.
  update(tick, now = performance.now(), landed = false) {
    if (!this.shown || (!landed && now - this.#shownAt < SHOWN_EVERY_MS)) return;
    this.#shownAt = now;
    // Under the player's finger the bar stays where it is held. Where a
    // seek landed it shows on the next display frame; in play the thumb
    // moves with the words, as it costs the page a layout.
    const bar = this.#ui.position;
    const move = () => { if (!this.#held && this.#wanted === null) bar.value = String(tick); };
    if (landed) this.#frame('position', move);
    this.#say(tick, landed, move);
  }

  // Where it is, in words: at once for a screen reader where the player
  // moved it, and on the page with its next change.
  #say(tick, now = false, move = () => {}) {
    const count = this.#length >= 1e6 ? SHORT : COUNT;
    const where = this.#length >= 0 ? `${count.format(tick)} / ${count.format(this.#length)}` : count.format(tick);
    const length = this.#length;
    const words = length >= 0 ? `tick ${COUNT.format(tick)} of ${COUNT.format(length)}` : `tick ${COUNT.format(tick)}`;
    const bar = this.#ui.position;
    if (now) bar.setAttribute('aria-valuetext', words);
    if (where === this.#shown) return;
    this.#shown = where;
    this.#text('replay', () => {
      move();
      this.#ui.where.textContent = where;
      bar.setAttribute('aria-valuetext', words);
    });
  }
}
