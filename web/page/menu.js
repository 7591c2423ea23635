// SPDX-License-Identifier: MIT
// The "Game" menu: opened by a click, walked with the arrows, closed by
// Escape, a click elsewhere or an item chosen.
'use strict';

class VodevevizerMenu {
  #ui;
  #opened;
  #chosen;

  // `ui`: the menu's button `game`, its list `items`, the items `newGame`
  // and `exit`, and the `bar` they sit in. `opened()` is called as it
  // opens (a desktop menu takes the keyboard); `chosen(item)` with the
  // item's button once the menu has closed.
  constructor(ui, opened, chosen) {
    this.#ui = ui;
    this.#opened = opened;
    this.#chosen = chosen;
    ui.game.addEventListener('mousedown', (e) => e.preventDefault());
    ui.game.addEventListener('click', () => (this.isOpen ? this.close() : this.open()));
    document.addEventListener('mousedown', (e) => {
      if (this.isOpen && !ui.items.contains(e.target) && e.target !== ui.game) this.close();
    });
    for (const item of [ui.newGame, ui.exit]) {
      item.addEventListener('click', () => {
        this.close();
        this.#chosen(item);
      });
    }
  }

  get isOpen() {
    return !this.#ui.items.hidden;
  }

  open() {
    this.#opened();
    this.#ui.items.hidden = false;
    this.#ui.game.setAttribute('aria-expanded', 'true');
    this.#ui.newGame.focus();
  }

  close() {
    if (!this.isOpen) return;
    const ui = this.#ui;
    ui.items.hidden = true;
    ui.game.setAttribute('aria-expanded', 'false');
    if (document.activeElement && ui.bar.contains(document.activeElement)) document.activeElement.blur();
  }

  // A key pressed while the menu is open.
  key(e) {
    const items = [this.#ui.newGame, this.#ui.exit];
    const at = items.indexOf(document.activeElement);
    if (e.key === 'Escape') {
      e.preventDefault();
      this.close();
    } else if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      items[(at + (e.key === 'ArrowDown' ? 1 : items.length - 1)) % items.length].focus();
    }
  }
}
