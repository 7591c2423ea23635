// SPDX-License-Identifier: MIT
// The raster's pixels: premultiplied pixels, blending, a picture scaled to
// any size, and the spans of round shapes, with no toolkit. The browser
// page's frame (draw/list_raster.h) and the desktop's painter both draw with
// them, so both show the same frame pixel for pixel, the score's glyphs aside
// (each draws them in its own font).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "draw/draw_list.h"

namespace vz::draw {

// Pixels with premultiplied alpha, four bytes each, rows top to bottom, the
// alpha last. The colour channels' order is the owner's (R, G, B in the
// page, B, G, R in the desktop's images): nothing here mixes channels.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bytes;  // 4 * width * height

    std::uint8_t* Row(int y) { return bytes.data() + std::size_t(y) * std::size_t(width) * 4; }
    const std::uint8_t* Row(int y) const { return bytes.data() + std::size_t(y) * std::size_t(width) * 4; }
    // Every pixel fully covers what lies under it.
    bool Opaque() const;
};

// x * a / 255, rounded as the raster engines round it.
constexpr std::uint8_t ByteMul(unsigned x, unsigned a)
{
    const unsigned t = x * a;
    return static_cast<std::uint8_t>((t + (t >> 8) + 0x80) >> 8);
}

// Straight alpha to premultiplied, in place.
void Premultiply(std::uint8_t* pixels, std::size_t count);

// `src` (premultiplied) over the pixel at `dst`.
inline void Blend(std::uint8_t* dst, const std::uint8_t* src)
{
    const unsigned a = src[3];
    if (a == 255) {
        dst[0] = src[0], dst[1] = src[1], dst[2] = src[2], dst[3] = 255;
    } else if (a != 0 || src[0] != 0 || src[1] != 0 || src[2] != 0) {
        const unsigned rest = 255 - a;
        for (int c = 0; c < 4; ++c)
            dst[c] = static_cast<std::uint8_t>(src[c] + ByteMul(dst[c], rest));
    }
}

// Which of a picture's files (1 for 1x, 2 or 3) draws it at `width` x
// `height` device pixels: the smallest at least as large, scaled down in
// between, never scaled up below 3x.
int PictureScale(const PictureFile& file, int width, int height);

// `src` resampled to `width` x `height`: each new pixel is the mean of the
// old ones under it, weighted by the area they share, rounded to nearest.
// Exact integer arithmetic, the same on every machine.
void ScalePicture(const Pixels& src, int width, int height, Pixels& out);

// The pixels of a round item, row by row: put(y, x0, x1) for each run
// [x0, x1) of row y. A pixel belongs to an ellipse when its centre lies on or
// inside it. Ellipse: the ellipse filling the box; Circle: the largest
// circle centred in it.
using SpanSink = std::function<void(int y, int x0, int x1)>;
// The interior.
void InteriorSpans(const DrawItem& it, const SpanSink& put);
// The outline, `outlineWidth` wide, centred on the edge: half outside, the
// other half (the larger one, if odd) inside; drawn over the interior.
void OutlineSpans(const DrawItem& it, const SpanSink& put);

}  // namespace vz::draw
