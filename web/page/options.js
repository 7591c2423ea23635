// SPDX-License-Identifier: MIT
// What the address asks of the page, each option checked. A value that
// cannot be used is told to the player, with what would be allowed, and
// the game goes on without it.
//
//   ?play=URL   play the recording at URL back
//   ?at=TICK    open it paused at that tick (checked against its length
//               as it opens)
//   ?speed=N    play a recording back N times as fast (1 to the game's
//               fastest)
//   ?ticks=N    end the game after N ticks (0 to 2147483647), as the
//               replay tool's --ticks does
//   ?pixel=T    draw at T twips a pixel (1 to the game's most) instead of
//               fitting the page, as long as the canvas stays within
//               MOST_DEVICE_PIXELS
//   ?trace=K    what is kept of the trace: 0 nothing, 1 or last the last
//               lines and a digest of all, all the whole trace; by default
//               0 (a line tells the whole state: kept, a recording played
//               fast costs the rules' time many times over, and a jump far
//               on must write every line on the way)

import { escape } from './messages.js';

// The most device pixels the canvas may take: what a 4K screen shows.
// Finer, a frame costs the browser seconds and its memory runs out.
export const MOST_DEVICE_PIXELS = 3840 * 2160;
const MOST_TICKS = 2147483647;
const KNOWN = ['play', 'at', 'speed', 'ticks', 'pixel', 'trace'];
// What sites and mail add to a link they pass on, for their own counts:
// none of the page's business, and no word to the player about it.
const TRACKING = /^(utm_.*|mc_.*|fbclid|gclid|gclsrc|dclid|gbraid|wbraid|msclkid|yclid|twclid|ttclid|li_fat_id|igshid|_ga|_gl|_hs(enc|mi)|mkt_tok|oly_(anon|enc)_id|ref_src|s_cid|srsltid|vero_(conv|id))$/i;

export class Options {
  play = null;     // the recording's address, or null
  at = null;       // the tick it opens at, as written, or null
  speed = 1;       // how many times as fast a recording replays
  ticks = -1;      // the game closes after this many ticks; -1 never
  pixel = 0;       // twips a pixel asked for; 0 to fit the page
  trace = null;    // 'none', 'last' or 'all' (see above); null for the default
  problems = [];   // what could not be used, in words (HTML)
  #limited = [];   // checks against the game's own limits, once it says them

  constructor(search) {
    const params = new URLSearchParams(search);
    for (const name of new Set(params.keys())) {
      const values = params.getAll(name);
      if (TRACKING.test(name)) continue;
      if (!KNOWN.includes(name)) {
        this.#problem(name, values[0], `the page knows no such option (it knows ${KNOWN.map((k) => `?${k}`).join(', ')})`, 'it is left out');
        continue;
      }
      if (values.length > 1)
        this.#problem(name, values[1], `?${name} is given ${values.length} times`, `the first, ${Options.quote(values[0])}, counts`);
      this.#take(name, values[0]);
    }
    if (this.at !== null && this.play === null) {
      this.#problem('at', this.at, 'it opens a recording at a tick, and needs one (?play)', 'it is left out');
      this.at = null;
    }
  }

  #take(name, value) {
    const whole = (most) => (/^[0-9]+$/.test(value) && Number(value) <= most ? Number(value) : null);
    switch (name) {
      case 'play':
        if (value.trim() === '') this.#problem(name, value, 'it needs the address of a recording', 'a live game starts instead');
        else this.play = value.trim();
        break;
      case 'at':
        this.at = value;
        break;
      case 'speed': {
        const n = /^\s*[0-9]+(\.[0-9]+)?\s*$/.test(value) ? Number(value) : NaN;
        this.#limited.push(({ fastest }) => {
          if (n >= 1 && n <= fastest) this.speed = n;
          else this.#problem(name, value, `the speed is a number from 1 to ${fastest}`, 'a recording plays at its own speed');
        });
        break;
      }
      case 'ticks': {
        const n = whole(MOST_TICKS);
        if (n !== null) this.ticks = n;
        else this.#problem(name, value, 'the ticks are a whole number from 0 to 2147483647', 'the game runs without an end');
        break;
      }
      case 'pixel': {
        const n = whole(Infinity);
        this.#limited.push(({ mostTwips }) => {
          if (n !== null && n >= 1 && n <= mostTwips) this.pixel = n;
          else this.#problem(name, value, `twips a pixel are a whole number from 1 to ${mostTwips}`, 'the game is drawn to fit the page');
        });
        break;
      }
      case 'trace': {
        const keep = { '': 'last', 1: 'last', last: 'last', all: 'all', 0: 'none' }[value];
        if (keep !== undefined) this.trace = keep;
        else this.#problem(name, value, 'the trace is kept as 0 (none), 1 or last (the last lines), or all', 'the trace is kept as by default');
        break;
      }
    }
  }

  // The options checked against the game's `table` (the fastest replay,
  // the most twips a pixel); what could not be used, in words (HTML).
  limit(table) {
    const before = this.problems.length;
    const limits = { fastest: Math.max(...table.speeds), mostTwips: table.mostTwips };
    for (const check of this.#limited.splice(0)) check(limits);
    return this.problems.slice(before);
  }

  // What is kept of the trace of a game, live or played back.
  keepTrace() {
    return this.trace ?? 'none';
  }

  // Told to the player: the option and its value, what is allowed, and what
  // the page does instead.
  #problem(name, value, allowed, instead) {
    this.problems.push(`<code>?${escape(name)}=${escape(Options.clip(value))}</code>: ` +
      `${escape(allowed)}; ${escape(instead)}.`);
  }

  // A player's text, short enough to show.
  static clip(value) {
    return value.length > 40 ? `${value.slice(0, 40)}…` : value;
  }

  static quote(value) {
    return `“${Options.clip(value)}”`;
  }
}
