// SPDX-License-Identifier: MIT
// Everything a player may play with besides the keyboard, tied to the
// game: the touch controls, the tilt of the device and game pads. Each
// becomes the game's own inputs (a key with its event's time stamp, a
// lean the game turns into keys), so a game played so is recorded and
// replays like one played with keys. Where the controls sit decides how
// much room the play area has: see choose().
'use strict';

class VodevevizerHands {
  #door;
  #codes = {};
  #swallow = new Set();  // pad buttons whose press did something else
  touch;
  tilt;
  pads;
  layout = null;  // where the controls sit: 'sides', 'band' or none

  // `parent`: where the touch controls go. `door` is the page:
  //   key(code, down, stamp)  a key of the game's, as the keyboard's;
  //   lean(kind, value)       0: the device's tilt in degrees, 1: a stick;
  //   start()                 clicks Start if it shows and works: true if so;
  //   confirm()               closes the notice box if it is up: true if so;
  //   say(text)               tells the player something;
  //   roomChanged()           the controls came or went: fit the view anew.
  constructor(parent, door) {
    this.#door = door;
    this.tilt = new VodevevizerTilt({
      lean: (degrees) => door.lean(0, degrees),
      changed: (on) => this.touch.tiltSwitch(VodevevizerTilt.available, on),
      say: (text) => door.say(text),
    });
    this.touch = new VodevevizerTouch(parent, {
      key: (name, down, stamp) => this.#key(name, down, stamp),
      tilt: () => this.tilt.toggle(),
      shown: () => {
        this.touch.tiltSwitch(VodevevizerTilt.available, this.tilt.steering);
        door.roomChanged();
      },
    });
    this.pads = new VodevevizerGamepads({
      button: (name, down, stamp) => this.#padButton(name, down, stamp),
      lean: (value) => door.lean(1, value),
    });
  }

  // The game's key codes by the keyboard's names, as the module says them.
  set keys(keys) {
    this.#codes = { left: keys.ArrowLeft, right: keys.ArrowRight, fire: keys.ArrowUp, pause: keys[' '] };
  }

  #key(name, down, stamp) {
    const code = this.#codes[name];
    if (code) this.#door.key(code, down, stamp);
  }

  // A pad's Start starts where the Start button shows and pauses
  // elsewhere; Start or the fire button closes the notice box. A press
  // spent so is not heard again when it is let go.
  #padButton(name, down, stamp) {
    if (!down && this.#swallow.delete(name)) return;
    if (down && (name === 'fire' || name === 'start') && this.#door.confirm()) {
      this.#swallow.add(name);
      return;
    }
    if (name === 'start') {
      if (down && this.#door.start()) {
        this.#swallow.add(name);
        return;
      }
      name = 'pause';
    }
    this.#key(name, down, stamp);
  }

  // The game let go of every key itself (the page lost the keyboard, the
  // notice box opened): the controls held are forgotten with it.
  forget() {
    this.touch.forget();
  }

  // The room the play area has in a page `width` x `height` (below the
  // bar) once the controls have theirs: beside the play area or under it,
  // whichever shows a play area `wide` x `high` (twips) the larger; beside
  // on a tie. The whole page while the controls are hidden.
  room(width, height, wide, high) {
    let best = null, scale = -1;
    for (const r of this.touch.rooms(width, height)) {
      const s = Math.min(r.width / wide, r.height / high);
      if (s > scale + 1e-9) [best, scale] = [r, s];
    }
    this.layout = best.layout;
    return { width: Math.max(1, best.width), height: Math.max(1, best.height) };
  }

  // Lays the controls out around the play area `area` ({left, top, width,
  // height}, CSS pixels) in a page `width` x `height` whose bar is `bar`
  // tall, as room() last chose.
  place(area, width, height, bar) {
    this.touch.place(this.layout, area, width, height, bar);
  }

  // A full-screen switch where the browser has one: a phone's whole
  // screen for the game, without the browser's bars.
  static fullScreen(button) {
    button.hidden = !document.fullscreenEnabled;
    button.addEventListener('mousedown', (e) => e.preventDefault());
    button.addEventListener('click', () => {
      if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
      else document.documentElement.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
    });
  }
}
