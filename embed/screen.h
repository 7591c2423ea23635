// SPDX-License-Identifier: MIT
// What a front end presents on its screen: the draw lists the host shows,
// drawn into pixels by the raster where they changed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "draw/damage.h"
#include "draw/draw_list.h"
#include "draw/list_raster.h"
#include "embed/picture_store.h"

namespace vz::embed {

class Screen {
public:
    // Draws the label's caption into `coverage`: one byte a pixel of the
    // label's box, black ink centred at its top, cut off at its sides.
    using LabelInk = std::function<void(const draw::DrawItem& label, std::vector<std::uint8_t>& coverage)>;

    Screen(const PictureStore& pictures, LabelInk ink);
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // `next` is shown instead of `shown`: where they differ is painted at
    // the next Paint; with `whole`, everything.
    void Show(const draw::DrawList& shown, const draw::DrawList& next, bool whole);
    // The pictures changed: everything is painted anew.
    void Forget();
    // Paints what changed since the last call of the list `shown`, all of
    // it when the page's canvas is `blank`; returns the rectangles painted,
    // in device pixels.
    const std::vector<draw::DeviceRect>& Paint(const draw::DrawList& shown, bool blank);
    // Whether the next Paint of `shown` has anything to paint.
    bool Pending(const draw::DrawList& shown) const { return !damage_.Empty() || (whole_ && !shown.device.Empty()); }
    const draw::Pixels& Pixels() const { return pixels_; }

private:
    const std::vector<std::uint8_t>* LabelCoverage(const draw::DrawItem& label);

    const PictureStore& pictures_;
    draw::ListRaster raster_;
    draw::Pixels pixels_;
    draw::Changes changes_;
    draw::Damage damage_;
    std::vector<draw::DeviceRect> painted_;
    bool whole_ = true;
    LabelInk ink_;
    struct Ink {
        std::string text;
        int fontPx = 0, width = 0, height = 0;
        std::vector<std::uint8_t> coverage;
        bool ready = false;
    } label_;
};

}  // namespace vz::embed
