// SPDX-License-Identifier: MIT
// The game's pictures as the page gets them: each file at 1x, 2x and 3x,
// carried inside the tool and read when a frame first shows it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/scene.h"
#include "draw/raster.h"

namespace vz::replay {

// A file of assets/, carried in the program.
struct EmbeddedFile {
    const char* name;  // as in assets/: player.png, player@2x.png, ...
    std::span<const unsigned char> bytes;
};
extern const EmbeddedFile kEmbeddedFiles[];
extern const std::size_t kEmbeddedFileCount;

class Pictures {
public:
    // A picture's file at a scale, premultiplied; null when it is not
    // there or cannot be read (`Error` says why).
    const draw::Pixels* At(Picture pic, int scale);
    const std::string& Error() const { return error_; }

private:
    static constexpr int kPictures = int(Picture::HowToPlaySheet) + 1, kScales = 3;
    struct File {
        bool tried = false;
        draw::Pixels pixels;
    };
    std::array<std::array<File, kScales>, kPictures> files_{};
    std::string error_;
};

}  // namespace vz::replay
