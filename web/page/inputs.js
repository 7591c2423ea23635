// SPDX-License-Identifier: MIT
// Every way a player plays, tied to the game: the keyboard, the touch
// controls, the tilt of the device and game pads. Each maps its own events
// onto the game's actions (with the event's time stamp) or leans (which
// the game turns into Left and Right); what an action does, and whether
// the game takes it now, is the game's to decide. A new device is added
// here.
import { Gamepads } from './gamepad.js';
import { Keys } from './keys.js';
import { Tilt } from './tilt.js';
import { Touch } from './touch.js';

export class Inputs {
  #page;
  keys;
  touch;
  tilt;
  pads;

  // `parent`: where the touch controls go. `page`:
  //   game()             the game, or null while none can be told of keys
  //   noticeUp()         whether the notice box is up
  //   menu               the Game menu
  //   start, area        the Start button, the game's area
  //   pressStart()       as a click on Start
  //   act(action, down, stamp)  an action of the game's pressed or let go
  //   lean(kind, value)  a lean of the game's: 'tilt' (degrees) or 'stick'
  //   lostFocus()        every key held is let go
  //   hidden()           the page can no longer be seen
  //   say(text)          a word to the player for a few seconds
  //   refit()            fits the game anew: the controls came
  //   guard(fn)          fn, any error in it stopping the page
  constructor(parent, page) {
    this.#page = page;
    this.keys = new Keys(page);
    this.tilt = new Tilt({
      lean: page.guard((degrees) => this.#lean('tilt', degrees)),
      changed: (on) => this.touch.tiltSwitch(Tilt.available, on),
      say: page.say,
    });
    // A touch on a control closes the menu, as a click elsewhere does.
    this.touch = new Touch(parent, {
      key: page.guard((action, down, stamp) => {
        page.menu.close();
        page.act(action, down, stamp);
      }),
      tilt: () => this.tilt.toggle(),
      shown: () => {
        this.touch.tiltSwitch(Tilt.available, this.tilt.steering);
        page.refit();
      },
    });
    this.pads = new Gamepads({
      button: page.guard((action, down, stamp) => page.act(action, down, stamp)),
      lean: page.guard((value) => this.#lean('stick', value)),
    });
  }

  // A lean waits while the menu is open: it comes again and again.
  #lean(kind, value) {
    if (!this.#page.menu.isOpen) this.#page.lean(kind, value);
  }

  // The game let go of every key itself (the page lost the keyboard, the
  // notice box opened): the controls held are forgotten with it.
  forget() {
    this.touch.forget();
  }
}
