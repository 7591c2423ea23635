// SPDX-License-Identifier: MIT
// A game shared as a link: its recording, deflated and in base64url, in
// the address's fragment (#rec=...), which no server ever sees, and the
// tick it opens at, paused, for a moment of a recording (&at=TICK). The
// link opened plays that game back, as ?play= does, then hands it over.
// Through the system's share sheet where there is one, else onto the
// clipboard.

const KEY = 'rec';
// A link never unpacks to more than this: no recording is near it.
const MOST_TEXT = 1 << 25;

export class Share {
  // The longest link handed out, in characters: Firefox takes links up to
  // 1 MiB, Chromium up to 2 MiB (bench/web_mobile_bench.js measures them).
  // About an hour of busy play; a longer game goes as a file.
  longest = 1000000;
  #on;

  // `button` shares. `on.recording()` gives the recording so far;
  // `on.moment()` the recording played back and the tick shown, {text,
  // at}; `on.say(text, links)` tells the player what came of it, with
  // links ({text, href} or {text, act}); `on.save()` saves the recording as
  // a file; `on.play(loading)` plays the promise of a shared game {text,
  // name, at} when a link opens in a tab that shows the page already.
  constructor(button, on) {
    this.#on = on;
    button.addEventListener('mousedown', (e) => e.preventDefault());
    button.addEventListener('click', () => this.share());
    addEventListener('hashchange', () => {
      const loading = Share.opened(location.hash);
      if (loading) on.play(loading);
    });
  }

  // The recording `text` as a fragment's value.
  static async pack(text) {
    const stream = new Blob([text]).stream().pipeThrough(new CompressionStream('deflate-raw'));
    const bytes = new Uint8Array(await new Response(stream).arrayBuffer());
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  // The recording a fragment's value holds; throws when it holds none.
  static async unpack(value) {
    if (!/^[A-Za-z0-9_-]*$/.test(value)) throw new Error('the link is damaged');
    let binary;
    try {
      binary = atob(value.replace(/-/g, '+').replace(/_/g, '/'));
    } catch {
      throw new Error('the link is cut short');
    }
    const bytes = Uint8Array.from(binary, (c) => c.charCodeAt(0));
    const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
    const parts = [];
    let size = 0;
    try {
      for (;;) {
        const { done, value: part } = await reader.read();
        if (done) break;
        size += part.length;
        if (size > MOST_TEXT) throw new Error('the link holds far more than a game');
        parts.push(part);
      }
    } catch (e) {
      reader.cancel().catch(() => {});
      throw e.message === 'the link holds far more than a game' ? e : new Error('the link is damaged or cut short');
    }
    return new TextDecoder().decode(await new Blob(parts).arrayBuffer());
  }

  // The shared game in an address's fragment (`location.hash`), {packed,
  // at} (the tick as written, or null), or null.
  static found(hash) {
    const m = new RegExp(`^#${KEY}=(.*?)(?:&at=([^&]*))?$`, 's').exec(hash || '');
    return m ? { packed: m[1], at: m[2] ?? null } : null;
  }

  // The promise of the game {text, name, at, atFrom} a link's fragment
  // shares, broken with the reason when it holds none; null for a fragment
  // of no game. The tick is checked as the game opens.
  static opened(hash) {
    const found = Share.found(hash);
    if (found === null) return null;
    return Share.unpack(found.packed).then((text) => ({ text, name: 'the shared game', at: found.at, atFrom: 'The link\'s moment' }),
      (e) => { throw new Error(`the link's game cannot be read: ${e.message}`); });
  }

  // A link to the page that plays `text`, opened paused at tick `at` if
  // given.
  static async link(text, at = null) {
    return `${location.origin}${location.pathname}#${KEY}=${await Share.pack(text)}${at === null ? '' : `&at=${at}`}`;
  }

  // The player asked to share the game played so far.
  share() {
    return this.#send(this.#on.recording(), null, 'plays this game');
  }

  // The player asked to share the moment of the recording shown.
  async shareMoment() {
    const moment = this.#on.moment();
    if (!moment) return 'nothing plays';
    const { text, at } = moment;
    return this.#send(text, at, `opens this recording paused at tick ${at.toLocaleString('en')}`);
  }

  async #send(text, at, what) {
    const url = await Share.link(text, at);
    if (url.length > this.longest) {
      const kb = (n) => `${Math.ceil(n / 1024)} KB`;
      this.#on.say(`This game is too long for a link (${kb(url.length)}, at most ${kb(this.longest)}): ` +
        'send its recording as a file instead.', [{ text: 'Save the recording', act: () => this.#on.save() }]);
      return 'too long';
    }
    if (navigator.share) {
      try {
        await navigator.share({ title: 'A game of Vodevevizer', url });
        return 'shared';
      } catch (e) {
        if (e.name === 'AbortError') return 'cancelled';
        // No share sheet after all: the clipboard.
      }
    }
    try {
      await navigator.clipboard.writeText(url);
      this.#on.say(`A link that ${what} is on the clipboard.`);
      return 'copied';
    } catch {
      this.#on.say(`Copy this link: it ${what}.`, [{ text: 'The link', href: url }]);
      return 'shown';
    }
  }
}
