// SPDX-License-Identifier: MIT
// The notice box: a modal box with the game's words and OK. It has the
// keyboard while it is open. The player closing it (OK, Escape, or some
// other way) is told to `closed()`; the game closing it is not.
export class Notice {
  #box;
  #text;
  #closing = false;  // closed by close(): its close event is not the player's

  constructor(box, text, ok, closed) {
    this.#box = box;
    this.#text = text;
    const byPlayer = (e) => {
      e.preventDefault();
      if (!box.open) return;
      this.close();
      closed();
    };
    ok.addEventListener('click', byPlayer);
    box.addEventListener('cancel', byPlayer);
    box.addEventListener('close', () => {
      if (this.#closing) this.#closing = false;
      else closed();
    });
  }

  get isOpen() {
    return this.#box.open;
  }

  // The box's words while it is open, else null.
  get text() {
    return this.#box.open ? this.#text.textContent : null;
  }

  show(text) {
    this.#text.textContent = text;
    if (!this.#box.open) this.#box.showModal();
  }

  close() {
    if (!this.#box.open) return;
    this.#closing = true;
    this.#box.close();
  }
}
