// SPDX-License-Identifier: MIT
// A game on the page, from its loading to its end: it wakes the game when
// it asks to be woken, tells it of the inputs, the commands and the notice
// box closed, and shows what the game says happened (its events). A newer
// game makes an older one's loading stand down; a failure, the module's
// or the page's, stops it all.
import { FAILED } from './game.js';
import { guarded } from './guard.js';
import { Keeper } from './keeper.js';
import { escape } from './messages.js';
import { Recordings } from './recordings.js';

// Ticks of a recording run ahead in one slice: a few milliseconds.
const AHEAD_SLICE = 4096;

export class Session {
  game = null;       // the module's exports, once it has loaded
  failed = null;     // why the page stopped, once it has
  open = false;      // the game is loaded and not closed
  #loaded = false;   // the game is loaded
  #replaying = false;  // a recording replays, until it hands over
  #replayPaused = false;  // it is held still
  #gamePaused = false;  // the game is paused
  #playing = null;   // what the game plays: null live, or a recording {text, name}
  #generation = 0;   // of begin()
  #howTo = 'unseen';  // how to play by touch: 'unseen', 'shown' or 'done'
  #last = null;      // the last frame shown
  #deps;
  shown = { ticks: 0, width: 0, height: 0, stage: '' };  // as the game last showed it, device pixels
  held = false;      // the player's moves wait (a clip is being made)

  // `deps`: options, ui ({loading, start, newGame, exit}), messages, menu,
  // notice, replayBar, keeper, loader, view, canvas, frames, screen, clock,
  // ready, inputs, `keyboardBack()`, which gives the keyboard back to the game,
  // and `wantHowToPlay()`.
  constructor(deps) {
    this.#deps = deps;
  }

  guard(fn) {
    return guarded(fn, (e) => this.fail(e));
  }

  // The module has loaded: `game`, its exports.
  loaded(game) {
    this.game = game;
  }

  // --- what the game says happened ------------------------------------------

  event(e) {
    const { notice, inputs, replayBar, clock, messages } = this.#deps;
    switch (e.type) {
      case 'shown': this.#shown(e); break;
      case 'notice':
        inputs.forget();  // the game let go of every key
        notice.show(e.text);
        break;
      case 'noticeClosed': notice.close(); break;  // a recording's, or a pad's button
      case 'handedOver':
        this.#replaying = false;
        this.#showPaused();
        replayBar.hide();
        this.#sync();
        break;
      case 'closed': this.#closed(e.ticks); break;
      case 'position':  // the recording moved by a seek, or held still
        replayBar.update(e.ticks, performance.now(), true);
        this.#replayPaused = e.paused;
        this.#showPaused();
        break;
      case 'speed':
        clock.speed = e.speed;
        replayBar.speed(e.speed);
        break;
      case 'paused':
        this.#gamePaused = e.paused;
        this.#showPaused();
        break;
      case 'followed':  // the rules moved the frame: widened, it may need more room
        if (this.#loaded && this.#deps.view.stale()) this.refit();
        break;
      default: break;  // nothing the page shows
    }
  }

  // The game paused, or a recording held still (Space goes on either way).
  #showPaused() {
    const { inputs, messages } = this.#deps;
    const paused = this.#gamePaused || (this.#replaying && this.#replayPaused);
    const way = this.#replaying ? 'Go on' : 'Play on';  // a recording's "Play on" hands it over
    inputs.touch.paused(paused, way);
    messages.paused(paused, inputs.touch.shown, way);
  }

  // A new frame, shown on the next display frame, and the page around it.
  #shown(e) {
    const { view, canvas, screen, keeper, replayBar, ready, frames } = this.#deps;
    const game = this.game, shown = this.shown;
    const f = { ...e, painting: e.paint, stage: `rgb(${e.stage.join(', ')})`, startShown: !!e.start };
    shown.ticks = e.ticks;
    [shown.width, shown.height, shown.stage] = [e.deviceWidth, e.deviceHeight, f.stage];
    if (view.shrink(f)) {  // drawn coarser at once: its frame comes next
      this.refit();
      return;
    }
    this.#last = f;
    canvas.present(game, f, view.ratio);
    this.#sync();
    const now = performance.now();
    if (this.open && !f.resting) keeper.tick(now);
    screen.tellScore(f, now, () => game.text('caption'));
    replayBar.update(e.ticks, now);
    if (this.#howTo === 'shown' && !f.startShown) this.#touchHowTo('done');  // the game has started
    // Kept once the frame is on the screen, the page placed around it.
    if (this.#loaded) frames.next('ready', () => ready.shown(true));
  }

  // How to play by touch, said over the how-to-play sheet (`to`
  // 'shown') or no more.
  #touchHowTo(to) {
    this.#howTo = to;
    this.#deps.inputs.touch.howTo(to === 'shown');
  }

  #sync() {
    if (this.#last) this.#deps.screen.sync(this.#last, this.open, this.open && !this.#replaying);
  }

  // The window resized, zoomed or turned, the bar grown, or the game
  // widened: the game refits at the new density.
  refit() {
    if (this.failed || !this.game?.held || !this.#loaded) return undefined;
    const mine = this.#generation;
    const refitted = this.#deps.view.refit(() => mine === this.#generation && !this.failed);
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
    this.#wakeIn(this.game.call('wake', this.#deps.clock.now()));
    // A recording comes on at rest too, where nothing new shows.
    if (this.#replaying) this.#deps.replayBar.update(this.game.call('ticks'));
  }

  // A recording is held still, as its last position said.
  get replayPaused() {
    return this.#replaying && this.#replayPaused;
  }

  // --- input ----------------------------------------------------------------

  // Tells the game of something through vz_`entry`, sleeps as long as the
  // game then says, and keeps the recording's copy fresh.
  tell(entry, ...args) {
    if (!this.held) this.steer(entry, ...args);
  }

  // As tell(), whether the player's moves wait or not.
  steer(entry, ...args) {
    if (this.failed || !this.game?.held) return;
    this.#wakeIn(this.game.call(entry, ...args, this.#deps.clock.now()));
    this.#deps.keeper.input();
  }

  // An action of the table's (see Game.act), pressed or let go.
  act(action, down, stamp) {
    if (this.failed || !this.game?.held || this.held) return;
    if (action === 'start' && down) this.#startAsked();
    this.#wakeIn(this.game.act(action, down, stamp, this.#deps.clock.now()));
    this.#deps.keeper.input();
  }

  // A lean of the table's: 'tilt' or 'stick'.
  lean(kind, value) {
    if (this.game) this.tell('lean', this.game.table.leans[kind], value);
  }

  // Keys held when the page loses the keyboard are let go.
  lostFocus() {
    this.#deps.inputs.forget();
    this.tell('focus_lost');
  }

  // The page can no longer be seen: the game lets go of the keys, and
  // pauses a game in play.
  hidden() {
    this.#deps.inputs.forget();
    this.tell('hidden');
  }

  // A command of the table's: 'start', 'newGame' or 'exit'.
  async command(what) {
    const { loader } = this.#deps;
    if (what !== 'exit') await loader.rest;  // what a game shows, before it starts
    if (what === 'start' && !loader.howToPlay.done) {
      await this.#deps.wantHowToPlay();
      loader.howToPlay.done = true;
      this.#ahead();
    }
    if (!this.game) return;
    if (what !== 'exit') this.#startAsked();
    this.tell('command', this.game.table.commands[what]);
  }

  // The first Start while the game shows it brings up the how-to-play
  // sheet, which teaches the keys: on a touch screen the page says how to
  // play by touch over it, until the game starts.
  #startAsked() {
    if (this.#howTo !== 'unseen' || !this.open || this.#replaying || !this.#last?.startShown) return;
    this.#touchHowTo(this.#deps.inputs.touch.shown ? 'shown' : 'done');
  }

  // The player stops the recording and plays on from its tick.
  takeOver() {
    this.tell('take_over');
    this.#deps.keyboardBack();
    this.#deps.keeper.now();
  }

  // The tick `play.at` (as written, or null) asks of the recording `play`:
  // -1, and the player told why, where it names none.
  #tickAsked(play) {
    const raw = play.at;
    if (raw === null || raw === undefined) return -1;
    if (/^[0-9]{1,16}$/.test(raw)) return Number(raw);
    this.#tickRefused(play, 'is no tick (a whole number)');
    return -1;
  }

  #tickRefused(play, why) {
    const shown = play.at.length > 20 ? `${play.at.slice(0, 20)}…` : play.at;
    this.#deps.messages.warn(`${escape(play.atFrom || 'The tick asked for')}, “${escape(shown)}”, ${why}: ` +
      `${escape(play.name)} plays from its start.`);
  }

  // The recording played back, and the tick shown: {text, at}; null when
  // none plays.
  moment() {
    if (!this.#replaying || !this.#playing || !this.game?.held || this.failed) return null;
    return { text: this.#playing.text, at: this.game.call('ticks') };
  }

  // --- the notice box and the end -------------------------------------------

  // The player closed the notice box (OK, Escape, or some other way): the
  // game goes on at once, before anything else can show the box again or
  // send a key.
  finishNotice() {
    this.tell('notice_closed');
    this.#deps.keyboardBack();
  }

  // The recording as last copied, as a file.
  save() {
    const { keeper } = this.#deps;
    Keeper.save(this.failed ? keeper.text : keeper.now());
  }

  #closed(ticks) {
    if (!this.open) return;
    const { clock, menu, replayBar, keeper, messages, options, inputs } = this.#deps;
    this.open = false;
    clock.stop();
    this.#still(inputs, messages);
    menu.close();
    replayBar.hide();
    this.#sync();
    keeper.now();
    const how = options.ticks >= 0 ? `The game stopped after ${ticks.toLocaleString('en')} ticks.` : 'The game has ended.';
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
    const { ui, clock, replayBar, menu, notice, messages, ready, inputs } = this.#deps;
    this.failed = e === FAILED ? this.game.failure : e;
    if (this.game) this.game.fail(this.failed);
    this.open = false;
    this.#still(inputs, messages);
    clock.stop();
    ui.loading.hidden = true;
    replayBar.hide();
    menu.close();
    for (const item of [ui.newGame, ui.exit]) menu.enable(item, false);
    ui.start.disabled = true;
    notice.close();
    messages.stopped(this.failed, () => this.save());
    ready.break(this.failed);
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

  // Nothing plays: no pause to show, no controls to touch, nothing to say
  // of them.
  #still(inputs, messages) {
    this.#gamePaused = this.#replayPaused = false;
    this.#touchHowTo('done');
    inputs.touch.paused(false);
    inputs.touch.idle(true);
    messages.paused(false);
  }

  // A recording that cannot be played, and why: the game in play, if any,
  // goes on as it was, running or paused; with none in play, a live game
  // takes its place under the words.
  refuse(why) {
    const { ui, messages, ready } = this.#deps;
    if (!this.#loaded) ui.loading.hidden = true;
    messages.refused(why);
    ready.break(new Error(`This recording cannot be played: ${why}`));
    if (!this.open && this.game && !this.failed) this.begin(null, true).catch((e) => this.fail(e));
  }

  // Starts a game anew: a live one, or the playback of `play`. A recording
  // is checked before anything of the game in play changes. `behind`: a
  // live game behind a refused recording, whose words stay, as does what
  // scripts wait on.
  async begin(play, behind = false) {
    const { ui, options, clock, notice, menu, replayBar, messages, keeper, view, loader, canvas, screen, ready, inputs } = this.#deps;
    const game = this.game;
    if (!behind) ready.reset();
    if (play && !game.check(play)) {
      this.refuse(Recordings.readable(game.error(), play.name));
      return;
    }
    const mine = ++this.#generation;
    this.open = this.#loaded = false;
    this.#last = null;
    ready.arm(false);
    clock.stop();
    notice.close();
    menu.close();
    replayBar.hide();
    this.#still(inputs, messages);
    if (!behind) {
      messages.say('');
      ui.loading.hidden = false;
    }
    const speed = play ? options.speed : 1;
    // Opened at a moment: a tick of the recording's, else words and its start.
    const at = play ? this.#tickAsked(play) : -1;
    if (!game.begin(play, options.keepTrace(), options.ticks, speed, at)) {
      this.refuse(Recordings.readable(game.error(), play.name));
      return;
    }
    const length = at >= 0 ? game.call('replay_length') : -1;
    if (at > length) {  // a link mistyped: begun once more, from the start
      this.#tickRefused(play, `is past its end, tick ${length.toLocaleString('en')}`);
      game.begin(play, options.keepTrace(), options.ticks, speed);
    }
    this.#playing = play;
    this.#replaying = !!play;
    this.#howTo = 'unseen';  // a new game shows its sheet anew
    clock.speed = speed;
    keeper.forget();
    screen.reset();
    this.shown.ticks = 0;
    view.begin();
    if (play) loader.howToPlay.wanted = true;  // its ticks are set: every picture first
    // A live game's first frame is the title sheet, which hides the rest:
    // it shows once the sheet is here, the others coming meanwhile; Start
    // waits for them.
    const still = () => mine === this.#generation;
    const { title, rest } = loader.titleFirst(loader.needed(view.twips, view.ratio));
    const loading = loader.load(play ? [...title, ...rest] : title, still);
    loader.rest = play ? loading : loader.load(rest, still);
    loader.rest.catch(() => {});  // told when Start waits for them
    loader.howToPlay.loaded = loader.howToPlay.wanted ? loader.rest : null;
    loader.howToPlay.done = false;
    await loading;
    if (mine !== this.#generation || this.failed) return;
    canvas.forget();
    // Its first tick runs as it loads: its frame shows on the next display
    // frame, in the colours the game plays in (a game closed at once, as
    // it is).
    this.open = this.#loaded = true;
    if (!behind) ready.arm();
    inputs.touch.idle(false);
    if (play) replayBar.show(play.name, game.call('replay_length'), speed, game.table.speeds);
    const newer = play ? game.text('replay_newer') : '';
    if (newer) {
      messages.sayAWhile(`${play.name} was made by vodevevizer ${newer}, newer than this page's ${game.table.version}: ` +
        'it plays as this version knows it.');
    }
    this.#wakeIn(game.call('load', innerWidth, clock.now()));
    keeper.now();
    this.refit();  // the window may have changed while the pictures came
    this.#ahead();
    if (play) this.#keepAhead(mine);
  }

  // A recording's states a seek starts from, made ahead of the replay in
  // slices between the page's other work, played or held still, so that
  // even the first jump far on is quick: an hour's take some 0.3 s in all.
  #keepAhead(mine) {
    const step = () => {
      if (mine === this.#generation && this.#replaying && !this.failed && this.game.call('keep_ahead', AHEAD_SLICE))
        setTimeout(step, 0);
    };
    setTimeout(step, 0);
  }

  // A phone or a tablet may turn: what the other way up needs comes
  // beforehand, once what the game shows now has.
  #ahead() {
    const { inputs, view, loader } = this.#deps;
    if (!inputs.touch.shown || !this.#loaded) return;
    const mine = this.#generation, still = () => mine === this.#generation && !this.failed;
    // One after the other: each asks only for what the last did not.
    view.prepared = Promise.all([view.prepared, loader.rest]).then(() => still() && view.ahead(still))
      .catch(() => {});  // told when they are needed
  }
}
