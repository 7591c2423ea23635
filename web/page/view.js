// SPDX-License-Identifier: MIT
// The density the game is drawn at, twips a pixel and device pixels a
// pixel, chosen for the room the window gives it and chosen again when the
// window is resized, zoomed or turned, or the rules widen the game. The
// twips a pixel change only what is drawn: the game keeps its own frame.
import { MOST_DEVICE_PIXELS } from './options.js';

// The finest the page draws at unasked, as ?pixel may ask.
const LEAST_TWIPS = 1;

export class View {
  #game = null;
  #canvas;
  #options;
  #loader;
  #warn;
  #refused = new Set();  // ?pixel refused at a density, told once
  #wanted = '';          // the view being fetched for
  twips = 0;
  ratio = 1;
  prepared = Promise.resolve();  // the pictures asked ahead() for, come

  // `warn(html)` tells the player a ?pixel cannot be kept.
  constructor(canvas, options, loader, warn) {
    this.#canvas = canvas;
    this.#options = options;
    this.#loader = loader;
    this.#warn = warn;
  }

  set game(game) {
    this.#game = game;
    this.#wanted = '';
  }

  // The view of a new game: its size at the fewest twips says how large it
  // is.
  begin() {
    this.ratio = window.devicePixelRatio || 1;
    this.twips = this.#game.table.fewestTwips;
    this.#game.call('view', this.twips, this.ratio);
    this.twips = this.choose(this.ratio, true);
    this.#game.call('view', this.twips, this.ratio);
    this.#wanted = '';
  }

  // Twips a pixel at `ratio`: asked for in the address, if the canvas stays
  // within MOST_DEVICE_PIXELS; else the fewest at which the game fits the
  // room, whole pixels all, so that it fills the height it is given: more
  // than 15 on a small screen, as the desktop window picks them, and fewer
  // on a large one. With `tell`, a refused ?pixel is said.
  choose(ratio, tell) {
    const game = this.#game, most = MOST_DEVICE_PIXELS, asked = this.#options.pixel;
    const { sidePixels, mostTwips } = game.table, f = game.state();
    const wide = f.width * this.twips, high = f.height * this.twips;  // the client area in twips, about
    const devicePixels = (t) => Math.ceil((wide / t) * ratio) * Math.ceil((high / t) * ratio);
    if (asked) {
      if (devicePixels(asked) <= most) return asked;
      const key = `${asked} ${ratio}`;
      if (tell && !this.#refused.has(key)) {
        this.#refused.add(key);
        this.#warn(`<code>?pixel=${asked}</code>: at ${ratio} device pixels a pixel the game would take ` +
          `${devicePixels(asked).toLocaleString('en')} device pixels, more than the ${most.toLocaleString('en')} ` +
          'of a 4K screen that the page draws at most; the game is drawn to fit the page.');
      }
    }
    // The game as large as it shows in a room: as its size says once it
    // has one, else (not loaded yet) as finely as it fits.
    const room = this.#canvas.room((r) => (wide > 0 && high > 0 ? Math.min(r.width / wide, r.height / high)
      : 1 / game.call('fit_twips', Math.max(1, r.width), Math.max(1, r.height), LEAST_TWIPS)));
    let t = game.call('fit_twips', room.width, room.height, LEAST_TWIPS);
    // A game the rules widened needs more room than it had at first.
    // Stage colour beside a game the rules widened, as much as the game
    // leaves for the window's border when it fits the page.
    const tooWide = (n) => f.loaded && Math.round(wide / n) + sidePixels > room.width;
    while (t < mostTwips && (tooWide(t) || devicePixels(t) > most)) t++;
    return t;
  }

  // A frame larger than the canvas may take is drawn coarser at once, its
  // pictures to follow; true if so.
  shrink(f) {
    if (f.deviceWidth * f.deviceHeight <= MOST_DEVICE_PIXELS) return false;
    this.twips = this.choose(this.ratio, true);
    this.#game.call('view', this.twips, this.ratio);
    return true;
  }

  // Whether the view would be chosen otherwise now.
  stale() {
    return (window.devicePixelRatio || 1) !== this.ratio || this.choose(this.ratio, false) !== this.twips;
  }

  // Chooses the view again: at once where the game has the pictures it
  // needs (a phone has them beforehand, see ahead()), so that a turn shows
  // the game refitted in the frame it is seen in; else once they have
  // come. The game is drawn anew at it (and shows it: an event). `still()`
  // says whether the game is still the one this was for. Only the canvas
  // is placed anew when the view stays.
  async refit(still) {
    const ratio = window.devicePixelRatio || 1;
    const t = this.choose(ratio, true);
    if (t === this.twips && ratio === this.ratio) {
      this.#wanted = '';
      this.#canvas.place(this.ratio);
      return;
    }
    const missing = this.#loader.missing(t, ratio);
    if (!missing.length) {
      this.#wanted = '';
      this.#show(t, ratio);
      return;
    }
    const wanted = `${t} ${ratio}`;
    if (this.#wanted === wanted) return;
    this.#wanted = wanted;
    await this.#loader.load(missing, still);
    if (this.#wanted !== wanted || !still()) return;  // changed again meanwhile
    this.#wanted = '';
    this.#show(t, ratio);
  }

  #show(t, ratio) {
    this.twips = t;
    this.ratio = ratio;
    this.#game.call('view', t, ratio);
    this.#canvas.place(ratio);
  }

  // The pictures a phone turned would need, fetched beforehand, so that a
  // turn refits at once: those of every density the game may take on the
  // screen the other way up, from the whole of it to what the bar, the
  // screen's strips and the touch controls leave at most.
  async ahead(still) {
    const game = this.#game, ratio = this.ratio, fit = (w, h) => game.call('fit_twips', Math.max(1, w), Math.max(1, h), LEAST_TWIPS);
    const width = innerHeight, height = innerWidth, around = width > height ? AROUND.turned : AROUND.upright;
    const list = new Map();
    for (let t = fit(width, height); t <= fit(width - around.width, height - around.height); t++)
      for (const p of this.#loader.missing(t, ratio)) list.set(`${p.pic} ${p.scale}`, p);
    if (list.size && still()) await this.#loader.load([...list.values()], still);
  }
}

// What the page takes around the game at most, in CSS pixels. Turned: the
// bar and the touch controls beside it, the screen's strips each side and
// under it. Upright: the bar and a recording's row over it, the controls'
// band under it (beside it only where that shows it larger) and the
// strips over and under it.
const AROUND = { turned: { width: 480, height: 50 }, upright: { width: 0, height: 310 } };
