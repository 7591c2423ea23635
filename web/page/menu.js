// SPDX-License-Identifier: MIT
// The "Game" menu: opened by a click or Alt+G, walked with the arrows,
// closed by Escape, a click elsewhere or an item chosen. Closed from the
// keyboard or by a choice, it gives the keyboard back to the game.
export class Menu {
  #ui;
  #opened;
  #chosen;
  #back;

  // `ui`: the menu's button `game`, its list `items`, the items `newGame`,
  // `shareMoment` and `saveClip` (a recording's, hidden but while one
  // plays) and `exit`, and the `bar` they sit in. `opened()` is called as it
  // opens (a desktop menu takes the keyboard); `chosen(item)` with the
  // item's button once the menu has closed; `back()` gives the keyboard
  // back to the game.
  constructor(ui, opened, chosen, back) {
    this.#ui = ui;
    this.#opened = opened;
    this.#chosen = chosen;
    this.#back = back;
    ui.game.addEventListener('mousedown', (e) => e.preventDefault());
    ui.game.addEventListener('click', () => this.toggle());
    document.addEventListener('mousedown', (e) => {
      if (this.isOpen && !ui.items.contains(e.target) && e.target !== ui.game) this.close();
    });
    for (const item of [ui.newGame, ui.shareMoment, ui.saveClip, ui.exit]) {
      item.addEventListener('mousedown', (e) => e.preventDefault());
      item.addEventListener('click', () => {
        if (!this.enabled(item)) return;  // a desktop menu stays open too
        this.close(true);
        this.#chosen(item);
      });
    }
  }

  get #items() {
    const ui = this.#ui;
    return [ui.newGame, ui.shareMoment, ui.saveClip, ui.exit].filter((item) => !item.hidden);
  }

  // The items of a recording played back, shown while one plays.
  replaying(on) {
    this.#ui.shareMoment.hidden = this.#ui.saveClip.hidden = !on;
  }

  get isOpen() {
    return !this.#ui.items.hidden;
  }

  toggle() {
    if (this.isOpen) this.close(true);
    else this.open();
  }

  open() {
    this.#opened();
    this.#ui.items.hidden = false;
    this.#ui.game.setAttribute('aria-expanded', 'true');
    (this.#items.find((item) => this.enabled(item)) || this.#items[0]).focus();
  }

  // Closes the menu; with `back`, the keyboard goes back to the game.
  close(back = false) {
    if (!this.isOpen) return;
    const ui = this.#ui;
    ui.items.hidden = true;
    ui.game.setAttribute('aria-expanded', 'false');
    if (back) this.#back();
    else if (document.activeElement && ui.bar.contains(document.activeElement)) document.activeElement.blur();
  }

  // An item that can no longer act looks so, and does nothing.
  enable(item, on) {
    if (on) item.removeAttribute('aria-disabled');
    else item.setAttribute('aria-disabled', 'true');
  }

  enabled(item) {
    return item.getAttribute('aria-disabled') !== 'true';
  }

  // A key pressed while the menu is open.
  key(e) {
    const items = this.#items;
    const at = items.indexOf(document.activeElement);
    if (e.key === 'Escape') {
      e.preventDefault();
      this.close(true);
    } else if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      items[(at + (e.key === 'ArrowDown' ? 1 : items.length - 1)) % items.length].focus();
    } else if (e.key === 'Home' || e.key === 'End') {
      e.preventDefault();
      items[e.key === 'Home' ? 0 : items.length - 1].focus();
    } else if (e.key === 'Tab') {
      this.close();  // and the keyboard moves on as Tab says
    }
  }
}
