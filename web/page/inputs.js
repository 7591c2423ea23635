// SPDX-License-Identifier: MIT
// Every way a player plays, tied to the game: the keyboard, the touch
// controls, the tilt of the device and game pads. Each becomes the game's
// own inputs (a key with its event's time stamp, a lean the game turns
// into keys), so a game played so is recorded and replays like one played
// with keys. A new device is added here.
import { Gamepads } from './gamepad.js';
import { Keys } from './keys.js';
import { Tilt } from './tilt.js';
import { Touch } from './touch.js';

export class Inputs {
  #page;
  #codes = {};
  #swallow = new Set();  // pad buttons whose press did something else
  keys;
  touch;
  tilt;
  pads;

  // `parent`: where the touch controls go. `page`:
  //   game()             the game, or null while none can be told of keys
  //   open()             whether the game is loaded and not closed
  //   noticeUp()         whether the notice box is up
  //   menu               the Game menu
  //   start, area        the Start button, the game's area
  //   pressStart()       as a click on Start
  //   finishNotice()     as OK in the notice box
  //   tell(entry, ...)   tells the game through vz_`entry`, with the time
  //   lostFocus()        every key held is let go
  //   say(text)          a word to the player for a few seconds
  //   refit()            fits the game anew: the controls came
  //   guard(fn)          fn, any error in it stopping the page
  constructor(parent, page) {
    this.#page = page;
    this.keys = new Keys(page);
    this.tilt = new Tilt({
      lean: page.guard((degrees) => this.#lean(0, degrees)),
      changed: (on) => this.touch.tiltSwitch(Tilt.available, on),
      say: page.say,
    });
    this.touch = new Touch(parent, {
      key: page.guard((name, down, stamp) => this.#key(name, down, stamp)),
      tilt: () => this.tilt.toggle(),
      shown: () => {
        this.touch.tiltSwitch(Tilt.available, this.tilt.steering);
        page.refit();
      },
    });
    this.pads = new Gamepads({
      button: page.guard((name, down, stamp) => this.#padButton(name, down, stamp)),
      lean: page.guard((value) => this.#lean(1, value)),
    });
  }

  // The game's key codes by the keyboard's names, as the module says them.
  set codes(keys) {
    this.#codes = { left: keys.ArrowLeft, right: keys.ArrowRight, fire: keys.ArrowUp, pause: keys[' '] };
  }

  #listening() {
    const page = this.#page;
    return page.game() && page.open() && !page.noticeUp();
  }

  // A touch on a control closes the menu, as a click elsewhere does.
  #key(name, down, stamp) {
    const code = this.#codes[name];
    if (!code || !this.#listening()) return;
    this.#page.menu.close();
    this.#page.tell('key', code, down ? 1 : 0, stamp);
  }

  // A lean waits while the menu is open: it comes again and again.
  #lean(kind, value) {
    if (this.#listening() && !this.#page.menu.isOpen) this.#page.tell('lean', kind, value);
  }

  // A pad's Start starts where the Start button shows and pauses
  // elsewhere; Start or the fire button closes the notice box. A press
  // spent so is not heard again when it is let go.
  #padButton(name, down, stamp) {
    if (!down && this.#swallow.delete(name)) return;
    const page = this.#page;
    if (down && (name === 'fire' || name === 'start') && page.noticeUp()) {
      this.#swallow.add(name);
      page.finishNotice();
      return;
    }
    if (name === 'start') {
      if (down && !page.start.hidden && !page.start.disabled) {
        this.#swallow.add(name);
        page.pressStart();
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
}
