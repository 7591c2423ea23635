// SPDX-License-Identifier: MIT
// The keyboard on the page: the game's keys (as the window's key filter
// takes them), Alt+G for the Game menu and Alt+S for Start, the keys let go
// when the page loses the keyboard, and a hidden tab, which pauses a game
// in play as the player's Space would.
export class Keys {
  #page;

  // `page`:
  //   game()           the game, or null while none can be told of keys
  //   open()           whether the game is loaded and not closed
  //   noticeUp()       whether the notice box is up
  //   menu             the Game menu
  //   start, area      the Start button, the game's area
  //   pressStart()     as a click on Start
  //   tell(entry, ...) tells the game through vz_`entry`, with the time
  //   lostFocus()      every key held is let go
  //   guard(fn)        fn, any error in it stopping the page
  constructor(page) {
    this.#page = page;
    addEventListener('keydown', page.guard((e) => this.#key(e, true)), true);
    addEventListener('keyup', page.guard((e) => this.#key(e, false)), true);
    addEventListener('blur', page.guard(() => page.lostFocus()));
    document.addEventListener('visibilitychange', page.guard((e) => this.#visibility(e)));
  }

  #key(e, down) {
    const page = this.#page, game = page.game();
    if (!game) return;
    if (down && e.altKey && !e.ctrlKey && !e.metaKey && !e.shiftKey && !page.noticeUp()) {
      if (e.code === 'KeyG') {  // the menu's mnemonic, as on the desktop
        e.preventDefault();
        if (game.held) page.menu.toggle();
        return;
      }
      if (e.code === 'KeyS') {  // Start's
        e.preventDefault();
        if (!page.menu.isOpen && !page.start.hidden && !page.start.disabled) page.pressStart();
        return;
      }
    }
    if (!page.open() || page.noticeUp()) return;  // the notice box lets every key go when it closes
    if (page.menu.isOpen) {
      if (down) page.menu.key(e);
      return;
    }
    const code = e.altKey || e.ctrlKey || e.metaKey ? 0 : game.keys[e.key] || (e.code === 'Space' ? game.keys[' '] : 0);
    if (!code || (code === game.keys[' '] && this.#onControl(e.target))) return;
    e.preventDefault();
    page.tell('key', code, down ? 1 : 0, e.timeStamp);
  }

  // A control that has the keyboard takes Space for itself, as a button does.
  #onControl(target) {
    return target instanceof Element && target !== this.#page.area &&
      target.matches('button, a, input, select, textarea, summary, [tabindex]');
  }

  // A hidden tab pauses a game in play, and it stays paused when the tab
  // shows again. A recording plays on.
  #visibility(e) {
    if (!document.hidden) return;
    const page = this.#page;
    page.lostFocus();
    const game = page.game();
    if (!game || !page.open() || page.noticeUp()) return;
    const f = game.facts();
    if (!f.inPlay || f.replaying) return;
    const space = game.keys[' '];
    page.tell('key', space, 1, e.timeStamp);
    page.tell('key', space, 0, e.timeStamp + 0.001);
  }
}
