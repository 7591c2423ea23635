// SPDX-License-Identifier: MIT
// The page around the game: it loads the pictures, wakes the game when it
// asks to be woken, tells it of the keys, the commands and the notice box
// closed, and shows what it paints: the frame on the canvas, the page
// around it. The game and its loop run in the WebAssembly module
// (web/exports.cpp), which also says every constant the two share.
//
// The URL may say:
//   ?play=URL   play the recording at URL back (its trace is kept)
//   ?speed=N    play a recording back N times as fast (1 to 64)
//   ?pixel=T    draw at T twips a pixel (1 to 60) instead of fitting the page
//   ?trace      keep the trace of a live game too; ?trace=0 keeps none, not
//               even of a recording played back
//   ?ticks=N    end the game after N ticks, as the replay tool's --ticks does
'use strict';

(() => {
  const COMMAND = { start: 0, newGame: 1, exit: 2 };
  // Said by the module once it has loaded (see takeConstants).
  let PICTURES = [], PLAYER = 0, TITLE = 0, HOW_TO_PLAY = 0, SCALES = 3, MOST_TWIPS = 60;
  let KEYS = {};

  const $ = (id) => document.getElementById(id);
  const params = new URLSearchParams(location.search);
  const ui = {
    stage: $('stage'), bar: $('bar'), area: $('area'), canvas: $('scene'), start: $('start'),
    game: $('game'), items: $('game-items'), newGame: $('new-game'), exit: $('exit'),
    save: $('save'), openFile: $('open-file'), message: $('message'),
    notice: $('notice'), noticeText: $('notice-text'),
  };
  const canvas = new VodevevizerCanvas(ui.canvas, ui.area, ui.bar);
  const files = new VodevevizerPictures();

  let M = null;           // the WebAssembly module
  let speed = 1;          // replay speed: game milliseconds a real one
  let timer = 0;          // the armed wake-up, if any
  let immediate = false;  // a wake-up posted to run at once
  let dpr = 1, twips = 0;
  let open = false;       // the game is loaded and not closed
  const shown = { stage: '', start: null };  // what the page around the canvas shows
  const channel = new MessageChannel();

  // The game's clock: the page's milliseconds, faster while a recording
  // plays back at speed. It runs on without a jump when the speed changes.
  let clockBase = 0, realBase = 0;
  const clock = () => clockBase + (performance.now() - realBase) * speed;
  function setSpeed(s) {
    clockBase = clock();
    realBase = performance.now();
    speed = s;
  }

  // What the page and the game agree on, as the module says it.
  function takeConstants() {
    const at = M._vz_constants() >> 2;
    const [left, up, right, space, pictures, scales, , mostTwips] = M.HEAP32.subarray(at, at + 8);
    KEYS = { ArrowLeft: left, ArrowUp: up, ArrowRight: right, ' ': space, Spacebar: space };
    PICTURES = Array.from({ length: pictures }, (_, i) => M.UTF8ToString(M._vz_picture_name(i)));
    [PLAYER, TITLE, HOW_TO_PLAY] = ['player', 'title', 'howtoplay'].map((name) => PICTURES.indexOf(name));
    SCALES = scales;
    MOST_TWIPS = mostTwips;
  }

  // 15 twips a pixel where the game fits the page, else the fewest that
  // fit, as the desktop window picks them for a small screen.
  function chooseTwips() {
    const asked = Number(params.get('pixel'));
    if (Number.isInteger(asked) && asked >= 1 && asked <= MOST_TWIPS) return asked;
    return M._vz_fit_twips(innerWidth, innerHeight - ui.bar.offsetHeight);
  }

  function say(html) {
    ui.message.innerHTML = html;
    ui.message.hidden = !html;
  }

  // --- pictures ---------------------------------------------------------

  // The tab's icon is the player's face, taken from the pictures the page
  // loads anyway: one request less.
  let iconShown = false;
  function showIcon(p) {
    iconShown = true;
    const c = document.createElement('canvas');
    c.width = p.width;
    c.height = p.height;
    c.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(p.rgba.buffer), p.width, p.height), 0, 0);
    document.getElementById('icon').href = c.toDataURL();
  }

  function givePicture(pic, scale, p) {
    const at = M._malloc(p.rgba.length);
    M.HEAPU8.set(p.rgba, at);
    M._vz_picture(pic, scale, p.width, p.height, at);
    M._free(at);
  }

  // Every picture the view needs at a density, the title sheet's first. The
  // how-to-play sheet, hidden until the first press of Start and nearly half
  // of the bytes, only once the player has stirred (see wantHowToPlay).
  function neededPictures(ratio) {
    const files = [];
    for (let pic = 0; pic < PICTURES.length; pic++) {
      if (pic === HOW_TO_PLAY && !howToPlay.wanted) continue;
      const needs = M._vz_needs(pic, twips, ratio);
      for (let scale = 1; scale <= SCALES; scale++)
        if (needs & (1 << (scale - 1))) files.push({ pic, scale });
    }
    files.sort((a, b) => (b.pic === TITLE) - (a.pic === TITLE));
    return files;
  }

  async function loadPictures(list) {
    await Promise.all(list.map(async ({ pic, scale }) => {
      const p = await files.picture(PICTURES[pic], scale);
      if (pic === PLAYER && !iconShown) showIcon(p);
      givePicture(pic, scale, p);
    }));
    // The game keeps its own copy: the files' pixels (tens of megabytes at
    // 3x) need not stay.
    for (const { pic, scale } of list) files.forget(PICTURES[pic], scale);
  }

  // The how-to-play sheet is fetched when the player first moves, touches or
  // types on the page, or plays a recording back, well before a click on
  // Start can need it; a press of Start that comes first waits for it.
  const howToPlay = { wanted: false, loaded: null, done: false };
  function wantHowToPlay() {
    if (!howToPlay.wanted) {
      howToPlay.wanted = true;
      for (const type of STIR) removeEventListener(type, wantHowToPlay, true);
    }
    if (!M || !twips) return Promise.resolve();  // begin() loads it with the rest
    howToPlay.loaded ??= loadPictures(neededPictures(dpr).filter((w) => w.pic === HOW_TO_PLAY)).catch((e) => {
      howToPlay.loaded = null;
      say(`The how-to-play picture could not be loaded: ${escapeHtml(String(e.message || e))}`);
    });
    return howToPlay.loaded;
  }
  const STIR = ['pointermove', 'pointerdown', 'keydown', 'touchstart'];
  for (const type of STIR) addEventListener(type, wantHowToPlay, { capture: true, passive: true });

  // --- the frame ----------------------------------------------------------

  function facts() {
    const at = M._vz_facts() >> 2;
    const f = M.HEAP32.subarray(at, at + 17);
    return {
      width: f[0], height: f[1], deviceWidth: f[2], deviceHeight: f[3],
      startShown: f[4] !== 0, start: { left: f[5], top: f[6], width: f[7], height: f[8] },
      closed: f[9] !== 0, replaying: f[10] !== 0, resting: f[11] !== 0, loaded: f[12] !== 0,
      stage: `rgb(${f[13]}, ${f[14]}, ${f[15]})`, noticeUp: f[16] !== 0,
    };
  }

  // The page around the canvas in step with the game. It changes only when
  // it must: any change costs the browser a pass over the whole page.
  function sync(f) {
    if (shown.stage !== f.stage) ui.stage.style.backgroundColor = shown.stage = f.stage;
    if (ui.area.hidden) ui.area.hidden = false;
    const s = f.start;
    const start = f.startShown ? `${s.left} ${s.top} ${s.width} ${s.height} ${open}` : '';
    if (shown.start !== start) {
      shown.start = start;
      ui.start.hidden = !f.startShown;
      if (f.startShown) {
        Object.assign(ui.start.style, { left: `${s.left}px`, top: `${s.top}px`, width: `${s.width}px`, height: `${s.height}px` });
        ui.start.disabled = !open;
      }
    }
    if (f.noticeUp && !ui.notice.open) showNotice(M.UTF8ToString(M._vz_notice()));
    else if (!f.noticeUp && ui.notice.open) ui.notice.close();  // a recording's, closed by the game
    if (f.closed) closed();
    else if (!f.replaying && speed !== 1 && f.loaded) setSpeed(1);  // the player takes over
  }

  // Shows what the game shows now.
  function show() {
    const f = facts();
    canvas.present(M, f, dpr);
    sync(f);
    return f;
  }

  // --- time -----------------------------------------------------------------

  // Sleeps until the game wants to be woken (-1: until the page tells it
  // of something).
  function wakeIn(delay) {
    clearTimeout(timer);
    timer = 0;
    if (delay < 0 || !open) return;
    // At speed, a tick falls due sooner than a timer can fire.
    if (delay === 0 || (speed > 1 && delay / speed < 4)) {
      // At once, without the browser's minimum delay for chained timers.
      if (!immediate) {
        immediate = true;
        channel.port2.postMessage(0);
      }
      return;
    }
    timer = setTimeout(wake, delay / speed);
  }

  function wake() {
    timer = 0;
    immediate = false;
    if (!open) return;
    if ((window.devicePixelRatio || 1) !== dpr) densityChanged();  // not every browser tells
    const delay = M._vz_wake(clock());
    show();
    wakeIn(delay);
  }
  channel.port1.onmessage = wake;

  // After the page told the game of something: show it, and sleep as long
  // as the game says.
  function after(delay) {
    show();
    wakeIn(delay);
  }

  // --- the notice box -------------------------------------------------------

  function showNotice(text) {
    ui.noticeText.textContent = text;
    ui.notice.showModal();
  }
  const noticeUp = () => ui.notice.open;

  // OK, Escape, or the box closed some other way: the game goes on at once,
  // before anything else can show the box again or send a key. (A
  // recording's box the game closes itself, after its delay.)
  function finishNotice() {
    if (ui.notice.open) ui.notice.close();
    if (!M || !open || !facts().noticeUp) return;
    after(M._vz_notice_closed(clock()));
  }
  $('notice-ok').addEventListener('click', (e) => {
    e.preventDefault();
    finishNotice();
  });
  ui.notice.addEventListener('cancel', (e) => {
    e.preventDefault();
    finishNotice();
  });
  ui.notice.addEventListener('close', finishNotice);

  function closed() {
    if (!open) return;
    open = false;
    clearTimeout(timer);
    menu.close();
    const how = params.has('ticks') ? `The game stopped after ${M._vz_ticks()} ticks.` : 'The game has ended.';
    say(`${how} <a href="?">Play again</a> &middot; <a href="#" id="save-ended">Save the recording</a>`);
    $('save-ended').addEventListener('click', (e) => { e.preventDefault(); save(); });
  }

  // --- input ----------------------------------------------------------------

  function gameKey(e) {
    if (e.altKey || e.ctrlKey || e.metaKey) return 0;
    return KEYS[e.key] || (e.code === 'Space' ? KEYS[' '] : 0);
  }

  function onKey(e, down) {
    if (!M || !open || noticeUp()) {
      // The notice box lets every key go when it closes.
      return;
    }
    if (menu.isOpen) {
      if (down) menu.key(e);
      return;
    }
    const code = gameKey(e);
    if (!code) return;
    e.preventDefault();
    after(M._vz_key(code, down ? 1 : 0, e.timeStamp, clock()));
  }
  addEventListener('keydown', (e) => onKey(e, true), true);
  addEventListener('keyup', (e) => onKey(e, false), true);

  // Keys held when the page loses the keyboard are let go.
  function lostFocus() {
    if (M && open) after(M._vz_focus_lost(clock()));
  }
  addEventListener('blur', lostFocus);
  document.addEventListener('visibilitychange', () => { if (document.hidden) lostFocus(); });

  async function command(what) {
    if (what === COMMAND.start && !howToPlay.done) {
      await wantHowToPlay();
      howToPlay.done = true;
    }
    if (!M || !open) return;
    after(M._vz_command(what, clock()));
  }

  ui.start.addEventListener('mousedown', (e) => e.preventDefault());  // the keys stay the game's
  ui.start.addEventListener('click', () => {
    ui.start.blur();
    command(COMMAND.start);
  });

  const menu = new VodevevizerMenu(ui, lostFocus,
    (item) => command(item === ui.exit ? COMMAND.exit : COMMAND.newGame));


  // --- recordings -----------------------------------------------------------

  function recording() {
    return M ? M.UTF8ToString(M._vz_recording()) : '';
  }

  function save() {
    const stamp = new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').slice(0, 15);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([recording()], { type: 'text/plain' }));
    link.download = `vodevevizer-${stamp}.rec`;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }
  ui.save.addEventListener('mousedown', (e) => e.preventDefault());
  ui.save.addEventListener('click', save);

  ui.openFile.addEventListener('change', async () => {
    const file = ui.openFile.files[0];
    ui.openFile.value = '';
    if (file) begin({ text: await file.text(), name: file.name });
  });

  function trace() {
    if (!M) return '';
    const size = M._vz_trace_size();
    return new TextDecoder().decode(M.HEAPU8.subarray(M._vz_trace(), M._vz_trace() + size));
  }

  // --- a game ---------------------------------------------------------------

  // Kept once a game has loaded and ticks; broken, with the reason, when it
  // cannot start (the page says why too, so nobody need be listening).
  let ready = null, readyResolve = null, readyReject = null;
  function resetReady() {
    ready = new Promise((resolve, reject) => {
      readyResolve = resolve;
      readyReject = reject;
    });
    ready.catch(() => {});
  }
  resetReady();

  // Starts a game anew: a live one, or the playback of `play`.
  // A text in the module's memory for the length of `use`.
  function withText(text, use) {
    if (text === null) return use(0);
    const size = M.lengthBytesUTF8(text) + 1, at = M._malloc(size);
    M.stringToUTF8(text, at, size);
    try {
      return use(at);
    } finally {
      M._free(at);
    }
  }

  async function begin(play) {
    open = false;
    clearTimeout(timer);
    if (ui.notice.open) ui.notice.close();
    menu.close();
    say('');
    setSpeed(1);
    const tracing = params.get('trace');
    const keepTrace = tracing === null ? !!play : tracing !== '0';
    const end = Number(params.get('ticks'));
    const closeAfter = params.has('ticks') && Number.isInteger(end) && end >= 0 ? end : -1;
    const ok = withText(play ? play.text : null, (text) => withText(play ? play.name : null,
      (name) => M._vz_new(text, name, keepTrace ? 1 : 0, closeAfter)));
    if (!ok) {
      const why = M.UTF8ToString(M._vz_error());
      say(`This recording cannot be played: ${escapeHtml(why)}. <a href="?">Play a game</a>`);
      readyReject(new Error(`This recording cannot be played: ${why}`));
      return;
    }
    if (play) {
      const asked = Number(params.get('speed'));
      if (asked >= 1 && asked <= 64) setSpeed(asked);
    }
    twips = chooseTwips();
    dpr = window.devicePixelRatio || 1;
    M._vz_view(twips, dpr);
    if (play) howToPlay.wanted = true;  // its ticks are set: every picture first
    const wanted = neededPictures(dpr);
    const titleFirst = wanted.filter((w) => w.pic === TITLE);
    const rest = loadPictures(wanted.filter((w) => w.pic !== TITLE));
    howToPlay.loaded = howToPlay.wanted ? rest : null;
    howToPlay.done = false;
    await loadPictures(titleFirst);
    canvas.forget();
    M._vz_load(innerWidth, clock());
    show();
    await rest;
    open = true;
    after(M._vz_next_wake(clock()));
    readyResolve();
  }

  function escapeHtml(s) {
    return s.replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);
  }

  // A new density (the page zoomed, or moved to another screen): the
  // pictures it needs, then the frame anew. Browsers tell of it by a media
  // query's change or by a resize, or both.
  let densityWanted = 0;
  async function densityChanged() {
    const next = window.devicePixelRatio || 1;
    if (!M || !facts().loaded || next === dpr || next === densityWanted) return;
    densityWanted = next;
    await loadPictures(neededPictures(next));
    if (densityWanted !== next) return;  // changed again meanwhile
    densityWanted = 0;
    dpr = next;
    M._vz_view(twips, dpr);
    canvas.place(show(), dpr);
  }
  function watchDensity() {
    matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', () => {
      watchDensity();
      densityChanged();
    }, { once: true });
  }

  addEventListener('resize', () => {
    if (M && facts().loaded) canvas.place(facts(), dpr);
    densityChanged();
  });

  // The score label's caption, in the browser's fonts, into the module's
  // memory.
  const caption = new VodevevizerCaption();
  function drawCaption(text, fontPx, width, height, coverage) {
    caption.draw(text, fontPx, width, height, M.HEAPU8.subarray(coverage, coverage + width * height));
  }

  // What scripts and tests may ask the page.
  window.vodevevizer = {
    get ready() { return ready; },
    // The trace lines so far, as the replay tool prints them.
    trace: () => trace().split('\n').filter((line) => line !== ''),
    traceText: trace,
    // The recording so far, closed with the ticks run so far.
    recording,
    ticks: () => (M ? M._vz_ticks() : 0),
    caption: () => (M ? M.UTF8ToString(M._vz_caption()) : ''),
    state: () => {
      if (!M) return null;
      const f = facts();
      return {
        loaded: f.loaded, closed: f.closed, playing: f.replaying, resting: f.resting, startShown: f.startShown,
        notice: noticeUp() ? ui.noticeText.textContent : null, twipsPerPixel: twips, ratio: dpr,
        width: f.width, height: f.height,
      };
    },
    firstFrame: () => canvas.firstFrame,
    // A picture's pixels as the page reads them, by name and scale:
    // {width, height, rgba}.
    decodePicture: (pic, scale) => files.picture(typeof pic === 'number' ? PICTURES[pic] : pic, scale),
    // Plays a recording's text back, as opening its file does; the promise
    // is broken, with the reason, when the recording cannot be played.
    play: (text, name = 'recording.rec') => {
      resetReady();
      begin({ text, name });
      return ready;
    },
  };

  async function main() {
    try {
      const playUrl = params.get('play');
      const recorded = playUrl ? fetch(playUrl).then(async (r) => {
        if (!r.ok) throw new Error(`${playUrl}: ${r.status} ${r.statusText}`);
        return { text: await r.text(), name: playUrl };
      }) : null;
      M = await createVodevevizer({ drawCaption });
      takeConstants();
      watchDensity();
      await begin(recorded ? await recorded : null);
    } catch (e) {
      say(`The game could not start: ${escapeHtml(String(e.message || e))}`);
      readyReject(e);
      throw e;
    }
  }
  main();
})();
