// SPDX-License-Identifier: MIT
// The pictures the page hands the game: each picture's files at 1x, 2x and
// 3x, premultiplied, fetched only at the scales a density needs.
#pragma once

#include <array>
#include <cstdint>

#include "core/scene.h"
#include "core/world.h"
#include "draw/raster.h"

namespace vz::embed {

class PictureStore {
public:
    static constexpr int kScales = 3;
    static constexpr int kPictures = int(Picture::HowToPlaySheet) + 1;

    // Which files of `pic` a view of that density needs to show `laidOut`'s
    // pictures at every size they take: bit k - 1 for k x.
    static int Needs(const World& laidOut, Picture pic, int twipsPerPixel, double ratio);

    // A picture's file, straight RGBA, rows top to bottom; false for one
    // that cannot be.
    bool Give(Picture pic, int scale, int width, int height, const std::uint8_t* rgba);
    // The file at a scale, premultiplied, or null while it has not come.
    const draw::Pixels* At(Picture pic, int scale) const;

private:
    std::array<std::array<draw::Pixels, kScales>, kPictures> files_{};
};

}  // namespace vz::embed
