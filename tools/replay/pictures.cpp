// SPDX-License-Identifier: MIT
#include "tools/replay/pictures.h"

#include <string_view>

#include "draw/draw_list.h"
#include "tools/replay/media.h"

namespace vz::replay {

// Each picture and scale is looked up once; a failure stays cached, later calls return null
// without retrying, and error_ keeps the latest failure.
const draw::Pixels* Pictures::At(Picture pic, int scale)
{
    const int p = int(pic);
    if (p < 0 || p >= kPictures || scale < 1 || scale > kScales)
        return nullptr;
    File& f = files_[std::size_t(p)][std::size_t(scale - 1)];
    if (!f.tried) {
        f.tried = true;
        std::string name = draw::FileOf(pic).stem;
        if (scale > 1)
            name.append("@").append(1, char('0' + scale)).append("x");
        name.append(".png");
        std::string why = "not carried in this build";
        // Every embedded file is checked; a name that matches but fails to decode leaves why
        // holding the decode error.
        for (std::size_t i = 0; i < kEmbeddedFileCount; ++i) {
            if (name == kEmbeddedFiles[i].name && DecodePng(kEmbeddedFiles[i].bytes, f.pixels, why)) {
                // Pixels are premultiplied once, at load.
                draw::Premultiply(f.pixels.bytes.data(), f.pixels.bytes.size() / 4);
                why.clear();
            }
        }
        if (!why.empty())
            error_ = name + ": " + why;
    }
    // Null whenever no pixels were read for this picture and scale.
    return f.pixels.bytes.empty() ? nullptr : &f.pixels;
}

}  // namespace vz::replay
