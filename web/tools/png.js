// SPDX-License-Identifier: MIT
// A small PNG reader for the game's pictures: greys, palettes, RGB and RGBA
// of 8 bits or fewer a sample, not interlaced. It gives the file's exact
// pixels with straight alpha, in node (packing the page's pictures) and in a
// browser (the page's tests), whose own decoders premultiply them.
'use strict';

(function (root) {
  const SIGNATURE = [137, 80, 78, 71, 13, 10, 26, 10];

  async function inflate(data) {
    const stream = new Blob([data]).stream().pipeThrough(new DecompressionStream('deflate'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  function paeth(a, b, c) {
    const p = a + b - c;
    const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
  }

  // Undoes each row's filter in place; returns the rows without their
  // filter bytes.
  function unfilter(raw, height, stride, bpp) {
    const out = new Uint8Array(height * stride);
    for (let y = 0; y < height; y++) {
      const filter = raw[y * (stride + 1)];
      const src = y * (stride + 1) + 1;
      const row = y * stride, prev = row - stride;
      for (let x = 0; x < stride; x++) {
        const v = raw[src + x];
        const a = x >= bpp ? out[row + x - bpp] : 0;
        const b = y > 0 ? out[prev + x] : 0;
        const c = x >= bpp && y > 0 ? out[prev + x - bpp] : 0;
        let r;
        switch (filter) {
          case 0: r = v; break;
          case 1: r = v + a; break;
          case 2: r = v + b; break;
          case 3: r = v + ((a + b) >> 1); break;
          case 4: r = v + paeth(a, b, c); break;
          default: throw new Error('PNG: unknown row filter ' + filter);
        }
        out[row + x] = r & 255;
      }
    }
    return out;
  }

  // Returns {width, height, rgba}: straight RGBA, rows top to bottom.
  async function decodePng(buffer) {
    const bytes = new Uint8Array(buffer);
    for (let i = 0; i < 8; i++)
      if (bytes[i] !== SIGNATURE[i]) throw new Error('not a PNG file');
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    let width = 0, height = 0, depth = 0, type = 0, interlace = 0;
    let palette = null, transparency = null;
    const idat = [];
    for (let at = 8; at + 8 <= bytes.length;) {
      const length = view.getUint32(at);
      const name = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
      const data = bytes.subarray(at + 8, at + 8 + length);
      at += 12 + length;
      if (name === 'IHDR') {
        width = view.getUint32(data.byteOffset - bytes.byteOffset);
        height = view.getUint32(data.byteOffset - bytes.byteOffset + 4);
        [depth, type] = [data[8], data[9]];
        interlace = data[12];
      } else if (name === 'PLTE') {
        palette = data;
      } else if (name === 'tRNS') {
        transparency = data;
      } else if (name === 'IDAT') {
        idat.push(data);
      } else if (name === 'IEND') {
        break;
      }
    }
    const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[type];
    if (!channels || depth > 8 || interlace !== 0 || (depth < 8 && type !== 0 && type !== 3))
      throw new Error(`PNG: colour type ${type} at ${depth} bits${interlace ? ', interlaced' : ''} is not read here`);
    const bits = channels * depth;
    const stride = Math.ceil((width * bits) / 8);
    const raw = await inflate(new Blob(idat));
    if (raw.length < height * (stride + 1)) throw new Error('PNG: too little image data');
    const rows = unfilter(raw, height, stride, Math.max(1, bits >> 3));

    const rgba = new Uint8Array(width * height * 4);
    const sample = (row, x) => {
      if (depth === 8) return rows[row + x];
      const per = 8 / depth, byte = rows[row + Math.floor(x / per)];
      return (byte >> (8 - depth * (1 + (x % per)))) & ((1 << depth) - 1);
    };
    for (let y = 0; y < height; y++) {
      const row = y * stride;
      for (let x = 0; x < width; x++) {
        const o = (y * width + x) * 4;
        if (type === 6) {
          rgba.set(rows.subarray(row + x * 4, row + x * 4 + 4), o);
        } else if (type === 2) {
          rgba.set(rows.subarray(row + x * 3, row + x * 3 + 3), o);
          const opaque = !transparency || transparency.length < 6 ||
            rgba[o] !== transparency[1] || rgba[o + 1] !== transparency[3] || rgba[o + 2] !== transparency[5];
          rgba[o + 3] = opaque ? 255 : 0;
        } else if (type === 3) {
          const i = sample(row, x);
          rgba[o] = palette[i * 3];
          rgba[o + 1] = palette[i * 3 + 1];
          rgba[o + 2] = palette[i * 3 + 2];
          rgba[o + 3] = transparency && i < transparency.length ? transparency[i] : 255;
        } else if (type === 4) {
          rgba[o] = rgba[o + 1] = rgba[o + 2] = rows[row + x * 2];
          rgba[o + 3] = rows[row + x * 2 + 1];
        } else {
          const g = sample(row, x);
          const v = depth === 8 ? g : Math.round((g * 255) / ((1 << depth) - 1));
          rgba[o] = rgba[o + 1] = rgba[o + 2] = v;
          const key = transparency && transparency.length >= 2 ? (transparency[0] << 8) | transparency[1] : -1;
          rgba[o + 3] = g === key ? 0 : 255;
        }
      }
    }
    return { width, height, rgba };
  }

  root.decodePng = decodePng;
  if (typeof module !== 'undefined') module.exports = { decodePng };
})(typeof window !== 'undefined' ? window : globalThis);
