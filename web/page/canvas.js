// SPDX-License-Identifier: MIT
// The canvas the game's frame is put on, one canvas pixel to each device
// pixel, centred under the bar.
'use strict';

class VodevevizerCanvas {
  #canvas;
  #area;
  #bar;
  #context;
  #image = null;  // the frame as ImageData over the module's memory
  firstFrame = 0;  // when the first pixels were put on it, performance.now()

  constructor(canvas, area, bar) {
    this.#canvas = canvas;
    this.#area = area;
    this.#bar = bar;
    this.#context = canvas.getContext('2d', { alpha: false });
  }

  controls = null;  // the touch controls, which take room beside or under the game
  #shape = [5490, 11700];  // the game's width and height, as last shown

  // The room the game has in the window, in CSS pixels: all of it below
  // the bar, less what the touch controls take.
  room() {
    const page = document.documentElement;
    const room = { width: page.clientWidth, height: Math.max(0, page.clientHeight - this.#barHeight()) };
    return this.controls ? this.controls.room(room.width, room.height, ...this.#shape) : room;
  }

  // The game area centred under the bar, on whole device pixels so that
  // each canvas pixel is one device pixel; `f` the module's facts. Wider
  // than the window, it starts at the left edge and the page scrolls.
  place(f, dpr) {
    const snap = (v) => Math.round(v * dpr) / dpr;
    const width = f.deviceWidth / dpr, height = f.deviceHeight / dpr;
    const page = document.documentElement;
    const left = snap(Math.max(0, (page.clientWidth - width) / 2)), top = snap(this.#barHeight());
    const style = { left: `${left}px`, top: `${top}px`, width: `${width}px`, height: `${height}px` };
    for (const [k, v] of Object.entries(style)) if (this.#area.style[k] !== v) this.#area.style[k] = v;
    for (const k of ['width', 'height']) if (this.#canvas.style[k] !== style[k]) this.#canvas.style[k] = style[k];
    this.controls?.place({ left, top, width, height }, page.clientWidth, page.clientHeight, top);
  }

  // Puts what the game painted since the last time on the canvas.
  present(game, f, dpr) {
    if (f.width) this.#shape = [f.width, f.height];
    const n = game.call('paint');
    if (this.#canvas.width !== f.deviceWidth || this.#canvas.height !== f.deviceHeight) {
      this.#canvas.width = f.deviceWidth;
      this.#canvas.height = f.deviceHeight;
      this.place(f, dpr);
    }
    if (n === 0) return;
    const at = game.call('frame'), size = f.deviceWidth * f.deviceHeight * 4, memory = game.memory;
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
  }

  // The module's memory is new: the next frame is taken from it afresh.
  forget() {
    this.#image = null;
  }

  #barHeight() {
    return this.#bar.getBoundingClientRect().height;
  }
}
