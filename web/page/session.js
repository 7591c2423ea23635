// SPDX-License-Identifier: MIT
// A game on the page, from its loading to its end: it wakes the game when
// it asks to be woken, tells it of the inputs, the commands and the notice
// box closed, and shows what it paints. A newer game makes an older one's
// loading stand down; a failure, the module's or the page's, stops it all.
import { COMMAND, FAILED } from './game.js';
import { Keeper } from './keeper.js';
import { guarded } from './guard.js';
import { Recordings } from './recordings.js';

export class Session {
  game = null;       // the module's doors, once it has loaded
  failed = null;     // why the page stopped, once it has
  open = false;      // the game is loaded and not closed
  #playing = null;   // what the game plays: null live, or a recording {text, name}
  #generation = 0;   // of begin()
  #deps;
  shown = { state: null, ticks: 0, width: 0, deviceWidth: 0 };

  // `deps`: options, ui ({loading, area}), messages, menu, notice, replayBar,
  // keeper, loader, view, canvas, screen, clock, ready, inputs, and
  // `keyboardBack()`, which gives the keyboard back to the game.
  constructor(deps) {
    this.#deps = deps;
  }

  guard(fn) {
    return guarded(fn, (e) => this.fail(e));
  }

  // The module has loaded: `game`, its doors.
  loaded(game) {
    this.game = game;
  }

  // --- showing --------------------------------------------------------------

  // Shows what the game shows now.
  show() {
    const { view, canvas, screen, keeper, replayBar, ready, notice } = this.#deps;
    const game = this.game, shown = this.shown;
    let f = game.facts();
    if (view.shrink(f)) {
      f = game.facts();
      this.refit();
    }
    canvas.present(game, f, view.ratio);
    if (f.noticeUp && !notice.isOpen) this.#showNotice(game.text('notice'));
    else if (!f.noticeUp && notice.isOpen) notice.close();  // a recording's, closed by the game
    if (f.closed) this.#closed();
    else if (!f.replaying && replayBar.shown) {  // the recording ran out: the player takes over
      this.#deps.clock.setSpeed(1);
      replayBar.hide();
    }
    screen.sync(f, this.open);
    const now = performance.now();
    shown.ticks = game.call('ticks');
    shown.state = f;
    if (this.open && !f.resting) keeper.tick(now);
    screen.tellScore(f, now, () => game.text('caption'));
    replayBar.update(shown.ticks, now);
    if (f.loaded && (f.deviceWidth !== shown.deviceWidth || f.width !== shown.width)) {
      shown.deviceWidth = f.deviceWidth;
      shown.width = f.width;
      if (view.stale()) this.refit();  // the rules widened the game
    }
    ready.shown(f.loaded);
    return f;
  }

  // The window resized, zoomed or turned, the bar grown, or the game
  // widened: the game refits at the new density.
  refit() {
    if (this.failed || !this.game || !this.game.held || !this.game.facts().loaded) return undefined;
    const mine = this.#generation;
    const refitted = this.#deps.view.refit(() => this.show(), () => mine === this.#generation && !this.failed);
    refitted.catch((e) => this.fail(e));
    return refitted;
  }

  // Sleeps until the game wants to be woken (-1: until the page tells it
  // of something).
  #wakeIn(delay) {
    this.#deps.clock.wakeIn(this.open ? delay : -1);
  }

  wake() {
    if (!this.open) return;
    if ((window.devicePixelRatio || 1) !== this.#deps.view.ratio) this.refit();  // not every browser tells
    const delay = this.game.call('wake', this.#deps.clock.now());
    this.show();
    this.#wakeIn(delay);
  }

  // After the page told the game of something: show it, and sleep as long
  // as the game says.
  #after(delay) {
    this.show();
    this.#wakeIn(delay);
  }

  // --- input ----------------------------------------------------------------

  // Tells the game of an input through vz_`entry`, shows it, and keeps the
  // recording's copy fresh.
  tell(entry, ...args) {
    this.#after(this.game.call(entry, ...args, this.#deps.clock.now()));
    this.#deps.keeper.input();
  }

  // Keys held when the page loses the keyboard are let go.
  lostFocus() {
    this.#deps.inputs.forget();
    if (this.game && this.open) this.#after(this.game.call('focus_lost', this.#deps.clock.now()));
  }

  async command(what) {
    const { loader } = this.#deps;
    if (what === COMMAND.start && !loader.howToPlay.done) {
      await this.#deps.wantHowToPlay();
      loader.howToPlay.done = true;
    }
    if (!this.game || !this.open) return;
    this.tell('command', what);
  }

  // A recording played back at `s` times its speed.
  speed(s) {
    if (!this.open) return;
    const { clock, replayBar } = this.#deps;
    clock.setSpeed(s);
    replayBar.speed(s);
    this.#wakeIn(this.game.call('next_wake', clock.now()));
  }

  // The player stops the recording and plays on from its tick.
  takeOver() {
    if (!this.open || !this.game.facts().replaying) return;
    const { clock, replayBar, keeper } = this.#deps;
    const delay = this.game.call('take_over', clock.now());
    clock.setSpeed(1);
    replayBar.hide();
    this.#deps.keyboardBack();
    this.#after(delay);
    keeper.now();
  }

  // --- the notice box and the end -------------------------------------------

  #showNotice(text) {
    this.#deps.inputs.forget();
    this.#deps.notice.show(text);
  }

  // OK, Escape, or the box closed some other way: the game goes on at once,
  // before anything else can show the box again or send a key. (A
  // recording's box the game closes itself, after its delay.)
  finishNotice() {
    this.#deps.notice.close();
    if (this.failed || !this.game || !this.open || !this.game.facts().noticeUp) return;
    this.#after(this.game.call('notice_closed', this.#deps.clock.now()));
    this.#deps.keyboardBack();
  }

  // The recording as last copied, as a file.
  save() {
    const { keeper } = this.#deps;
    Keeper.save(this.failed ? keeper.text : keeper.now());
  }

  #closed() {
    if (!this.open) return;
    const { clock, menu, replayBar, keeper, messages, options } = this.#deps;
    this.open = false;
    clock.stop();
    menu.close();
    replayBar.hide();
    keeper.now();
    const how = options.ticks >= 0 ? `The game stopped after ${this.game.call('ticks')} ticks.` : 'The game has ended.';
    messages.say(how, [
      // The same game again, as the address asks.
      { text: 'Play again', href: location.href, act: this.guard(() => this.begin(this.#playing)) },
      { text: 'Save the recording', act: () => this.save() },
    ]);
  }

  // The game's module failed, or the page itself: nothing runs any more,
  // and the recording as last copied can still be saved.
  fail(e) {
    if (this.failed) return;
    const { ui, clock, replayBar, menu, notice, messages, ready } = this.#deps;
    this.failed = e === FAILED ? this.game.failure : e;
    if (this.game) this.game.fail(this.failed);
    this.open = false;
    clock.stop();
    ui.loading.hidden = true;
    replayBar.hide();
    menu.close();
    for (const item of [ui.newGame, ui.exit]) menu.enable(item, false);
    ui.start.disabled = true;
    notice.close();
    const failed = this.failed;
    const what = failed instanceof WebAssembly.RuntimeError || /^Aborted/.test(failed?.message || '')
      ? 'the game\'s module failed' : 'the page met an error';
    messages.say(`The game has stopped: ${what} (${failed?.message || failed}).`, [
      { text: 'Save the recording', act: () => this.save() },
      { text: 'Load the page again', href: location.href },
    ]);
    ready.break(failed);
  }

  // --- a game ---------------------------------------------------------------

  // A recording on its way (a file, a shared link), played once it has come.
  async playFrom(loading) {
    if (this.failed || !this.game) return;
    this.#deps.ready.reset();
    let play;
    try {
      play = await loading;
    } catch (e) {
      this.refuse(e.message);
      return;
    }
    await this.begin(play);
  }

  // A recording that cannot be played, and why. The game it was to
  // replace, if the player played in it, can still be saved.
  refuse(why, before = '') {
    const { ui, messages, ready } = this.#deps;
    ui.loading.hidden = true;
    const live = new URLSearchParams(location.search);
    live.delete('play');
    live.delete('speed');
    const links = [{ text: 'Play a game', href: `${location.pathname}?${live}` }];
    if (/^\d+ /m.test(before)) links.push({ text: 'Save the game before it', act: () => Keeper.save(before) });
    messages.say(`This recording cannot be played: ${why}.`, links);
    ready.break(new Error(`This recording cannot be played: ${why}`));
  }

  // Starts a game anew: a live one, or the playback of `play`.
  async begin(play) {
    const { ui, options, clock, notice, menu, replayBar, messages, keeper, view, loader, canvas, screen, ready } = this.#deps;
    const game = this.game, mine = ++this.#generation;
    ready.reset();
    const before = game.held && this.shown.state?.loaded ? keeper.now() : '';
    this.open = false;
    ready.arm(false);
    clock.stop();
    notice.close();
    menu.close();
    replayBar.hide();
    messages.say('');
    ui.loading.hidden = false;
    this.shown.state = null;
    clock.setSpeed(1);
    if (!game.begin(play, options.keepTrace(!!play), options.ticks)) {
      this.refuse(Recordings.readable(game.error(), play.name), before);
      return;
    }
    this.#playing = play;
    keeper.forget();
    screen.reset();
    Object.assign(this.shown, { width: 0, deviceWidth: 0 });
    view.begin();
    if (play) loader.howToPlay.wanted = true;  // its ticks are set: every picture first
    const loading = loader.load(loader.needed(view.twips, view.ratio), () => mine === this.#generation);
    loader.howToPlay.loaded = loader.howToPlay.wanted ? loading : null;
    loader.howToPlay.done = false;
    await loading;
    if (mine !== this.#generation || this.failed) return;
    canvas.forget();
    if (play) clock.setSpeed(options.speed);
    const delay = game.call('load', innerWidth, clock.now());
    this.open = true;
    ready.arm();
    keeper.now();
    if (play) replayBar.show(play.name, game.call('replay_length'), clock.speed);
    // The first frame shows after the first tick, in the colours the game
    // plays in; a game closed at once shows as it is.
    if (delay < 0) this.show();
    this.#wakeIn(delay);
    this.refit();  // the window may have changed while the pictures came
  }
}
