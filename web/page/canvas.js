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

  // The room the game has in the window, in CSS pixels: all of it below
  // the bar.
  room() {
    const page = document.documentElement;
    return { width: page.clientWidth, height: Math.max(0, page.clientHeight - this.#barHeight()) };
  }

  // The game area centred under the bar, on whole device pixels so that
  // each canvas pixel is one device pixel; `f` the module's facts. Wider
  // than the window, it starts at the left edge and the page scrolls.
  place(f, dpr) {
    const snap = (v) => Math.round(v * dpr) / dpr;
    const width = f.deviceWidth / dpr, height = f.deviceHeight / dpr;
    const style = {
      left: `${snap(Math.max(0, (this.room().width - width) / 2))}px`, top: `${snap(this.#barHeight())}px`,
      width: `${width}px`, height: `${height}px`,
    };
    for (const [k, v] of Object.entries(style)) if (this.#area.style[k] !== v) this.#area.style[k] = v;
    for (const k of ['width', 'height']) if (this.#canvas.style[k] !== style[k]) this.#canvas.style[k] = style[k];
  }

  // Puts what the game painted since the last time on the canvas.
  present(game, f, dpr) {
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
