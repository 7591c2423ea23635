// SPDX-License-Identifier: MIT
// How many twips a pixel a front end draws at: 15, as the game was made
// for, or on a screen too small for it the fewest from 15 up at which the
// client area and whatever the front end puts around it fit. The rules stay
// in twips; only the picture shrinks.
#pragma once

#include <algorithm>

#include "core/numeric.h"
#include "core/window_frame.h"
#include "draw/draw_list.h"

namespace vz::draw {

// The coarsest density drawn at: a quarter of the standard one.
inline constexpr int kMostTwipsPerPixel = 60;

// Twips to the whole pixels a window takes at `twipsPerPixel`.
inline int ToPixels(double twips, int twipsPerPixel)
{
    return WholePixels(twips, twipsPerPixel, WindowFrame::kMinPixels, WindowFrame::kMaxPixels);
}

// The fewest twips a pixel, from `fewest` up (15 unless a front end may
// draw larger than the game was made for), at which the client area plus
// `aroundWidth` x `aroundHeight` pixels fits a room of `width` x `height`
// pixels; kMostTwipsPerPixel if none does.
inline int FitTwips(int width, int height, int aroundWidth, int aroundHeight, int fewest = kTwipsPerPixel)
{
    int t = std::clamp(fewest, 1, kMostTwipsPerPixel);
    while (t < kMostTwipsPerPixel && (ToPixels(kClientWidth, t) + aroundWidth > width ||
                                      ToPixels(kClientHeight, t) + aroundHeight > height))
        ++t;
    return t;
}

}  // namespace vz::draw
