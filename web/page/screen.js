// SPDX-License-Identifier: MIT
// The page around the canvas in step with the game: the stage colour, the
// Start button, the Game menu's items and the score a screen reader hears.
// It changes only when it must: any change costs the browser a pass over
// the whole page.
import { FAILED } from './game.js';

const SCORE_EVERY_MS = 500;  // the score, told to a screen reader

export class Screen {
  #ui;
  #canvas;
  #menu;
  #frames;
  #controls = '';
  #score = '';
  #scoreAt = -Infinity;
  #resting = true;
  #reading = 0;  // the score to read once the page's event is over

  // `ui`: the game's `area`, the `loading` sign, the `start` button, the
  // menu's `newGame` and `exit`, and the `score` for readers.
  constructor(ui, canvas, menu, frames) {
    this.#ui = ui;
    this.#canvas = canvas;
    this.#menu = menu;
    this.#frames = frames;
  }

  // A new game: everything is shown afresh.
  reset() {
    clearTimeout(this.#reading);
    this.#reading = 0;
    this.#controls = '';
    this.#score = '';
    this.#resting = true;
  }

  // The game shows `f` (its frame); `open`, whether it is loaded and not
  // closed; `live`, whether the player plays it (no recording replays).
  sync(f, open, live) {
    const ui = this.#ui;
    this.#canvas.stage(f.stage);
    if (ui.area.hidden) ui.area.hidden = false;
    if (!ui.loading.hidden) ui.loading.hidden = true;
    this.#syncControls(f, open, live);
  }

  // What the player can use looks so: Start and "Start New Game" wait while
  // a recording plays, and nothing but the recording's saving acts once the
  // game has ended.
  #syncControls(f, open, live) {
    const ui = this.#ui;
    const s = f.start || { left: 0, top: 0, width: 0, height: 0 };
    const key = `${f.startShown} ${s.left} ${s.top} ${s.width} ${s.height} ${live} ${open}`;
    if (this.#controls === key) return;
    this.#controls = key;
    ui.start.hidden = !f.startShown;
    Object.assign(ui.start.style, { left: `${s.left}px`, top: `${s.top}px`, width: `${s.width}px`, height: `${s.height}px` });
    ui.start.disabled = !live;
    this.#menu.enable(ui.newGame, live);
    this.#menu.enable(ui.exit, open);
  }

  // The score, for a screen reader: twice a second while the game moves,
  // and once more as it comes to rest. `caption()` reads it, once the
  // page's event is over (an input crosses into the module once).
  tellScore(f, now, caption) {
    if (f.resting && this.#resting) return;
    if (!f.resting && now - this.#scoreAt < SCORE_EVERY_MS) return;
    this.#resting = f.resting;
    this.#scoreAt = now;
    this.#reading ||= setTimeout(() => this.#read(caption));
  }

  #read(caption) {
    this.#reading = 0;
    let score;
    try {
      score = caption();
    } catch (e) {
      if (e === FAILED) return;  // the page has said so
      throw e;
    }
    if (score === this.#score) return;
    this.#score = score;
    this.#frames.text('score', () => {
      this.#ui.score.textContent = `Score ${score}`;
    });
  }
}
