// SPDX-License-Identifier: MIT
// A recording fetched or opened, as text the game can read; or, in words,
// why it is none: not found, unreachable, not text, or the first line the
// game cannot read.
export class Recordings {
  // The recording at `url`: {text, name}. Broken with an Error whose
  // message names the address and says why it cannot be had.
  static async fetch(url) {
    let address;
    try {
      address = new URL(url, location.href);
    } catch {
      throw new Error(`${url} is no web address`);
    }
    let response;
    try {
      response = await fetch(address);
    } catch {
      throw new Error(`${url} is unreachable (network error)`);
    }
    if (response.status === 404) throw new Error(`${url} was not found (404)`);
    if (!response.ok)
      throw new Error(`${url} could not be had: the server answered ${response.status}${response.statusText ? ` ${response.statusText}` : ''}`);
    let bytes;
    try {
      bytes = new Uint8Array(await response.arrayBuffer());
    } catch {
      throw new Error(`${url} broke off while it came (network error)`);
    }
    return { text: Recordings.text(bytes, url), name: url };
  }

  // A file the player opened: {text, name}.
  static async open(file) {
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (e) {
      throw new Error(`${file.name} could not be read (${e.message || e})`);
    }
    return { text: Recordings.text(bytes, file.name), name: file.name };
  }

  // The bytes of a recording as text, UTF-8 and no control characters but
  // tabs and line ends; else an Error naming the first line that is not.
  static text(bytes, name) {
    let text;
    try {
      text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    } catch {
      const at = firstBadByte(bytes);
      const line = lineOf(bytes, at);
      throw new Error(`${name} is not a recording: line ${line.number} is not text ` +
        `(the byte 0x${bytes[at].toString(16).padStart(2, '0')}, ${after(line.before)})`);
    }
    Recordings.check(text, name);
    return text;
  }

  // A text that holds a control character is no recording either.
  static check(text, name) {
    const m = /[\x00-\x08\x0b\x0c\x0e-\x1f\x7f]/.exec(text);
    if (!m) return;
    const before = text.slice(0, m.index);
    const number = before.split('\n').length;
    const line = before.slice(before.lastIndexOf('\n') + 1);
    throw new Error(`${name} is not a recording: line ${number} is not text ` +
      `(the control character 0x${m[0].charCodeAt(0).toString(16).padStart(2, '0')}, ${after(line)})`);
  }

  // The game's reason, "NAME:LINE: why", with the bytes it escaped as
  // \xHH shown as the characters they are.
  static readable(reason, name) {
    let why = reason;
    if (why.startsWith(`${name}:`)) {
      why = why.slice(name.length + 1);
      const m = /^(\d+): /.exec(why);
      why = m ? `line ${m[1]}: ${why.slice(m[0].length)}` : why.trim();
      why = `${name} is not a recording the game can play: ${why}`;
    }
    // What cannot be read as a character is named: a character no one sees
    // by its code point, a byte no character by its value.
    return why.replace(/(?:\\x[0-9a-f]{2})+/g, (run) => {
      const bytes = Uint8Array.from(run.match(/[0-9a-f]{2}/g), (h) => parseInt(h, 16));
      let t;
      try {
        t = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
      } catch {
        return [...bytes].map((b) => `[byte 0x${b.toString(16).padStart(2, '0')}]`).join('');
      }
      return t.replace(/[\p{Cc}\p{Cf}\p{Zl}\p{Zp}\p{Co}\ufffd]/gu,
        (c) => `[U+${c.codePointAt(0).toString(16).toUpperCase().padStart(4, '0')}]`);
    });
  }
}

// Where the first byte lies that starts no UTF-8 character.
function firstBadByte(bytes) {
  for (let i = 0; i < bytes.length;) {
    const b = bytes[i];
    const n = b < 0x80 ? 0 : b >= 0xc2 && b <= 0xdf ? 1 : b >= 0xe0 && b <= 0xef ? 2 : b >= 0xf0 && b <= 0xf4 ? 3 : -1;
    if (n < 0) return i;
    // The second byte's range: no overlong forms, surrogates or code
    // points past U+10FFFF.
    const lo = b === 0xe0 ? 0xa0 : b === 0xf0 ? 0x90 : 0x80, hi = b === 0xed ? 0x9f : b === 0xf4 ? 0x8f : 0xbf;
    for (let k = 1; k <= n; k++) {
      const c = bytes[i + k];
      if (c === undefined || c < (k === 1 ? lo : 0x80) || c > (k === 1 ? hi : 0xbf)) return i;
    }
    i += n + 1;
  }
  return 0;
}

function lineOf(bytes, at) {
  let start = 0, number = 1;
  for (let i = 0; i < at; i++) {
    if (bytes[i] === 0x0a) {
      number++;
      start = i + 1;
    }
  }
  const before = new TextDecoder().decode(bytes.subarray(start, at));
  return { number, before };
}

function after(before) {
  if (before === '') return 'at its start';
  const shown = before.length > 20 ? `…${before.slice(-20)}` : before;
  return `after “${shown}”`;
}
