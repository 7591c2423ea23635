// SPDX-License-Identifier: MIT
// The page around the game: it builds the page's parts and ties them to
// the game (session.js), which runs in the WebAssembly module
// (web/exports.cpp, called through game.js); the module also says every
// constant the two share. What the address may ask is in options.js.
import { Canvas } from './canvas.js';
import { Caption } from './caption.js';
import { Clock } from './clock.js';
import { Frames } from './frames.js';
import { fullScreenSwitch } from './fullscreen.js';
import { guarded } from './guard.js';
import { FAILED, Game } from './game.js';
import { Inputs } from './inputs.js';
import { Keeper } from './keeper.js';
import { Loader } from './loader.js';
import { Menu } from './menu.js';
import { Messages, escape } from './messages.js';
import { Notice } from './notice.js';
import { playOffline } from './offline.js';
import { Options } from './options.js';
import { Pictures } from './pictures.js';
import { Ready } from './ready.js';
import { Recordings } from './recordings.js';
import { ReplayBar } from './replay-bar.js';
import { Screen } from './screen.js';
import { scripting } from './scripting.js';
import { Session } from './session.js';
import { Share } from './share.js';
import { View } from './view.js';

const $ = (id) => document.getElementById(id);
const ui = {
  stage: $('stage'), bar: $('bar'), area: $('area'), canvas: $('scene'), start: $('start'),
  game: $('game'), items: $('game-items'), newGame: $('new-game'), exit: $('exit'),
  save: $('save'), open: $('open'), openFile: $('open-file'), message: $('message'),
  loading: $('loading'), score: $('score'),
  warnings: $('warnings'), warningList: $('warning-list'), warningsOk: $('warnings-ok'),
  replay: $('replay'), progress: $('replay-progress'), where: $('replay-where'), speeds: $('replay-speeds'),
  stop: $('take-over'),
};
const options = new Options(location.search);
const ready = new Ready();

// The keyboard goes back to the game (after the menu, a box or a control
// that is gone).
function keyboardBack() {
  if (!ui.area.hidden) ui.area.focus({ preventScroll: true });
}

// The game's session is made last, from every part: nothing calls into it
// before the page's first event.
const guard = (fn) => guarded(fn, (e) => session.fail(e));
const messages = new Messages(ui, () => keyboardBack());
const warn = (html) => messages.warn(html);
const frames = new Frames(guard);
const live = () => (session.failed ? null : session.game);
const menu = new Menu(ui, guard(() => session.lostFocus()),
  guard((item) => session.command(item === ui.exit ? 'exit' : 'newGame')), keyboardBack);
const pressStart = guard(() => session.command('start'));
const notice = new Notice($('notice'), $('notice-text'), $('notice-ok'), guard(() => session.finishNotice()));
const inputs = new Inputs(document.body, {
  game: live, noticeUp: () => notice.isOpen, menu, start: ui.start, area: ui.area, pressStart,
  act: (action, down, stamp) => session.act(action, down, stamp), lean: (kind, value) => session.lean(kind, value),
  lostFocus: () => session.lostFocus(), hidden: () => session.hidden(), say: (text) => messages.sayAWhile(text),
  refit: () => refit(), guard,
});
fullScreenSwitch($('fullscreen'));
const canvas = new Canvas(ui.canvas, ui.area, ui.bar, ui.stage, frames, inputs.touch);
const pictures = new Pictures();
const loader = new Loader(pictures);
const view = new View(canvas, options, loader, warn);
// The recording as the module has it, or null when it cannot be asked.
const keeper = new Keeper(() => {
  const game = session.game;
  if (!game?.held || session.failed) return null;
  try {
    return game.text('recording');
  } catch (e) {
    if (e === FAILED) return null;
    throw e;
  }
});
const clock = new Clock(guard(() => session.wake()));
const replayBar = new ReplayBar(ui, {
  text: (key, write) => frames.text(key, write),
  speed: guard((s) => session.tell('speed', s)),  // the game says when it has changed
  stop: guard(() => session.takeOver()),
});
const screen = new Screen(ui, canvas, menu, frames);

// The how-to-play sheet, fetched once the player stirs.
const STIR = ['pointermove', 'pointerdown', 'keydown', 'touchstart'];
function wantHowToPlay() {
  if (!loader.howToPlay.wanted) for (const type of STIR) removeEventListener(type, stirred, true);
  return loader.wantHowToPlay(view.twips, view.ratio, (e) => {
    if (e !== FAILED) warn(`The how-to-play picture could not be loaded: ${escape(e.message || e)}`);
  });
}
const stirred = guard(wantHowToPlay);
for (const type of STIR) addEventListener(type, stirred, { capture: true, passive: true });

const session = new Session({
  options, ui, messages, menu, notice, replayBar, keeper, loader, view, canvas, frames, screen, clock, ready, inputs,
  keyboardBack, wantHowToPlay,
});

const refit = guard(() => session.refit());
addEventListener('resize', refit);
new ResizeObserver(refit).observe(ui.bar);
// Not every browser tells of a new density by a resize.
function watchDensity() {
  matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', () => {
    watchDensity();
    refit();
  }, { once: true });
}

ui.start.addEventListener('mousedown', (e) => e.preventDefault());  // the keys stay the game's
ui.start.addEventListener('click', () => {
  if (document.activeElement === ui.start) keyboardBack();
  pressStart();
});

// --- recordings -------------------------------------------------------------

const save = () => session.save();
const playFrom = guard((loading) => session.playFrom(loading));
ui.save.addEventListener('mousedown', (e) => e.preventDefault());
ui.save.addEventListener('click', save);
ui.open.addEventListener('mousedown', (e) => e.preventDefault());
ui.open.addEventListener('click', () => ui.openFile.click());
ui.openFile.addEventListener('change', () => {
  const file = ui.openFile.files[0];
  ui.openFile.value = '';
  if (file) playFrom(Recordings.open(file));
});
// A recording dropped anywhere on the page plays as "Open recording…"
// would, with the same checks; anything else is refused in words, and the
// browser never opens what was dropped in place of the game.
addEventListener('dragover', (e) => {
  e.preventDefault();
  if (e.dataTransfer) e.dataTransfer.dropEffect = 'copy';
});
addEventListener('drop', guard((e) => {
  e.preventDefault();
  const files = [...(e.dataTransfer?.files || [])];
  if (files.length === 1) playFrom(Recordings.open(files[0]));
  else if (files.length > 1) messages.sayAWhile(`${files.length} files were dropped: drop one recording at a time.`);
  else messages.sayAWhile('What was dropped is no file: drop a recording the game saved (a .rec file).');
}));
const share = new Share($('share'), {
  recording: () => keeper.now(), say: (text, links) => messages.sayAWhile(text, links), save, play: playFrom,
});

// The score label's caption, in the browser's fonts, into the module's
// memory.
const caption = new Caption();
function drawCaption(text, fontPx, width, height, coverage) {
  caption.draw(text, fontPx, width, height, session.game.memory.subarray(coverage, coverage + width * height));
}

// What scripts and tests may ask the page.
window.vodevevizer = scripting({
  ready: () => ready.promise,
  // The module's answer if it can be asked; else, or should it fail
  // meanwhile, otherwise().
  ask: (fromModule, otherwise) => {
    const game = session.game;
    if (game && game.held && !session.failed) {
      try {
        return fromModule(game);
      } catch (e) {
        if (e !== FAILED) throw e;
      }
    }
    return otherwise();
  },
  game: () => session.game, keeper, shown: session.shown, view, canvas, pictures, share,
  notice: () => notice.text,
  failed: () => session.failed,
  play: (text, name) => {
    ready.reset();
    if (session.failed || !session.game) {
      ready.break(session.failed || new Error('the game has not loaded yet'));
      return ready.promise;
    }
    try {
      Recordings.check(text, name);
    } catch (e) {
      session.refuse(e.message);
      return ready.promise;
    }
    guard((play) => session.begin(play))({ text, name });
    return ready.promise;
  },
});

async function main() {
  // The title sheet comes beside the module: the first view shows it.
  pictures.prefetch('title', window.devicePixelRatio || 1);
  for (const problem of options.problems) warn(problem);
  const recorded = options.play ? Recordings.fetch(options.play) : Share.opened(location.hash);
  recorded?.catch(() => {});  // told once the game has loaded
  let game;
  try {
    // emscripten's script, fetched beside this one (index.html); imported
    // here so that a failure to come is said like any other.
    const { default: createVodevevizer } = await import('./vodevevizer.js');
    const M = await createVodevevizer({ drawCaption, onAbort: (what) => session.fail(new Error(`Aborted(${what})`)) });
    game = new Game(M, (e) => session.fail(e), guard((e) => session.event(e)));
  } catch (e) {
    if (e === FAILED) return;  // the page has said so
    ui.loading.hidden = true;
    messages.say(`The game could not start: ${e.message || e}.`, [{ text: 'Try again', href: location.href }]);
    ready.break(e);
    return;
  }
  for (const problem of options.limit(game.table)) warn(problem);
  session.loaded(game);
  loader.game = view.game = game;
  ui.save.disabled = ui.open.disabled = false;
  watchDensity();
  await (recorded ? playFrom(recorded) : session.begin(null));
}
guard(main)();
playOffline(() => ready.promise);
