// SPDX-License-Identifier: MIT
// The score label's caption, drawn in the browser's sans serif into the
// label's box: black on nothing, one byte of coverage a pixel. The score
// changes on most ticks of a climb, so each character is drawn once at its
// size and the caption laid out from them, centred at the top.
export class Caption {
  #canvas = new OffscreenCanvas(1, 1).getContext('2d', { willReadFrequently: true });
  #glyphs = new Map();  // font and character -> {advance, pad, width, height, ink}

  // Draws `text` at `fontPx` into `out`, `width` x `height` bytes.
  draw(text, fontPx, width, height, out) {
    const font = `${fontPx}px "MS Sans Serif", sans-serif`;
    const chars = [...text].map((ch) => this.#glyph(font, fontPx, ch));
    out.fill(0);
    let x = width / 2 - chars.reduce((sum, g) => sum + g.advance, 0) / 2;
    for (const g of chars) {
      const left = Math.round(x) - g.pad;
      for (let y = 0; y < Math.min(height, g.height); y++) {
        for (let i = Math.max(0, -left); i < g.width && left + i < width; i++) {
          const o = y * width + left + i, v = g.ink[y * g.width + i];
          out[o] = Math.min(255, out[o] + v);
        }
      }
      x += g.advance;
    }
  }

  #glyph(font, fontPx, ch) {
    const key = `${font}\n${ch}`;
    let g = this.#glyphs.get(key);
    if (g) return g;
    const c = this.#canvas;
    c.font = font;
    const m = c.measureText(ch);
    const pad = Math.ceil(fontPx / 2);
    const ascent = Math.round(m.fontBoundingBoxAscent);
    const width = Math.ceil(m.width) + 2 * pad, height = ascent + Math.ceil(m.fontBoundingBoxDescent) + pad;
    c.canvas.width = width;
    c.canvas.height = height;
    c.font = font;
    c.textBaseline = 'alphabetic';
    c.fillStyle = '#000';
    c.fillText(ch, pad, ascent);
    const data = c.getImageData(0, 0, width, height).data;
    const ink = new Uint8Array(width * height);
    for (let i = 0; i < ink.length; i++) ink[i] = data[i * 4 + 3];
    g = { advance: m.width, pad, width, height, ink };
    this.#glyphs.set(key, g);
    return g;
  }
}
