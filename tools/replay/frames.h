// SPDX-License-Identifier: MIT
// The frame a replay shows at a tick, drawn as the browser page draws its
// canvas: the same client area, the same draw list and the same raster.
#pragma once

#include <functional>
#include <vector>

#include "core/window_frame.h"
#include "core/world.h"
#include "draw/draw_list.h"
#include "draw/list_raster.h"
#include "tools/replay/pictures.h"

namespace vz::replay {

class Frames {
public:
    // The score's caption as ink over the label's box, or none.
    using LabelInk = std::function<void(const draw::DrawItem& label, std::vector<std::uint8_t>& coverage)>;

    // Frames at `twipsPerPixel` twips a logical pixel and `ratio` device
    // pixels a logical pixel, of a game loaded in a frame `loadWidth` twips
    // wide (the decoration around the client area is what it has beyond the
    // client area's width, as the page reckons it).
    Frames(int twipsPerPixel, double ratio, float loadWidth, LabelInk ink = nullptr);

    // The client area the frame of `frame` fills.
    draw::ClientArea Area(const WindowFrame& frame) const;
    // The draw list of `world` in `frame`.
    const draw::DrawList& List(const World& world, const WindowFrame& frame);
    // The frame's pixels, RGBA, drawn whole.
    const draw::Pixels& Draw(const World& world, const WindowFrame& frame);
    // Why a picture is missing from the frames drawn, if one is.
    const std::string& PictureError() const { return pictures_.Error(); }

private:
    const std::vector<std::uint8_t>* Caption(const draw::DrawItem& label);

    int twips_;
    double ratio_;
    float decoration_;
    LabelInk ink_;
    Pictures pictures_;
    draw::ListRaster raster_;
    draw::DrawList list_;
    draw::Pixels pixels_;
    draw::DrawItem captioned_;
    std::vector<std::uint8_t> coverage_;
};

}  // namespace vz::replay
