// SPDX-License-Identifier: MIT
// Pixels drawn from a draw list, region by region: what the browser page
// presents, drawn with the raster's shapes, pictures and blending.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "draw/draw_list.h"
#include "draw/raster.h"

namespace vz::draw {

// Draws lists into pixels of the list's device size.
class ListRaster {
public:
    // A picture's file at a scale, premultiplied, or null when it is not
    // there: the frame then leaves the picture out.
    using PictureSource = std::function<const Pixels*(Picture pic, int scale)>;
    // The score's caption as ink: one byte of coverage a pixel of the
    // label's box, drawn in black; null for none.
    using LabelSource = std::function<const std::vector<std::uint8_t>*(const DrawItem& label)>;

    ListRaster(PictureSource pictures, LabelSource label)
        : pictures_(std::move(pictures)), label_(std::move(label))
    {
    }

    // Paints `list` into `frame` within `clip`, leaving the rest as it was.
    // `frame` is (re)sized to the list's client area first, keeping its
    // pixels when it only grew wider.
    void Draw(const DrawList& list, const DeviceRect& clip, Pixels& frame);

    // Forgets the pictures scaled so far (their sources changed).
    void Forget() { scaled_ = {}; }

private:
    struct Scaled {
        Picture pic{};
        int scale = 0;
        Pixels pixels;
    };
    // `pic` at the size of `box`, scaled once for each size it is shown at.
    const Pixels* Sized(int depth, Picture pic, int width, int height);
    // Whether `it` is a picture that hides everything in `clip`.
    bool Covers(const DrawItem& it, const DeviceRect& clip);

    PictureSource pictures_;
    LabelSource label_;
    std::array<Scaled, kSceneObjects> scaled_{};
};

}  // namespace vz::draw
