// SPDX-License-Identifier: MIT
// Everything a player may play with besides the keyboard, tied to the
// game: the touch controls, the tilt of the device and game pads. Each
// becomes the game's own inputs (a key with its event's time stamp, a
// lean the game turns into keys), so a game played so is recorded and
// replays like one played with keys. Where the controls sit decides how
// much room the play area has: see room().
'use strict';

class VodevevizerHands {
  #door;
  #codes = {};
  #swallow = new Set();  // pad buttons whose press did something else
  touch;
  tilt;
  pads;
  layout = null;  // where the controls sit: 'sides', 'band' or none

  // `parent`: where the touch controls go. `door`, the page:
  //   game()             the game, or null while none can be told of keys
  //   open()             whether the game is loaded and not closed
  //   noticeUp()         whether the notice box is up
  //   menu               the Game menu
  //   start              the Start button
  //   pressStart()       as a click on Start
  //   finishNotice()     as OK in the notice box
  //   tell(door, ...)    tells the game through vz_`door`, with the time
  //   messages           what the page tells the player in words
  //   refit()            fits the game anew: the controls came
  //   fullScreen         the full-screen switch
  //   guard(fn)          fn, any error in it stopping the page
  constructor(parent, door) {
    this.#door = door;
    const say = (text) => VodevevizerHands.say(door.messages, text);
    this.tilt = new VodevevizerTilt({
      lean: door.guard((degrees) => this.#lean(0, degrees)),
      changed: (on) => this.touch.tiltSwitch(VodevevizerTilt.available, on),
      say,
    });
    this.touch = new VodevevizerTouch(parent, {
      key: door.guard((name, down, stamp) => this.#key(name, down, stamp)),
      tilt: () => this.tilt.toggle(),
      shown: () => {
        this.touch.tiltSwitch(VodevevizerTilt.available, this.tilt.steering);
        door.refit();
      },
    });
    this.pads = new VodevevizerGamepads({
      button: door.guard((name, down, stamp) => this.#padButton(name, down, stamp)),
      lean: door.guard((value) => this.#lean(1, value)),
    });
    VodevevizerHands.#fullScreen(door.fullScreen);
  }

  // The game's key codes by the keyboard's names, as the module says them.
  set keys(keys) {
    this.#codes = { left: keys.ArrowLeft, right: keys.ArrowRight, fire: keys.ArrowUp, pause: keys[' '] };
  }

  #listening() {
    const door = this.#door;
    return door.game() && door.open() && !door.noticeUp();
  }

  // A touch on a control closes the menu, as a click elsewhere does.
  #key(name, down, stamp) {
    const code = this.#codes[name];
    if (!code || !this.#listening()) return;
    this.#door.menu.close();
    this.#door.tell('key', code, down ? 1 : 0, stamp);
  }

  // A lean waits while the menu is open: it comes again and again.
  #lean(kind, value) {
    if (this.#listening() && !this.#door.menu.isOpen) this.#door.tell('lean', kind, value);
  }

  // A pad's Start starts where the Start button shows and pauses
  // elsewhere; Start or the fire button closes the notice box. A press
  // spent so is not heard again when it is let go.
  #padButton(name, down, stamp) {
    if (!down && this.#swallow.delete(name)) return;
    const door = this.#door;
    if (down && (name === 'fire' || name === 'start') && door.noticeUp()) {
      this.#swallow.add(name);
      door.finishNotice();
      return;
    }
    if (name === 'start') {
      if (down && !door.start.hidden && !door.start.disabled) {
        this.#swallow.add(name);
        door.pressStart();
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

  // Says `text` to the player for a few seconds: a word that needs no
  // answer, over the play area.
  static say(messages, text, links = []) {
    messages.say(text, links);
    setTimeout(() => { if (messages.text.startsWith(text)) messages.say(''); }, 8000);
  }

  // A full-screen switch where the browser has one: a phone's whole
  // screen for the game, without the browser's bars.
  static #fullScreen(button) {
    button.hidden = !document.fullscreenEnabled;
    button.addEventListener('mousedown', (e) => e.preventDefault());
    button.addEventListener('click', () => {
      if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
      else document.documentElement.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
    });
  }
}
