// SPDX-License-Identifier: MIT
// What the page tells the player in words: the message over the stage (a
// game ended, a recording refused, the game failed), each with the links
// that act on it, and the warnings about the address, which the player
// dismisses.
export const escape = (s) => String(s).replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);

export class Messages {
  #ui;

  // `ui`: the `message`, the `warnings` box with its `warningList` and its
  // `warningsOk` button. `dismissed()` is called once the warnings go.
  constructor(ui, dismissed) {
    this.#ui = ui;
    ui.warningsOk.addEventListener('click', () => {
      ui.warnings.hidden = true;
      ui.warningList.textContent = '';
      dismissed();
    });
  }

  // Says `text`, then its links: {text, href, act} each, where `act()`,
  // if given, acts instead of following the link. Nothing said hides the
  // message.
  say(text, links = []) {
    const m = this.#ui.message;
    m.textContent = text;
    links.forEach(({ text: label, href = '#', act }, i) => {
      m.append(i ? ' \u00b7 ' : ' ');
      const a = document.createElement('a');
      a.href = href;
      a.textContent = label;
      if (act) {
        a.addEventListener('click', (e) => {
          e.preventDefault();
          act();
        });
      }
      m.append(a);
    });
    m.hidden = !text;
  }

  // Says `text` for a few seconds: a word that needs no answer, over the
  // play area.
  sayAWhile(text, links = []) {
    this.say(text, links);
    setTimeout(() => { if (this.text.startsWith(text)) this.say(''); }, 8000);
  }

  // The game has stopped, for `failed`: the module failed, or the page
  // itself. `save()` saves the recording as last copied.
  stopped(failed, save) {
    const what = failed instanceof WebAssembly.RuntimeError || /^Aborted/.test(failed?.message || '')
      ? 'the game\'s module failed' : 'the page met an error';
    this.say(`The game has stopped: ${what} (${failed?.message || failed}).`, [
      { text: 'Save the recording', act: save },
      { text: 'Load the page again', href: location.href },
    ]);
  }

  // A recording cannot be played, and `why`; a live game can, with the
  // address's other options.
  refused(why) {
    const live = new URLSearchParams(location.search);
    live.delete('play');
    live.delete('speed');
    this.say(`This recording cannot be played: ${why}.`, [{ text: 'Play a game', href: `${location.pathname}?${live}` }]);
  }

  // The game is paused (`on`) or goes on: said over the play area, with
  // the way on for a finger (`touch`) or the keyboard, and heard.
  paused(on, touch = false, way = 'Play on') {
    const sign = document.getElementById('paused');
    const text = !on ? '' : `Paused\n${touch ? 'Tap \u25B6' : 'Press Space'} to ${way.toLowerCase()}`;
    if (sign.textContent !== text) sign.textContent = text;
    sign.hidden = !on;
  }

  // A warning about what the address asked, in HTML the page wrote.
  warn(html) {
    const item = document.createElement('li');
    item.innerHTML = html;
    this.#ui.warningList.append(item);
    this.#ui.warnings.hidden = false;
  }

  get text() {
    return this.#ui.message.hidden ? '' : this.#ui.message.textContent;
  }
}
