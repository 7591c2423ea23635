// SPDX-License-Identifier: MIT
// The keyboard on the page: the game's keys (as the window's key filter
// takes them), Alt+G for the Game menu and Alt+S for Start, the keys let go
// when the page loses the keyboard, and a hidden tab, which pauses a game
// in play as the player's Space would.
'use strict';

class VodevevizerKeys {
  #door;

  // `door`, the page:
  //   game()           the game, or null while none can be told of keys
  //   open()           whether the game is loaded and not closed
  //   noticeUp()       whether the notice box is up
  //   menu             the Game menu
  //   start, area      the Start button, the game's area
  //   pressStart()     as a click on Start
  //   tell(door, ...)  tells the game through vz_`door`, with the time
  //   lostFocus()      every key held is let go
  //   guard(fn)        fn, any error in it stopping the page
  constructor(door) {
    this.#door = door;
    addEventListener('keydown', door.guard((e) => this.#key(e, true)), true);
    addEventListener('keyup', door.guard((e) => this.#key(e, false)), true);
    addEventListener('blur', door.guard(() => door.lostFocus()));
    document.addEventListener('visibilitychange', door.guard((e) => this.#visibility(e)));
  }

  #key(e, down) {
    const door = this.#door, game = door.game();
    if (!game) return;
    if (down && e.altKey && !e.ctrlKey && !e.metaKey && !e.shiftKey && !door.noticeUp()) {
      if (e.code === 'KeyG') {  // the menu's mnemonic, as on the desktop
        e.preventDefault();
        if (game.held) door.menu.toggle();
        return;
      }
      if (e.code === 'KeyS') {  // Start's
        e.preventDefault();
        if (!door.menu.isOpen && !door.start.hidden && !door.start.disabled) door.pressStart();
        return;
      }
    }
    if (!door.open() || door.noticeUp()) return;  // the notice box lets every key go when it closes
    if (door.menu.isOpen) {
      if (down) door.menu.key(e);
      return;
    }
    const code = e.altKey || e.ctrlKey || e.metaKey ? 0 : game.keys[e.key] || (e.code === 'Space' ? game.keys[' '] : 0);
    if (!code || (code === game.keys[' '] && this.#onControl(e.target))) return;
    e.preventDefault();
    door.tell('key', code, down ? 1 : 0, e.timeStamp);
  }

  // A control that has the keyboard takes Space for itself, as a button does.
  #onControl(target) {
    return target instanceof Element && target !== this.#door.area &&
      target.matches('button, a, input, select, textarea, summary, [tabindex]');
  }

  // A hidden tab pauses a game in play, and it stays paused when the tab
  // shows again. A recording plays on.
  #visibility(e) {
    if (!document.hidden) return;
    const door = this.#door;
    door.lostFocus();
    const game = door.game();
    if (!game || !door.open() || door.noticeUp()) return;
    const f = game.facts();
    if (!f.inPlay || f.replaying) return;
    const space = game.keys[' '];
    door.tell('key', space, 1, e.timeStamp);
    door.tell('key', space, 0, e.timeStamp + 0.001);
  }
}
