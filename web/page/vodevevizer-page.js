// SPDX-License-Identifier: MIT
// The page around the game: it loads the pictures, wakes the game when it
// asks to be woken, tells it of the keys, the commands and the notice box
// closed, and shows what it paints: the frame on the canvas, the page
// around it. The game and its loop run in the WebAssembly module
// (web/exports.cpp, called through game.js), which also says every
// constant the two share. What the address may ask is in options.js.
'use strict';

(() => {
  const { COMMAND, FAILED } = VodevevizerGame;
  const SCORE_EVERY_MS = 500;  // the score, told to a screen reader

  const $ = (id) => document.getElementById(id);
  const options = new VodevevizerOptions(location.search);
  const ui = {
    stage: $('stage'), bar: $('bar'), area: $('area'), canvas: $('scene'), start: $('start'),
    game: $('game'), items: $('game-items'), newGame: $('new-game'), exit: $('exit'),
    save: $('save'), open: $('open'), openFile: $('open-file'), message: $('message'),
    notice: $('notice'), noticeText: $('notice-text'), loading: $('loading'), score: $('score'),
    warnings: $('warnings'), warningList: $('warning-list'), warningsOk: $('warnings-ok'),
    replay: $('replay'), progress: $('replay-progress'), where: $('replay-where'),
    speeds: [...document.querySelectorAll('#replay-speeds button')], stop: $('take-over'),
  };
  const messages = new VodevevizerMessages(ui, () => giveKeyboardBack());
  const warn = (html) => messages.warn(html);
  const frames = new VodevevizerFrames(guard);
  const canvas = new VodevevizerCanvas(ui.canvas, ui.area, ui.bar, ui.stage, frames);
  const pictures = new VodevevizerPictures();
  const loader = new VodevevizerLoader(pictures);
  const view = new VodevevizerView(canvas, options, loader, warn);
  const keeper = new VodevevizerKeeper(() => (game && game.held && !failed ? game.text('recording') : null));

  let game = null;          // the module's doors, once it has loaded
  let failed = null;        // why the page stopped, once it has
  let playing = null;       // what the game plays: null live, or a recording {text, name}
  let generation = 0;       // of begin(): a newer game makes an older one's loading stand down
  let open = false;         // the game is loaded and not closed
  const shown = { controls: '', score: '', scoreAt: -Infinity, resting: true, state: null, ticks: 0, width: 0, deviceWidth: 0 };
  const time = new VodevevizerClock(() => wake());
  const clock = () => time.now();
  const setSpeed = (s) => time.setSpeed(s);

  // Every way into the page's code: an error in it, or in the module, stops
  // the page with a word to the player rather than leaving a game half run.
  function guard(fn) {
    return (...args) => {
      try {
        const r = fn(...args);
        if (r instanceof Promise) r.catch(fail);
        return r;
      } catch (e) {
        fail(e);
        return undefined;
      }
    };
  }

  // --- pictures and the view ------------------------------------------------

  function wantHowToPlay() {
    if (!loader.howToPlay.wanted) for (const type of STIR) removeEventListener(type, stirred, true);
    return loader.wantHowToPlay(view.twips, view.ratio, (e) => {
      if (e !== FAILED) warn(`The how-to-play picture could not be loaded: ${VodevevizerMessages.escape(e.message || e)}`);
    });
  }
  const STIR = ['pointermove', 'pointerdown', 'keydown', 'touchstart'];
  const stirred = guard(wantHowToPlay);
  for (const type of STIR) addEventListener(type, stirred, { capture: true, passive: true });

  // The window resized, zoomed or turned, the bar grown, or the game
  // widened: the game refits at the new density.
  const refit = guard(() => {
    if (failed || !game || !game.held || !game.facts().loaded) return undefined;
    const mine = generation;
    return view.refit(show, () => mine === generation && !failed);
  });
  addEventListener('resize', refit);
  new ResizeObserver(refit).observe(ui.bar);
  // Not every browser tells of a new density by a resize.
  function watchDensity() {
    matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', () => {
      watchDensity();
      refit();
    }, { once: true });
  }

  // --- the frame ----------------------------------------------------------

  // The page around the canvas in step with the game. It changes only when
  // it must: any change costs the browser a pass over the whole page.
  function sync(f) {
    canvas.stage(f.stage);
    if (ui.area.hidden) ui.area.hidden = false;
    if (!ui.loading.hidden) ui.loading.hidden = true;
    if (f.noticeUp && !ui.notice.open) showNotice(game.text('notice'));
    else if (!f.noticeUp && ui.notice.open) ui.notice.close();  // a recording's, closed by the game
    if (f.closed) closed();
    else if (!f.replaying && replayBar.shown) {  // the recording ran out: the player takes over
      setSpeed(1);
      replayBar.hide();
    }
    syncControls(f);
  }

  // What the player can use looks so: Start and "Start New Game" wait while
  // a recording plays, and nothing but the recording's saving acts once the
  // game has ended.
  function syncControls(f) {
    const live = open && !f.replaying;
    const s = f.start;
    const key = `${f.startShown} ${s.left} ${s.top} ${s.width} ${s.height} ${live} ${open}`;
    if (shown.controls === key) return;
    shown.controls = key;
    ui.start.hidden = !f.startShown;
    Object.assign(ui.start.style, { left: `${s.left}px`, top: `${s.top}px`, width: `${s.width}px`, height: `${s.height}px` });
    ui.start.disabled = !live;
    menu.enable(ui.newGame, live);
    menu.enable(ui.exit, open);
  }

  // Shows what the game shows now.
  function show() {
    let f = game.facts();
    if (view.shrink(f)) {
      f = game.facts();
      refit();
    }
    canvas.present(game, f, view.ratio);
    sync(f);
    const now = performance.now();
    shown.ticks = game.call('ticks');
    shown.state = f;
    if (open && !f.resting) keeper.tick(now);
    tellScore(f, now);
    replayBar.update(shown.ticks, now);
    if (f.loaded && (f.deviceWidth !== shown.deviceWidth || f.width !== shown.width)) {
      shown.deviceWidth = f.deviceWidth;
      shown.width = f.width;
      if (view.stale()) refit();  // the rules widened the game
    }
    if (readyPending && f.loaded) {
      readyPending = false;
      readyResolve();
    }
    return f;
  }

  // The score, for a screen reader: twice a second while the game moves,
  // and once more as it comes to rest.
  function tellScore(f, now) {
    if (f.resting && shown.resting) return;
    if (!f.resting && now - shown.scoreAt < SCORE_EVERY_MS) return;
    shown.resting = f.resting;
    shown.scoreAt = now;
    const score = game.text('caption');
    if (score === shown.score) return;
    shown.score = score;
    frames.text('score', () => {
      ui.score.textContent = `Score ${score}`;
    });
  }

  // --- time -----------------------------------------------------------------

  // Sleeps until the game wants to be woken (-1: until the page tells it
  // of something).
  const wakeIn = (delay) => time.wakeIn(open ? delay : -1);

  const wake = guard(() => {
    if (!open) return;
    if ((window.devicePixelRatio || 1) !== view.ratio) refit();  // not every browser tells
    const delay = game.call('wake', clock());
    show();
    wakeIn(delay);
  });

  // After the page told the game of something: show it, and sleep as long
  // as the game says.
  function after(delay) {
    show();
    wakeIn(delay);
  }

  // --- the notice box and the end -------------------------------------------

  function showNotice(text) {
    hands.forget();
    ui.noticeText.textContent = text;
    ui.notice.showModal();
  }
  const noticeUp = () => ui.notice.open;

  // OK, Escape, or the box closed some other way: the game goes on at once,
  // before anything else can show the box again or send a key. (A
  // recording's box the game closes itself, after its delay.)
  const finishNotice = guard(() => {
    if (ui.notice.open) ui.notice.close();
    if (failed || !game || !open || !game.facts().noticeUp) return;
    after(game.call('notice_closed', clock()));
    giveKeyboardBack();
  });
  $('notice-ok').addEventListener('click', (e) => {
    e.preventDefault();
    finishNotice();
  });
  ui.notice.addEventListener('cancel', (e) => {
    e.preventDefault();
    finishNotice();
  });
  ui.notice.addEventListener('close', finishNotice);

  const save = () => VodevevizerKeeper.save(failed ? keeper.text : keeper.now());

  function closed() {
    if (!open) return;
    open = false;
    time.stop();
    menu.close();
    replayBar.hide();
    keeper.now();
    const how = options.ticks >= 0 ? `The game stopped after ${game.call('ticks')} ticks.` : 'The game has ended.';
    messages.say(how, [
      // The same game again, as the address asks.
      { text: 'Play again', href: location.href, act: guard(() => begin(playing)) },
      { text: 'Save the recording', act: save },
    ]);
  }

  // The game's module failed, or the page itself: nothing runs any more,
  // and the recording as last copied can still be saved.
  function fail(e) {
    if (failed) return;
    failed = e === FAILED ? game.failure : e;
    if (game) game.fail(failed);
    open = false;
    time.stop();
    ui.loading.hidden = true;
    replayBar.hide();
    menu.close();
    for (const item of [ui.newGame, ui.exit]) menu.enable(item, false);
    ui.start.disabled = true;
    if (ui.notice.open) ui.notice.close();
    const what = failed instanceof WebAssembly.RuntimeError || /^Aborted/.test(failed?.message || '')
      ? 'the game\'s module failed' : 'the page met an error';
    messages.say(`The game has stopped: ${what} (${failed?.message || failed}).`, [
      { text: 'Save the recording', act: save },
      { text: 'Load the page again', href: location.href },
    ]);
    readyReject(failed);
  }

  // --- input ----------------------------------------------------------------

  // Tells the game of an input through vz_`door`, shows it, and keeps the
  // recording's copy fresh.
  function tell(door, ...args) {
    after(game.call(door, ...args, clock()));
    keeper.input();
  }

  // Keys held when the page loses the keyboard are let go.
  function lostFocus() {
    hands.forget();
    if (game && open) after(game.call('focus_lost', clock()));
  }

  // The keyboard goes back to the game (after the menu, a box or a control
  // that is gone).
  function giveKeyboardBack() {
    if (!ui.area.hidden) ui.area.focus({ preventScroll: true });
  }

  async function command(what) {
    if (what === COMMAND.start && !loader.howToPlay.done) {
      await wantHowToPlay();
      loader.howToPlay.done = true;
    }
    if (!game || !open) return;
    tell('command', what);
  }
  const pressStart = guard(() => command(COMMAND.start));

  ui.start.addEventListener('mousedown', (e) => e.preventDefault());  // the keys stay the game's
  ui.start.addEventListener('click', () => {
    if (document.activeElement === ui.start) giveKeyboardBack();
    pressStart();
  });

  const menu = new VodevevizerMenu(ui, guard(lostFocus),
    guard((item) => command(item === ui.exit ? COMMAND.exit : COMMAND.newGame)), giveKeyboardBack);

  new VodevevizerKeys({
    game: () => (failed ? null : game), open: () => open, noticeUp, menu, start: ui.start, area: ui.area,
    pressStart, tell, lostFocus, guard,
  });
  // Touch, tilt and game pads, told to the game as the keys are.
  const hands = new VodevevizerHands(document.body, {
    game: () => (failed ? null : game), open: () => open, noticeUp, menu, start: ui.start, pressStart,
    finishNotice, tell, messages, refit: () => refit(), fullScreen: $('fullscreen'), guard,
  });
  canvas.controls = hands;

  const replayBar = new VodevevizerReplayBar(ui, {
    text: (key, write) => frames.text(key, write),
    speed: guard((s) => {
      if (!open) return;
      setSpeed(s);
      replayBar.speed(s);
      wakeIn(game.call('next_wake', clock()));
    }),
    // The player stops the recording and plays on from its tick.
    stop: guard(() => {
      if (!open || !game.facts().replaying) return;
      const delay = game.call('take_over', clock());
      setSpeed(1);
      replayBar.hide();
      giveKeyboardBack();
      after(delay);
      keeper.now();
    }),
  });

  // --- recordings -----------------------------------------------------------

  ui.save.addEventListener('mousedown', (e) => e.preventDefault());
  ui.save.addEventListener('click', save);
  ui.open.addEventListener('mousedown', (e) => e.preventDefault());
  ui.open.addEventListener('click', () => ui.openFile.click());
  ui.openFile.addEventListener('change', () => {
    const file = ui.openFile.files[0];
    ui.openFile.value = '';
    if (file) playFrom(VodevevizerRecordings.open(file));
  });
  // A recording on its way (a file, a shared link), played once it has come.
  const playFrom = guard(async (loading) => {
    if (failed || !game) return;
    resetReady();
    let play;
    try {
      play = await loading;
    } catch (e) {
      refuse(e.message);
      return;
    }
    await begin(play);
  });
  new VodevevizerShare($('share'), {
    recording: () => keeper.now(), say: (text, links) => VodevevizerHands.say(messages, text, links), save, play: playFrom,
  });

  // --- a game ---------------------------------------------------------------

  // Kept once a game has loaded and shows; broken, with the reason, when it
  // cannot start (the page says why too, so nobody need be listening).
  let ready = null, readyResolve = null, readyReject = null, readyPending = false, readySettled = true;
  // A new promise for a new game, unless the last is still to be kept.
  function resetReady() {
    if (!readySettled) return;
    readySettled = false;
    ready = new Promise((resolve, reject) => {
      readyResolve = (v) => {
        readySettled = true;
        resolve(v);
      };
      readyReject = (e) => {
        readySettled = true;
        reject(e);
      };
    });
    ready.catch(() => {});
  }
  resetReady();

  // A recording that cannot be played, and why. The game it was to
  // replace, if the player played in it, can still be saved.
  function refuse(why, before = '') {
    ui.loading.hidden = true;
    const live = new URLSearchParams(location.search);
    live.delete('play');
    live.delete('speed');
    const links = [{ text: 'Play a game', href: `${location.pathname}?${live}` }];
    if (/^\d+ /m.test(before)) links.push({ text: 'Save the game before it', act: () => VodevevizerKeeper.save(before) });
    messages.say(`This recording cannot be played: ${why}.`, links);
    readyReject(new Error(`This recording cannot be played: ${why}`));
  }

  // Starts a game anew: a live one, or the playback of `play`.
  async function begin(play) {
    const mine = ++generation;
    resetReady();
    const before = game.held && shown.state?.loaded ? keeper.now() : '';
    open = false;
    readyPending = false;
    time.stop();
    if (ui.notice.open) ui.notice.close();
    menu.close();
    replayBar.hide();
    messages.say('');
    ui.loading.hidden = false;
    shown.state = null;
    setSpeed(1);
    if (!game.begin(play, options.keepTrace(!!play), options.ticks)) {
      refuse(VodevevizerRecordings.readable(game.error(), play.name), before);
      return;
    }
    playing = play;
    keeper.forget();
    Object.assign(shown, { controls: '', score: '', resting: true, width: 0, deviceWidth: 0 });
    view.begin();
    if (play) loader.howToPlay.wanted = true;  // its ticks are set: every picture first
    const loading = loader.load(loader.needed(view.twips, view.ratio), () => mine === generation);
    loader.howToPlay.loaded = loader.howToPlay.wanted ? loading : null;
    loader.howToPlay.done = false;
    await loading;
    if (mine !== generation || failed) return;
    canvas.forget();
    if (play) setSpeed(options.speed);
    const delay = game.call('load', innerWidth, clock());
    open = true;
    readyPending = true;
    keeper.now();
    if (play) replayBar.show(play.name, game.call('replay_length'), time.speed);
    // The first frame shows after the first tick, in the colours the game
    // plays in; a game closed at once shows as it is.
    if (delay < 0) show();
    wakeIn(delay);
    refit();  // the window may have changed while the pictures came
  }

  // The score label's caption, in the browser's fonts, into the module's
  // memory.
  const caption = new VodevevizerCaption();
  function drawCaption(text, fontPx, width, height, coverage) {
    caption.draw(text, fontPx, width, height, game.memory.subarray(coverage, coverage + width * height));
  }

  // What scripts and tests may ask the page.
  window.vodevevizer = VodevevizerScripting.make({
    ready: () => ready,
    // The module's answer if it can be asked; else, or should it fail
    // meanwhile, otherwise().
    ask: (fromModule, otherwise) => {
      if (game && game.held && !failed) {
        try {
          return fromModule(game);
        } catch (e) {
          if (e !== FAILED) throw e;
        }
      }
      return otherwise();
    },
    game: () => game, keeper, shown, view, canvas, pictures,
    notice: () => (noticeUp() ? ui.noticeText.textContent : null),
    failed: () => failed,
    play: (text, name) => {
      resetReady();
      if (failed || !game) {
        readyReject(failed || new Error('the game has not loaded yet'));
        return ready;
      }
      try {
        VodevevizerRecordings.check(text, name);
      } catch (e) {
        refuse(e.message);
        return ready;
      }
      guard(begin)({ text, name });
      return ready;
    },
  });

  async function main() {
    for (const problem of options.problems) warn(problem);
    const recorded = options.play ? VodevevizerRecordings.fetch(options.play) : VodevevizerShare.opened(location.hash);
    recorded?.catch(() => {});  // told once the game has loaded
    let M;
    try {
      M = await createVodevevizer({ drawCaption, onAbort: (what) => fail(new Error(`Aborted(${what})`)) });
    } catch (e) {
      ui.loading.hidden = true;
      messages.say(`The game could not start: ${e.message || e}.`, [{ text: 'Try again', href: location.href }]);
      readyReject(e);
      return;
    }
    game = new VodevevizerGame(M, fail);
    hands.keys = game.keys;
    loader.game = view.game = game;
    ui.save.disabled = ui.open.disabled = false;
    watchDensity();
    await (recorded ? playFrom(recorded) : begin(null));
  }
  guard(main)();
})();
