// SPDX-License-Identifier: MIT
#include "tools/replay/frames.h"

#include <algorithm>

#include "core/numeric.h"
#include "draw/density.h"

namespace vz::replay {

// Twips per pixel are clamped to 1..kMostTwipsPerPixel. The raster's two callbacks capture this,
// so they read this object's pictures_ and caption cache.
Frames::Frames(int twipsPerPixel, double ratio, float loadWidth, LabelInk ink)
    : twips_(std::clamp(twipsPerPixel, 1, draw::kMostTwipsPerPixel)),
      ratio_(ratio),
      decoration_(loadWidth - float(kClientWidth)),
      ink_(std::move(ink)),
      raster_([this](Picture pic, int scale) { return pictures_.At(pic, scale); },
              [this](const draw::DrawItem& label) { return Caption(label); })
{
}

draw::ClientArea Frames::Area(const WindowFrame& frame) const
{
    // The width is the frame's outer width less the decoration in pixels; the height always comes
    // from kClientHeight.
    return {draw::ToPixels(double(frame.Geometry().Width) - double(decoration_), twips_),
            draw::ToPixels(kClientHeight, twips_), twips_, ratio_};
}

const draw::DrawList& Frames::List(const World& world, const WindowFrame& frame)
{
    list_.Build(world, Area(frame));
    return list_;
}

// Rebuilds list_ and rasterises it into pixels_; the returned reference shows the latest call's
// frame only.
const draw::Pixels& Frames::Draw(const World& world, const WindowFrame& frame)
{
    List(world, frame);
    raster_.Draw(list_, list_.device, pixels_);
    return pixels_;
}

// Caches one label's coverage and reruns the ink only when text, font size or box size change; an
// empty cache forces the first run.
const std::vector<std::uint8_t>* Frames::Caption(const draw::DrawItem& label)
{
    if (!ink_)
        return nullptr;
    if (coverage_.empty() || label.text != captioned_.text || label.fontPx != captioned_.fontPx ||
        label.box.width != captioned_.box.width || label.box.height != captioned_.box.height) {
        captioned_ = label;
        coverage_.assign(std::size_t(label.box.width) * std::size_t(label.box.height), 0);
        ink_(label, coverage_);
    }
    return &coverage_;
}

}  // namespace vz::replay
