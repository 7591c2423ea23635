// SPDX-License-Identifier: MIT
// The canvas the game's frame is put on, one canvas pixel to each device
// pixel, centred under the bar.

// The canvas is wider than the game by up to this many device pixels, so
// that a widening game resizes it, which clears it, only now and then:
// the area in front shows the game's width of it.
const WIDTH_STEP = 128;

export class Canvas {
  #canvas;
  #area;
  #bar;
  #frames;
  #controls;
  #context;
  #stage;
  #stageColour = '';
  #image = null;  // the frame as ImageData over the module's memory
  #wanted = null;  // what the next display frame shows: {game, f, dpr, place}
  #placedWidth = 0;  // the game's width in device pixels where the area was placed
  firstFrame = 0;  // when the first pixels were put on it, performance.now()

  // `stage`, the box of the stage colour behind the page; `frames`, the
  // display frames it is all shown on; `controls`, the touch controls,
  // which take room beside or under the game.
  constructor(canvas, area, bar, stage, frames, controls) {
    this.#canvas = canvas;
    this.#area = area;
    this.#bar = bar;
    this.#frames = frames;
    this.#controls = controls;
    this.#context = canvas.getContext('2d', { alpha: false });
    this.#stage = stage;
  }

  #last = null;  // the frame last shown

  // The room the game has in the window, in CSS pixels: all of it below
  // the bar and clear of the screen's own strips, less what the touch
  // controls take where they show it the largest (`scale(room)` says how
  // large).
  room(scale) {
    const safe = this.#safe();
    return this.#controls.room(safe.right - safe.left, Math.max(0, safe.bottom - safe.top), scale);
  }

  // What of the window a game and its controls may take, in CSS pixels
  // from its top left: below the bar, or right of it where it stands
  // beside the game (a phone turned), clear of a notch, a status strip and
  // a home indicator (the bar keeps clear of them itself).
  #safe() {
    const page = document.documentElement;
    const s = getComputedStyle(document.getElementById('insets'));
    const inset = (side) => parseFloat(s[`padding${side}`]) || 0;
    const bar = this.#bar.getBoundingClientRect(), beside = getComputedStyle(this.#bar).flexDirection === 'column';
    const left = Math.max(inset('Left'), beside ? bar.right : 0), right = Math.max(left, page.clientWidth - inset('Right'));
    const top = Math.max(beside ? 0 : bar.bottom, inset('Top'));
    return { left, top, right, bottom: Math.max(top, page.clientHeight - inset('Bottom')) };
  }

  // Places the game area, as last shown, anew on the next frame (see
  // #where).
  place(dpr) {
    if (this.#last) this.#want({ f: this.#last, dpr, place: true });
  }

  // Puts what the game painted by the next frame on the canvas; a frame
  // with nothing new is not asked for.
  present(game, f, dpr) {
    this.#last = f;
    if (f.painting || this.#wanted || this.#placedWidth !== f.deviceWidth || this.#canvas.height !== f.deviceHeight)
      this.#want({ game, f, dpr });
  }

  // The stage colour around the game, changed with the frame that shows
  // it inside. (Drawn on a canvas of its own instead, it spared the browser
  // a pass over the style but cost it more to compose.)
  stage(colour) {
    if (colour === this.#stageColour) return;
    this.#stageColour = colour;
    this.#frames.next('stage', () => {
      this.#stage.style.backgroundColor = colour;
    });
  }

  // The module's memory is new: the next frame is taken from it afresh.
  forget() {
    this.#image = null;
  }

  // The latest frame wins; a paint or a placing asked for stays asked.
  #want(w) {
    const before = this.#wanted;
    this.#wanted = { game: w.game || before?.game || null, f: w.f, dpr: w.dpr, place: !!(w.place || before?.place) };
    this.#frames.next('canvas', () => this.#show());
  }

  // One display frame: the changed rectangles put on the canvas, the area
  // placed anew if the game widened, and the canvas resized (cleared, and
  // painted anew) when it has to; true if the page's layout changed.
  #show() {
    const { game, f, dpr, place } = this.#wanted;
    this.#wanted = null;
    const step = WIDTH_STEP, width = Math.max(step, Math.ceil(f.deviceWidth / step) * step);
    const resized = !!game && (this.#canvas.width !== width || this.#canvas.height !== f.deviceHeight);
    const widened = !!game && this.#placedWidth !== f.deviceWidth;
    // Where it goes is read before anything is written, so that the page is
    // laid out once, after this frame.
    const where = resized || widened || place ? this.#where(f, dpr) : null;
    if (resized) {
      this.#canvas.width = width;
      this.#canvas.height = f.deviceHeight;
    }
    if (widened) this.#placedWidth = f.deviceWidth;
    const n = game ? game.call('paint', resized ? 1 : 0) : 0;
    const laidOut = (where !== null && this.#move(where)) || resized;
    if (n === 0) return laidOut;
    const at = game.call('pixels'), size = f.deviceWidth * f.deviceHeight * 4, memory = game.memory;
    const image = this.#image;
    if (!image || image.data.buffer !== memory.buffer || image.data.byteOffset !== at ||
        image.width !== f.deviceWidth || image.height !== f.deviceHeight)
      this.#image = new ImageData(new Uint8ClampedArray(memory.buffer, at, size), f.deviceWidth, f.deviceHeight);
    const r = game.painted(n);
    for (let i = 0; i < n; i++)
      this.#context.putImageData(this.#image, 0, 0, r[i * 4], r[i * 4 + 1], r[i * 4 + 2], r[i * 4 + 3]);
    if (!this.firstFrame) {
      this.firstFrame = performance.now();
      performance.mark('vodevevizer-first-frame');
    }
    return laidOut;
  }

  // The game area centred under the bar, clear of the screen's strips, on
  // whole device pixels so that each canvas pixel is one device pixel; `f`
  // the frame shown. Wider than that, it starts at the left edge and the
  // page scrolls.
  #where(f, dpr) {
    const snap = (v) => Math.round(v * dpr) / dpr;
    const width = f.deviceWidth / dpr, height = f.deviceHeight / dpr;
    const safe = this.#safe();
    const left = snap(safe.left + Math.max(0, (safe.right - safe.left - width) / 2)), top = snap(safe.top);
    return { left, top, width, height, dpr, safe };
  }

  // The game area, the canvas and the touch controls moved to `where`;
  // true if anything moved.
  #move(where) {
    const { left, top, width, height } = where;
    const px = (v) => `${v}px`;
    let moved = false;
    const set = (e, style) => {
      for (const [k, v] of Object.entries(style)) {
        if (e.style[k] !== v) {
          e.style[k] = v;
          moved = true;
        }
      }
    };
    set(this.#area, { left: px(left), top: px(top), width: px(width), height: px(height) });
    set(this.#canvas, { width: px(this.#canvas.width / where.dpr), height: px(height) });
    set(this.#stage, { width: px(left + width), height: px(top + height) });
    this.#controls.place({ left, top, width, height }, where.safe);
    return moved;
  }
}
