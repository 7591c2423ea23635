// SPDX-License-Identifier: MIT
// The notice box: a modal box with the game's words and OK. It has the
// keyboard while it is open; OK, Escape, or the box closed some other way
// are told to `closed()`.
export class Notice {
  #box;
  #text;

  constructor(box, text, ok, closed) {
    this.#box = box;
    this.#text = text;
    ok.addEventListener('click', (e) => {
      e.preventDefault();
      closed();
    });
    box.addEventListener('cancel', (e) => {
      e.preventDefault();
      closed();
    });
    box.addEventListener('close', closed);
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
    this.#box.showModal();
  }

  close() {
    if (this.#box.open) this.#box.close();
  }
}
