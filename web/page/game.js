// SPDX-License-Identifier: MIT
// The WebAssembly module's doors (web/exports.cpp), as the page calls
// them. A door that throws (a trap, or the module's own abort) leaves the
// module in no state to be called again: the game has failed, the page is
// told once, and every later call throws FAILED without reaching it.

export const FAILED = Symbol('the game has failed');
export const COMMAND = { start: 0, newGame: 1, exit: 2 };

export class Game {
  #M;
  #onFail;
  failure = null;  // why the module failed, once it has
  held = false;    // the module holds a game (a refused recording leaves none)

  // What the page and the game agree on, as the module says it.
  keys = {};
  pictures = [];
  scales = 3;
  fewestTwips = 15;
  mostTwips = 60;
  sidePixels = 8;  // the frame's width beyond the client area's

  constructor(M, onFail) {
    this.#M = M;
    this.#onFail = onFail;
    const at = this.call('constants') >> 2;
    const [left, up, right, space, pictures, scales, fewest, most, side] = M.HEAP32.subarray(at, at + 9);
    this.keys = { ArrowLeft: left, ArrowUp: up, ArrowRight: right, ' ': space, Spacebar: space };
    this.pictures = Array.from({ length: pictures }, (_, i) => this.text('picture_name', i));
    this.scales = scales;
    this.fewestTwips = fewest;
    this.mostTwips = most;
    this.sidePixels = side;
  }

  get memory() {
    return this.#M.HEAPU8;
  }

  // Calls the door vz_`name`.
  call(name, ...args) {
    if (this.failure) throw FAILED;
    try {
      return this.#M[`_vz_${name}`](...args);
    } catch (e) {
      this.fail(e);
      throw FAILED;
    }
  }

  // A door's text.
  text(name, ...args) {
    const at = this.call(name, ...args);
    return at ? this.#M.UTF8ToString(at) : null;
  }

  fail(e) {
    if (this.failure) return;
    this.failure = e;
    this.held = false;
    this.#onFail(e);
  }

  // What the page shows around the frame (see vz_facts).
  facts() {
    const at = this.call('facts') >> 2;
    const f = this.#M.HEAP32.subarray(at, at + 19);
    return {
      width: f[0], height: f[1], deviceWidth: f[2], deviceHeight: f[3],
      startShown: f[4] !== 0, start: { left: f[5], top: f[6], width: f[7], height: f[8] },
      closed: f[9] !== 0, replaying: f[10] !== 0, resting: f[11] !== 0, loaded: f[12] !== 0,
      stage: `rgb(${f[13]}, ${f[14]}, ${f[15]})`, noticeUp: f[16] !== 0, inPlay: f[17] !== 0, painting: f[18] !== 0,
    };
  }

  // A new game, live (`play` null) or playing {text, name} back; false,
  // and error() says why, when the recording cannot be played.
  begin(play, keepTrace, closeAfter) {
    const ok = this.#withText(play ? play.text : null, (text) => this.#withText(play ? play.name : null,
      (name) => this.call('new', text, name, keepTrace, closeAfter)));
    this.held = !!ok;
    return this.held;
  }

  error() {
    return this.text('error');
  }

  // The pixels of a picture handed over; the game keeps its own copy.
  givePicture(pic, scale, p) {
    const at = this.#allocate(p.rgba.length);
    try {
      this.#M.HEAPU8.set(p.rgba, at);
      this.call('picture', pic, scale, p.width, p.height, at);
    } finally {
      if (!this.failure) this.#M._free(at);
    }
  }

  // The trace kept, as one text.
  trace() {
    if (!this.held) return '';
    const size = this.call('trace_size');  // first: it makes the text
    const at = this.call('trace');
    return new TextDecoder().decode(this.#M.HEAPU8.subarray(at, at + size));
  }

  // The frame's changed rectangles after a paint: [left, top, width,
  // height] each, device pixels.
  painted(n) {
    const at = this.call('painted') >> 2;
    return this.#M.HEAP32.subarray(at, at + n * 4);
  }

  // A text in the module's memory for the length of `use`.
  #withText(text, use) {
    if (text === null) return use(0);
    const M = this.#M;
    const size = M.lengthBytesUTF8(text) + 1, at = this.#allocate(size);
    M.stringToUTF8(text, at, size);
    try {
      return use(at);
    } finally {
      if (!this.failure) M._free(at);
    }
  }

  #allocate(size) {
    if (this.failure) throw FAILED;
    let at;
    try {
      at = this.#M._malloc(size);
    } catch (e) {
      this.fail(e);
      throw FAILED;
    }
    if (!at) {
      this.fail(new Error(`the game's memory is full (${size} bytes more asked for)`));
      throw FAILED;
    }
    return at;
  }
}
