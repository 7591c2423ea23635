// SPDX-License-Identifier: MIT
// The keyboard on the page: the game's keys as the actions they are (the
// arrows steer and fire, Space pauses; while a recording plays back they
// move through it, with comma, full stop, Home and End, and + and -
// change its speed),
// Alt+G for the Game menu and Alt+S for Start, the keys let go when the
// page loses the keyboard, and a hidden tab, which the game hears of (it
// pauses a game in play).

const ACTIONS = {
  ArrowLeft: 'left', ArrowRight: 'right', ArrowUp: 'fire', ' ': 'pause', Spacebar: 'pause',
  '+': 'faster', '=': 'faster', '-': 'slower',
  // A recording played back: a tick back and on, its start and its end.
  ',': 'stepBack', '.': 'stepForward', Home: 'toStart', End: 'toEnd',
};

export class Keys {
  #page;

  // `page`:
  //   game()           the game, or null while none can be told of keys
  //   noticeUp()       whether the notice box is up
  //   menu             the Game menu
  //   start, area      the Start button, the game's area
  //   pressStart()     as a click on Start
  //   act(action, down, stamp)  an action pressed or let go
  //   lostFocus()      every key held is let go
  //   hidden()         the page can no longer be seen
  //   guard(fn)        fn, any error in it stopping the page
  constructor(page) {
    this.#page = page;
    addEventListener('keydown', page.guard((e) => this.#key(e, true)), true);
    addEventListener('keyup', page.guard((e) => this.#key(e, false)), true);
    addEventListener('blur', page.guard(() => page.lostFocus()));
    document.addEventListener('visibilitychange', page.guard(() => { if (document.hidden) page.hidden(); }));
  }

  #key(e, down) {
    // A lone Alt, let go, takes the keyboard to the browser's menu bar in
    // Firefox (and Alt, then S, opens its History menu): the keys stay the
    // game's, whose menu is Alt+G.
    if (e.key === 'Alt') {
      e.preventDefault();
      return;
    }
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
    if (page.noticeUp()) return;  // the box has the keyboard; the game lets every key go as it opens
    if (e.target instanceof Element && e.target.closest('dialog[open]')) return;  // another box's too
    if (page.menu.isOpen) {
      if (down) page.menu.key(e);
      return;
    }
    // Up and down on the bar of a recording are its own: a tick on and back.
    if ((e.key === 'ArrowUp' || e.key === 'ArrowDown') && e.target instanceof HTMLInputElement && e.target.type === 'range') return;
    const action = e.altKey || e.ctrlKey || e.metaKey ? null : ACTIONS[e.key] || (e.code === 'Space' ? 'pause' : null);
    if (!action || (action === 'pause' && this.#onControl(e.target))) return;
    e.preventDefault();
    page.act(action, down, e.timeStamp);
  }

  // A control that has the keyboard takes Space for itself, as a button
  // does; a recording's bar has no use for it, and it pauses there too.
  #onControl(target) {
    return target instanceof Element && target !== this.#page.area &&
      target.matches('button, a, input:not([type=range]), select, textarea, summary, [tabindex]');
  }
}
