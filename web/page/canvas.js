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

  // The game area centred under the bar, on whole device pixels so that
  // each canvas pixel is one device pixel; `f` the module's facts.
  place(f, dpr) {
    const snap = (v) => Math.round(v * dpr) / dpr;
    const width = f.deviceWidth / dpr, height = f.deviceHeight / dpr;
    this.#area.style.left = `${snap(Math.max(0, (innerWidth - width) / 2))}px`;
    this.#area.style.top = `${snap(this.#bar.offsetHeight)}px`;
    this.#area.style.width = `${width}px`;
    this.#area.style.height = `${height}px`;
    this.#canvas.style.width = `${width}px`;
    this.#canvas.style.height = `${height}px`;
  }

  // Puts what the module `M` painted since the last time on the canvas.
  present(M, f, dpr) {
    const n = M._vz_paint();
    if (this.#canvas.width !== f.deviceWidth || this.#canvas.height !== f.deviceHeight) {
      this.#canvas.width = f.deviceWidth;
      this.#canvas.height = f.deviceHeight;
      this.place(f, dpr);
    }
    if (n === 0) return;
    const at = M._vz_frame(), size = f.deviceWidth * f.deviceHeight * 4;
    const image = this.#image;
    if (!image || image.data.buffer !== M.HEAPU8.buffer || image.data.byteOffset !== at ||
        image.width !== f.deviceWidth || image.height !== f.deviceHeight)
      this.#image = new ImageData(new Uint8ClampedArray(M.HEAPU8.buffer, at, size), f.deviceWidth, f.deviceHeight);
    const r = M.HEAP32.subarray(M._vz_painted() >> 2, (M._vz_painted() >> 2) + n * 4);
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
}
