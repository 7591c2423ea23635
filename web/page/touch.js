// SPDX-License-Identifier: MIT
// The controls a touch screen plays with: Left and Right held to steer,
// Fire held to shoot, Pause tapped, and a switch to steer by leaning the
// device where it tells its tilt. They sit in the room beside the play area
// or in a band under it, never over it, large enough for a thumb, and
// several fingers work at once (steer with one, fire with another). While
// the how-to-play sheet, which teaches the keys, shows, words say how to
// play with them, beside the play area where there is room, else over the
// sheet's keys.

// A band under the play area: this tall at least and at most, or this
// share of the page's height in between.
const BAND = { least: 84, most: 132, share: 0.13 };
// A strip beside the play area, either side, this wide at least.
const STRIP = 120;
// How to play by touch, beside the play area only where this wide.
const WORDS_WIDTH = 110;

export class Touch {
  #layer;
  #on;
  #controls = {};              // name -> its element
  #fingers = new Map();        // pointerId -> the control it holds
  #held = new Map();           // control -> how many fingers hold it
  #words;                      // how to play by touch
  #wordsAt = null;             // where they go: {beside, over}, each {left, top (their middle), width}
  shown = false;               // wanted: the screen is touched
  layout = null;               // where they sit: 'sides', 'band' or none

  // `parent`: where the controls go (the page's body). `on.key(name, down,
  // stamp)` is called as a control goes down or up, with the event's time
  // stamp: `name` is 'left', 'right', 'fire' or 'pause'. `on.tilt()` when
  // the tilt switch is tapped (a tap the browser trusts to ask for the
  // sensor); `on.shown()` once the controls appear and want room.
  constructor(parent, on) {
    this.#on = on;
    const layer = this.#layer = document.createElement('div');
    layer.id = 'touch';
    layer.hidden = true;
    const make = (name, label, glyph) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.className = `touch-control touch-${name}`;
      b.dataset.control = name;
      b.tabIndex = -1;
      b.setAttribute('aria-label', label);
      b.textContent = glyph;
      layer.append(b);
      this.#controls[name] = b;
      return b;
    };
    make('left', 'Left', '\u25C0');
    make('right', 'Right', '\u25B6');
    make('fire', 'Fire', '\u25B2');
    make('pause', 'Pause', '');
    this.paused(false);
    const tilt = make('tilt', 'Steer by tilting', '\u21C6');
    tilt.setAttribute('aria-pressed', 'false');
    tilt.hidden = true;
    const words = this.#words = document.createElement('p');
    words.id = 'howto';
    words.setAttribute('role', 'status');
    words.hidden = true;
    layer.append(words);
    parent.append(layer);

    layer.addEventListener('pointerdown', (e) => this.#down(e));
    layer.addEventListener('pointermove', (e) => this.#move(e));
    for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) layer.addEventListener(type, (e) => this.#up(e));
    // No mouse events made up from the touch, no focus taken, no long-press
    // menu: the fingers are the game's. The tilt switch wants its click.
    layer.addEventListener('touchstart', (e) => {
      if (e.target !== tilt) e.preventDefault();
    }, { passive: false });
    layer.addEventListener('contextmenu', (e) => e.preventDefault());
    tilt.addEventListener('click', () => this.#on.tilt());

    // A phone or tablet shows them from the start; a desktop with a touch
    // screen from its first touch.
    if (matchMedia('(pointer: coarse)').matches) queueMicrotask(() => this.show());
    else {
      // Once the touch is over and its tap has clicked: the play area may
      // move as the controls take their room.
      const first = (e) => {
        if (e.pointerType !== 'touch') return;
        removeEventListener('pointerup', first, true);
        setTimeout(() => this.show(), 300);
      };
      addEventListener('pointerup', first, true);
    }
  }

  // Wanted from now on: seen once place() has laid them out, never piled
  // up where nothing put them.
  show() {
    if (this.shown) return;
    this.shown = true;
    this.#on.shown();
  }

  // Nothing can be played (the game is over, or none has loaded): the
  // controls step aside, keeping their room.
  idle(on) {
    this.#layer.classList.toggle('idle', on);
  }

  // The pause control turns into the way on while the game is paused:
  // `way`, its words ("Play on", or for a recording "Go on", as its own
  // "Play on" hands the game over).
  paused(on, way = 'Play on') {
    const b = this.#controls.pause;
    b.setAttribute('aria-label', on ? way : 'Pause');
    b.classList.toggle('on', on);
    b.textContent = on ? '\u25B6' : '\u275A\u275A';
    if (on) {
      const label = document.createElement('span');
      label.className = 'touch-label';
      label.textContent = way;
      b.append(label);
    }
  }

  // How to play by touch, in the controls' own signs, said (`on`) while
  // the how-to-play sheet shows, or no more.
  howTo(on) {
    const c = this.#controls, sign = (name) => c[name].firstChild.textContent, words = this.#words;
    if (on) {
      const tilt = c.tilt.hidden ? '' : `${sign('tilt')} to steer by tilting,\n`;
      words.textContent = `Tap ${sign('left')} ${sign('right')} to steer,\n${sign('fire')} to fire, ${sign('pause')} to pause,\n${tilt}Start to play.`;
    }
    if (words.hidden === !on) return;
    words.hidden = !on;
    if (on) this.#placeWords();
  }

  // Beside the play area, between the tilt switch and the arrows, where
  // they fit there; else over the keys the sheet shows.
  #placeWords() {
    const words = this.#words, at = this.#wordsAt;
    if (words.hidden || !at) return;
    const put = (r) => Object.assign(words.style, { left: `${Math.round(r.left)}px`, top: `${Math.round(r.top)}px`, width: `${Math.round(r.width)}px` });
    if (at.beside && at.beside.width >= WORDS_WIDTH) {
      put(at.beside);
      if (words.offsetHeight <= at.beside.height) return;
    }
    put(at.over);
  }

  // The tilt switch, where the device may tell its tilt: `on` whether it
  // steers now.
  tiltSwitch(available, on) {
    const t = this.#controls.tilt;
    t.hidden = !available;
    t.setAttribute('aria-pressed', String(on));
    t.classList.toggle('on', on);
  }

  // The room the play area has in a page `width` x `height` (below the
  // bar) once the controls have theirs: beside the play area or under it,
  // whichever shows the play area the larger (`scale(room)` says how large);
  // beside on a tie. The whole page while the controls are hidden.
  room(width, height, scale) {
    let best = null, largest = -1;
    for (const r of this.#rooms(width, height)) {
      const s = scale(r);
      if (s > largest + 1e-9) [best, largest] = [r, s];
    }
    this.layout = best.layout;
    return { width: Math.max(1, best.width), height: Math.max(1, best.height) };
  }

  // The rooms the play area may take, one for each way the controls may
  // sit, each {layout, width, height}.
  #rooms(width, height) {
    if (!this.shown) return [{ layout: null, width, height }];
    return [
      { layout: 'sides', width: width - 2 * STRIP, height },
      { layout: 'band', width, height: height - Touch.band(height) },
    ];
  }

  static band(height) {
    const { least, most, share } = BAND;
    return Math.round(Math.min(most, Math.max(least, height * share)));
  }

  // Lays the controls out around the play area `area` (a DOMRect-like
  // {left, top, width, height} in CSS pixels) within `safe` ({left, top,
  // right, bottom}: below the bar, clear of the screen's own strips), as
  // room() last chose.
  place(area, safe) {
    const layout = this.layout;
    if (!this.shown) return;
    const c = this.#controls;
    const width = safe.right - safe.left, height = safe.bottom - safe.top;
    const put = (e, left, top, w, h) => Object.assign(e.style, {
      left: `${Math.round(safe.left + left)}px`, top: `${Math.round(safe.top + top)}px`,
      width: `${Math.round(w)}px`, height: `${Math.round(h)}px`,
    });
    // Over the keys of the how-to-play sheet, 43 % of the way down.
    this.#wordsAt = { beside: null, over: { left: area.left + 6, top: area.top + area.height * 0.43, width: area.width - 12 } };
    area = { ...area, left: area.left - safe.left, top: area.top - safe.top };
    const gap = 8;
    this.#layer.classList.remove('sides', 'band');
    if (layout) this.#layer.classList.add(layout);
    this.#layer.hidden = false;
    if (layout === 'sides') {
      // The thumbs' places: the arrows low on the left, Fire low on the
      // right, Pause and the tilt switch high, out of the way.
      const strip = Math.max(0, Math.min(area.left, width - area.left - area.width));
      // Under Pause and the tilt switch, however low the room.
      const under = height - 3 * gap - 48;
      const arrow = Math.min(120, (strip - 3 * gap) / 2, under / 1.25);
      const fire = Math.min(150, strip - 2 * gap, under);
      const low = height - gap;
      put(c.left, (strip - 2 * arrow - gap) / 2, low - arrow * 1.25, arrow, arrow * 1.25);
      put(c.right, (strip + gap) / 2, low - arrow * 1.25, arrow, arrow * 1.25);
      put(c.fire, width - (strip + fire) / 2, low - fire, fire, fire);
      put(c.pause, width - gap - 48, gap, 48, 48);
      put(c.tilt, gap, gap, 48, 48);
      const from = 2 * gap + 48, to = low - arrow * 1.25 - gap;
      this.#wordsAt.beside = { left: safe.left + gap, top: safe.top + (from + to) / 2, width: strip - 2 * gap, height: to - from };
    } else {
      // A band along the bottom: the arrows on the left, Fire on the right,
      // Pause and the tilt switch between, one above the other where the
      // band is tall enough.
      const band = Touch.band(height);
      const size = band - 2 * gap, top = height - band + gap, small = 44;
      const stacked = size >= 2 * small + gap;
      const middle = stacked ? small : 2 * small + gap;
      const arrow = Math.min(size * 1.2, (width - 5 * gap - middle) / 3);
      put(c.left, gap, top, arrow, size);
      put(c.right, 2 * gap + arrow, top, arrow, size);
      put(c.fire, width - gap - arrow, top, arrow, size);
      const from = 3 * gap + 2 * arrow, room = width - gap - arrow - gap - from;
      const x = from + (room - middle) / 2;
      if (stacked) {
        put(c.pause, x, top, small, small);
        put(c.tilt, x, top + size - small, small, small);
      } else {
        put(c.pause, x, top + (size - small) / 2, small, small);
        put(c.tilt, x + small + gap, top + (size - small) / 2, small, small);
      }
    }
    this.#placeWords();
  }

  // Every control let go without telling anyone: the game let go of its
  // keys itself (the page lost the keyboard, the notice box).
  forget() {
    this.#fingers.clear();
    this.#held.clear();
    for (const e of Object.values(this.#controls)) e.classList.remove('held');
  }

  #control(e) {
    const hit = e.target.closest && e.target.closest('[data-control]');
    const name = hit && hit.dataset.control;
    return name && name !== 'tilt' ? name : null;
  }

  #press(name, down, stamp) {
    const n = (this.#held.get(name) || 0) + (down ? 1 : -1);
    this.#held.set(name, Math.max(0, n));
    this.#controls[name].classList.toggle('held', n > 0);
    if ((down && n === 1) || (!down && n === 0)) this.#on.key(name, down, stamp);
  }

  #down(e) {
    const name = this.#control(e);
    if (!name || this.#fingers.has(e.pointerId)) return;
    if (e.pointerType === 'mouse' && e.button !== 0) return;
    e.preventDefault();
    this.#fingers.set(e.pointerId, name);
    this.#press(name, true, e.timeStamp);
  }

  // A finger that slides from one arrow onto the other steers the other
  // way; off the controls it keeps what it holds until it is lifted.
  #move(e) {
    const was = this.#fingers.get(e.pointerId);
    if (was !== 'left' && was !== 'right') return;
    const under = document.elementFromPoint(e.clientX, e.clientY);
    const now = under && under.dataset && under.dataset.control;
    if ((now !== 'left' && now !== 'right') || now === was) return;
    this.#fingers.set(e.pointerId, now);
    this.#press(was, false, e.timeStamp);
    this.#press(now, true, e.timeStamp);
  }

  #up(e) {
    const name = this.#fingers.get(e.pointerId);
    if (!name) return;
    this.#fingers.delete(e.pointerId);
    this.#press(name, false, e.timeStamp);
  }
}
