// SPDX-License-Identifier: MIT
// Game pads, through the browser's Gamepad API: the d-pad steers as the
// arrows do, the left stick leans (the game turns a lean into Left and
// Right), the bottom face button fires, Start starts or pauses. The pads
// are read once an animation frame while one is connected, and not at all
// without one.

// The standard layout's buttons and axis.
const BUTTONS = { fire: 0, start: 9, left: 14, right: 15 };
const STICK_X = 0;

export class Gamepads {
  #on;
  #frame = 0;          // the armed animation frame, if any
  #held = new Map();   // pad index -> Set of the buttons it holds
  #lean = 0;           // the lean last told

  // `on.button(name, down, stamp)` as a pad's button goes down or up, with
  // the time it was read: `name` is 'left', 'right', 'fire' or 'start'.
  // `on.lean(value)` as the strongest stick's sideways axis changes, -1
  // (left) to 1; 0 once no pad is left.
  constructor(on) {
    this.#on = on;
    if (!navigator.getGamepads) return;
    addEventListener('gamepadconnected', () => this.#arm());
    addEventListener('gamepaddisconnected', () => {
      cancelAnimationFrame(this.#frame);
      this.#read();
    });
    // Hidden, the page is not read; back in front, a pad may have come.
    document.addEventListener('visibilitychange', () => { if (!document.hidden) this.#arm(); });
    this.#arm();
  }

  #pads() {
    try {
      return Array.from(navigator.getGamepads() || []).filter((p) => p && p.connected !== false);
    } catch {
      return [];  // not allowed here
    }
  }

  #arm() {
    if (!this.#frame && this.#pads().length) this.#frame = requestAnimationFrame(() => this.#read());
  }

  // Reads every pad: what changed since the last look is told.
  #read() {
    this.#frame = 0;
    const stamp = performance.now();
    const pads = this.#pads();
    const seen = new Set();
    let lean = 0;
    for (const pad of pads) {
      seen.add(pad.index);
      const held = this.#held.get(pad.index) || new Set();
      this.#held.set(pad.index, held);
      for (const [name, i] of Object.entries(BUTTONS)) {
        const b = pad.buttons[i];
        this.#set(held, name, !!(b && (b.pressed || b.value > 0.5)), stamp);
      }
      const x = pad.axes[STICK_X] || 0;
      if (Math.abs(x) > Math.abs(lean)) lean = Math.max(-1, Math.min(1, x));
    }
    // A pad unplugged lets go of what it held.
    for (const [index, held] of this.#held) {
      if (seen.has(index)) continue;
      for (const name of [...held]) this.#set(held, name, false, stamp);
      this.#held.delete(index);
    }
    if (lean !== this.#lean) {
      this.#lean = lean;
      this.#on.lean(lean);
    }
    if (pads.length && !document.hidden) this.#frame = requestAnimationFrame(() => this.#read());
  }

  // A button of one pad; the game hears it when the first pad presses it
  // and when the last lets go.
  #set(held, name, down, stamp) {
    if (held.has(name) === down) return;
    const before = this.#holding(name);
    if (down) held.add(name);
    else held.delete(name);
    if (this.#holding(name) !== before) this.#on.button(name, down, stamp);
  }

  #holding(name) {
    for (const held of this.#held.values()) if (held.has(name)) return true;
    return false;
  }
}
