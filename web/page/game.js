// SPDX-License-Identifier: MIT
// The WebAssembly module's exports (web/exports.cpp), as the page calls
// them. An export that throws (a trap, or the module's own abort) leaves the
// module in no state to be called again: the game has failed, the page is
// told once, and every later call throws FAILED without reaching it. What
// a call made happen comes back as events, handed on in order once it
// returns.

export const FAILED = Symbol('the game has failed');

// What the page uses of the module's table, by name: a module without one
// of them is not this page's, and the page says so at once.
const USES = {
  actions: ['left', 'right', 'fire', 'pause', 'start', 'faster', 'slower', 'stepBack', 'stepForward', 'toStart', 'toEnd'],
  commands: ['start', 'newGame', 'exit'],
  leans: ['tilt', 'stick'],
  keepTrace: ['none', 'last', 'all'],
};
const EVENTS = {
  shown: ['width', 'height', 'deviceWidth', 'deviceHeight', 'stage', 'start', 'resting', 'ticks', 'paint'],
  notice: ['text'],
  noticeClosed: [],
  handedOver: [],
  closed: [],
  speed: ['speed'],
  position: ['ticks', 'paused'],
  followed: [],
};
const VALUES = ['version', 'pictures', 'scales', 'fewestTwips', 'mostTwips', 'sidePixels', 'speeds'];

// The names of `USES`, `EVENTS` and `VALUES` that `table` lacks.
export function lacking(table) {
  const missing = [];
  for (const [group, names] of Object.entries(USES))
    for (const name of names) if (typeof table[group]?.[name] !== 'number') missing.push(`${group}.${name}`);
  for (const [name, fields] of Object.entries(EVENTS)) {
    const has = table.events?.[name];
    if (!Array.isArray(has)) missing.push(`events.${name}`);
    else for (const field of fields) if (!has.includes(field)) missing.push(`events.${name}.${field}`);
  }
  for (const name of VALUES) if (table[name] === undefined) missing.push(name);
  return missing;
}

export class Game {
  #M;
  #onFail;
  #onEvent;
  #events = [];      // taken from the module, not yet handed on
  #handing = false;  // handing them on: a call meanwhile queues its own after them
  failure = null;  // why the module failed, once it has
  held = false;    // the module holds a game
  table;           // what the page and the game share, as the module says it

  // `onEvent(e)` hears each event; `onFail(e)` once, why the module failed.
  constructor(M, onFail, onEvent) {
    this.#M = M;
    this.#onFail = onFail;
    this.#onEvent = onEvent;
    this.table = JSON.parse(this.text('table'));
    const missing = lacking(this.table);
    if (missing.length) throw new Error(`the game's module does not say ${missing.join(', ')}`);
  }

  get memory() {
    return this.#M.HEAPU8;
  }

  // Calls the export vz_`name`, then hands on the events it queued.
  call(name, ...args) {
    if (this.failure) throw FAILED;
    let r;
    try {
      r = this.#M[`_vz_${name}`](...args);
    } catch (e) {
      this.fail(e);
      throw FAILED;
    }
    this.#handOn();
    return r;
  }

  #handOn() {
    const queued = this.#M.events;
    if (queued?.length) this.#events.push(...queued.splice(0));
    if (this.#handing) return;
    this.#handing = true;
    try {
      while (this.#events.length && !this.failure) this.#onEvent(this.#events.shift());
    } finally {
      this.#handing = false;
    }
  }

  // An action of the table's pressed or let go.
  act(action, down, stamp, now) {
    return this.call('act', this.table.actions[action], down ? 1 : 0, stamp, now);
  }

  // The game as scripts may ask for it (see vz_state).
  state() {
    return JSON.parse(this.text('state'));
  }

  // An export's text.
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

  // A new game, live (`play` null) or playing {text, name} back `speed`
  // times as fast (opened paused at tick `at` unless it is negative),
  // keeping `keepTrace` (a name of the table's) of its trace; false, and
  // error() says why, when the recording cannot be played.
  begin(play, keepTrace, closeAfter, speed, at = -1) {
    // Checked before the game it replaces goes: the module keeps a game whole.
    if (play && !this.check(play)) return false;
    const keep = this.table.keepTrace[keepTrace];
    const ok = this.#withText(play ? play.text : null, (text) => this.#withText(play ? play.name : null,
      (name) => this.call('new', text, name, keep, closeAfter, speed, at)));
    this.held = !!ok;
    return this.held;
  }

  // Whether the recording {text, name} can be played; the game in play
  // stays as it is either way, and error() says why not.
  check(play) {
    return !!this.#withText(play.text, (text) => this.#withText(play.name, (name) => this.call('check', text, name)));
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

  // Whether the game has a picture's file at a scale.
  has(pic, scale) {
    return this.held && this.call('has_picture', pic, scale) === 1;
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
