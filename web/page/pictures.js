// SPDX-License-Identifier: MIT
// The game's pictures as the page fetches them: packed files of opaque
// lossless WebP, which the browser decodes to the exact pixels, a
// picture's alpha as grey to the right of its colours. A picture is asked
// for by its name and scale and comes as straight RGBA.
// Where each picture lies in the packed files: pack_pictures.js's
// pictures.json, which the build writes into the page (esbuild's --define);
// the page served from its sources fetches it beside the pictures.
/* global PICTURE_LAYOUT */
const layout = typeof PICTURE_LAYOUT === 'object' ? Promise.resolve(PICTURE_LAYOUT)
  : fetch('pictures/layout.json').then((r) => {
    if (!r.ok) throw new Error(`pictures/layout.json: ${r.status} ${r.statusText}`);
    return r.json();
  });

export class Pictures {
  #decoded = new Map();  // packed file -> the promise of its pixels
  #fetched = new Map();  // packed file -> the promise of its bytes, fetched before they were asked for

  // A picture's exact pixels at a scale: {width, height, rgba}.
  async picture(name, scale) {
    const at = await this.#where(name, scale);
    const file = await this.#file(at.file);
    const { width, height } = at;
    const rgba = new Uint8Array(width * height * 4);
    for (let y = 0; y < height; y++) {
      const row = ((at.y + y) * file.width + at.x) * 4;
      rgba.set(file.rgba.subarray(row, row + width * 4), y * width * 4);
      if (!at.alpha) continue;
      const alpha = ((at.alpha[1] + y) * file.width + at.alpha[0]) * 4;
      for (let x = 0; x < width; x++) rgba[(y * width + x) * 4 + 3] = file.rgba[alpha + x * 4];
    }
    return { width, height, rgba };
  }

  // The game keeps its own copy: a file's pixels (tens of megabytes at 3x)
  // need not stay.
  async forget(name, scale) {
    this.#decoded.delete((await this.#where(name, scale)).file);
  }

  async #where(name, scale) {
    const at = (await layout)[name]?.[scale];
    if (!at) throw new Error(`no picture ${name} at ${scale}x`);
    return at;
  }

  #file(file) {
    if (!this.#decoded.has(file)) {
      const bytes = this.#fetched.get(file) ?? fetchFile(file);
      this.#fetched.delete(file);
      this.#decoded.set(file, bytes.then(decode));
    }
    return this.#decoded.get(file);
  }

  // Starts fetching a picture's file for a density of `ratio` before the
  // game says which it needs: the first view's, while the module loads. A
  // wrong guess costs a file, never a picture.
  async prefetch(name, ratio) {
    const scales = Object.keys((await layout)[name] || {}).map(Number);
    if (!scales.length) return;
    const { file } = await this.#where(name, Math.min(Math.max(...scales), Math.ceil(ratio)));
    if (this.#decoded.has(file) || this.#fetched.has(file)) return;
    const bytes = fetchFile(file);
    bytes.catch(() => {});  // told if it is asked for
    this.#fetched.set(file, bytes);
  }
}

// A packed file's bytes.
async function fetchFile(file) {
  const url = `pictures/${file}`;
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  return response.blob();
}

// A packed file's pixels: its RGB (its alpha is always 255).
async function decode(blob) {
  const bitmap = await createImageBitmap(blob, { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
  const { width, height } = bitmap;
  const c = new OffscreenCanvas(width, height).getContext('2d', { willReadFrequently: true });
  c.drawImage(bitmap, 0, 0);
  bitmap.close();
  return { width, rgba: c.getImageData(0, 0, width, height).data };
}
