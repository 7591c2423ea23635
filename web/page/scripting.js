// SPDX-License-Identifier: MIT
// What scripts and tests may ask the page, as window.vodevevizer. Once the
// module has failed, the answers are the page's last: the module is asked
// nothing more.

// `page`:
//   ready()                  the promise of the game being played
//   ask(fromModule, else)    the module's answer if it can be asked, else else()
//   game()                   the module's exports
//   keeper, shown ({ticks}), view, canvas, pictures, share
//   notice()                 the notice box's text while it is up, or null
//   failed()                 why the page stopped, or null
//   play(text, name)         plays a recording's text back
export function scripting(page) {
  let last = null;  // the game's state as last asked, for once the module has failed
  const api = {
    get ready() { return page.ready(); },
    // The trace lines kept, as the replay tool prints them.
    trace: () => api.traceText().split('\n').filter((line) => line !== ''),
    traceText: () => page.ask((game) => game.trace(), () => ''),
    // How many trace lines there were in all, and the digest of them all
    // (FNV-1a 64, 16 hex digits).
    traceDigest: () => page.ask((game) => ({ lines: game.call('trace_lines'), digest: game.text('trace_digest') }),
      () => ({ lines: 0, digest: '' })),
    // The recording so far, closed with the ticks run so far.
    recording: () => page.ask(() => page.keeper.now(), () => page.keeper.text),
    ticks: () => page.ask((game) => game.call('ticks'), () => page.shown.ticks),
    caption: () => page.ask((game) => game.text('caption'), () => ''),
    state: () => {
      const s = page.ask((game) => (last = game.state()), () => last), failed = !!page.failed();
      if (!s) return failed ? { failed, loaded: false, playing: false } : null;
      return {
        loaded: s.loaded && !failed, closed: s.closed, playing: s.replaying && !failed, resting: s.resting,
        startShown: s.startShown, inPlay: s.inPlay, paused: s.paused, replayPaused: s.replayPaused, speed: s.speed, failed, notice: page.notice(),
        twipsPerPixel: page.view.twips, ratio: page.view.ratio, width: s.width, height: s.height,
      };
    },
    firstFrame: () => page.canvas.firstFrame,
    // The pictures a turn of the phone would need, come: a promise.
    prepared: () => page.view.prepared,
    // A picture's pixels as the page reads them, by name and scale:
    // {width, height, rgba}.
    decodePicture: (pic, scale) => page.pictures.picture(typeof pic === 'number' ? page.game().table.pictures[pic] : pic, scale),
    // Plays a recording's text back, as opening its file does; the promise
    // is broken, with the reason, when the recording cannot be played.
    play: (text, name = 'recording.rec') => page.play(text, name),
    // The longest link Share hands out, in characters.
    get longestLink() { return page.share.longest; },
    set longestLink(n) { page.share.longest = n; },
  };
  return api;
}
