// SPDX-License-Identifier: MIT
#include "draw/list_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vz::draw {
namespace {

// The overlap of two rectangles, or an all-zero rectangle when they do not meet, so a caller can
// test `Intersected(a, b) == b` to ask whether `a` contains all of `b`.
DeviceRect Intersected(const DeviceRect& a, const DeviceRect& b)
{
    const int l = std::max(a.left, b.left), t = std::max(a.top, b.top);
    const int r = std::min(a.left + a.width, b.left + b.width), btm = std::min(a.top + a.height, b.top + b.height);
    return r > l && btm > t ? DeviceRect{l, t, r - l, btm - t} : DeviceRect{};
}

// One scanline's worth of fills within the clip.
class Canvas {
public:
    // Keeps a reference to `frame`, so the canvas must not outlive it; every fill below is cut to
    // `clip`.
    Canvas(Pixels& frame, const DeviceRect& clip, Hatch hatch) : f_(frame), clip_(clip), hatch_(hatch) {}

    // Overwrites the span with the colour at full alpha; nothing is blended.
    void Solid(int y, int x0, int x1, Rgb c)
    {
        if (!Clip(y, x0, x1))
            return;
        const std::uint8_t px[4] = {c.r, c.g, c.b, 255};
        std::uint8_t* p = f_.Row(y) + std::size_t(x0) * 4;
        for (int x = x0; x < x1; ++x, p += 4)
            std::memcpy(p, px, 4);
    }

    // A hatch's lines in `c`, the gaps left as they are. The tiles repeat
    // from the client area's top-left pixel.
    void Hatched(int y, int x0, int x1, Rgb c, FillStyle style)
    {
        const int period = hatch_.period;
        if (!Clip(y, x0, x1) || period <= 0)
            return;
        // The row of the tile, worked out once.
        bool inks[kMaxPeriod];
        // `ty` is the tile row of device row `y`; with period 8, row 19 uses tile row 3.
        const int ty = y % period, row = std::min(period, kMaxPeriod);
        for (int k = 0; k < row; ++k)
            inks[k] = HatchInks(style, hatch_, k, ty);
        const std::uint8_t px[4] = {c.r, c.g, c.b, 255};
        std::uint8_t* p = f_.Row(y) + std::size_t(x0) * 4;
        // `k` starts at `x0 % period` and wraps to 0 at `period`, so it follows the tile column
        // without a division per pixel; with period 6 and x0 14 it starts at 2.
        for (int x = x0, k = x0 % period; x < x1; ++x, p += 4, k = k + 1 == period ? 0 : k + 1)
            if (k < row ? inks[k] : HatchInks(style, hatch_, k, ty))
                std::memcpy(p, px, 4);
    }

    void Fill(int y, int x0, int x1, Rgb c, FillStyle style)
    {
        if (style == FillStyle::Solid)
            Solid(y, x0, x1, c);
        else
            Hatched(y, x0, x1, c, style);
    }

    void Rect(const DeviceRect& r, Rgb c, FillStyle style)
    {
        // Rows are cut to the clip here; columns are cut in `Fill` through `Clip`.
        for (int y = std::max(r.top, clip_.top); y < std::min(r.top + r.height, clip_.top + clip_.height); ++y)
            Fill(y, r.left, r.left + r.width, c, style);
    }

    void Picture(const DeviceRect& at, const Pixels& pic)
    {
        // `pic` is laid at its own size from the box's corner, so the caller passes pixels already
        // sized to the box; the offsets pick out the part inside the clip.
        const DeviceRect r = Intersected(DeviceRect{at.left, at.top, pic.width, pic.height}, clip_);
        for (int y = r.top; y < r.top + r.height; ++y) {
            const std::uint8_t* s = pic.Row(y - at.top) + std::size_t(r.left - at.left) * 4;
            std::uint8_t* d = f_.Row(y) + std::size_t(r.left) * 4;
            for (int x = 0; x < r.width; ++x, s += 4, d += 4)
                Blend(d, s);
        }
    }

    // Black ink of `coverage` over the box.
    void Ink(const DeviceRect& box, const std::vector<std::uint8_t>& coverage)
    {
        // Coverage must hold exactly one byte per box pixel; any other size draws nothing.
        if (coverage.size() != std::size_t(box.width) * std::size_t(box.height))
            return;
        const DeviceRect r = Intersected(box, clip_);
        for (int y = r.top; y < r.top + r.height; ++y) {
            const std::uint8_t* a = coverage.data() + std::size_t(y - box.top) * std::size_t(box.width) +
                                    std::size_t(r.left - box.left);
            std::uint8_t* d = f_.Row(y) + std::size_t(r.left) * 4;
            for (int x = 0; x < r.width; ++x, d += 4) {
                // Black with the coverage as alpha, blended over what is there.
                const std::uint8_t ink[4] = {0, 0, 0, a[x]};
                Blend(d, ink);
            }
        }
    }

private:
    // A hatch's tile row kept at hand; a longer one (a density no window
    // takes) is worked out pixel by pixel.
    static constexpr int kMaxPeriod = 1024;

    // Narrows `x0` and `x1` in place to the clip; false when the row lies outside it or nothing is
    // left.
    bool Clip(int y, int& x0, int& x1) const
    {
        if (y < clip_.top || y >= clip_.top + clip_.height)
            return false;
        x0 = std::max(x0, clip_.left);
        x1 = std::min(x1, clip_.left + clip_.width);
        return x0 < x1;
    }

    Pixels& f_;
    DeviceRect clip_;
    Hatch hatch_;
};

// The outline of a rectangle: half outside the box, the other half (the
// larger one, if odd) inside.
void RectangleOutline(Canvas& c, const DeviceRect& r, int width, Rgb colour)
{
    // For a width of 5, `out` is 2 and `in` is 3: a 10 x 10 box at (0, 0) gives outer (-2, -2, 14,
    // 14) and inner (3, 3, 4, 4).
    const int out = width / 2, in = width - out;
    const DeviceRect outer = r.Grown(out);
    const DeviceRect inner{r.left + in, r.top + in, r.width - 2 * in, r.height - 2 * in};
    // When the outline meets itself inside, the whole outer box is the outline.
    if (inner.Empty()) {
        c.Rect(outer, colour, FillStyle::Solid);
        return;
    }
    const int innerRight = inner.left + inner.width, innerBottom = inner.top + inner.height;
    const int outerRight = outer.left + outer.width, outerBottom = outer.top + outer.height;
    // The top and bottom bands span the full outer width; the side bands only span the inner
    // height, so no corner is painted twice.
    c.Rect({outer.left, outer.top, outer.width, inner.top - outer.top}, colour, FillStyle::Solid);
    c.Rect({outer.left, innerBottom, outer.width, outerBottom - innerBottom}, colour, FillStyle::Solid);
    c.Rect({outer.left, inner.top, inner.left - outer.left, inner.height}, colour, FillStyle::Solid);
    c.Rect({innerRight, inner.top, outerRight - innerRight, inner.height}, colour, FillStyle::Solid);
}

}  // namespace

bool ListRaster::Covers(const DrawItem& it, const DeviceRect& clip)
{
    // Only a picture whose box holds the whole clip can hide it, and only when every pixel of it,
    // at the size shown, is opaque.
    if (it.kind != DrawItem::Kind::Picture || Intersected(it.box, clip) != clip)
        return false;
    const Pixels* p = Sized(it.depth, it.picture, it.box.width, it.box.height);
    return p && p->Opaque();
}

const Pixels* ListRaster::Sized(int depth, Picture pic, int width, int height)
{
    // The smallest of the three scales whose file is at least the box's size; for a 40 x 30 file
    // and a 100 x 60 box that is 3, and the loop falls back to 2 or 1 when the source lacks that
    // file.
    int scale = PictureScale(FileOf(pic), width, height);
    while (scale > 1 && !pictures_(pic, scale))
        --scale;
    const Pixels* source = pictures_(pic, scale);
    // An exact fit is used as it is, with no copy.
    if (!source || (source->width == width && source->height == height))
        return source;
    // One cached copy per depth, rescaled only when its picture, scale or size changes; the clamp
    // keeps any depth inside the array.
    Scaled& s = scaled_[std::size_t(std::clamp(depth, 0, kSceneObjects - 1))];
    if (s.pixels.bytes.empty() || s.pic != pic || s.scale != scale || s.pixels.width != width ||
        s.pixels.height != height) {
        s.pic = pic;
        s.scale = scale;
        ScalePicture(*source, width, height, s.pixels);
    }
    return &s.pixels;
}

void ListRaster::Draw(const DrawList& list, const DeviceRect& area, Pixels& frame)
{
    // New pixels start all zero; old rows are kept only when the height is the same and the frame
    // grew wider.
    if (frame.width != list.device.width || frame.height != list.device.height) {
        Pixels resized{list.device.width, list.device.height,
                       std::vector<std::uint8_t>(std::size_t(list.device.width) * std::size_t(list.device.height) * 4, 0)};
        // A widened frame keeps what it showed; the strip it gained is drawn.
        if (frame.height == resized.height && frame.width < resized.width)
            for (int y = 0; y < frame.height; ++y)
                std::copy_n(frame.Row(y), std::size_t(frame.width) * 4, resized.Row(y));
        frame = std::move(resized);
    }
    const DeviceRect clip = Intersected(area, list.device);
    if (clip.Empty())
        return;
    Canvas c(frame, clip, list.hatch);

    // Nothing behind a sheet that covers the whole clip is seen: start there.
    const auto items = list.Items();
    std::size_t first = 0;
    bool covered = false;
    // Items are in depth order, so the scan goes from the front and stops at the first item behind
    // the title sheet; the frontmost covering sheet becomes the first item drawn.
    for (std::size_t i = items.size(); i-- > 0 && items[i].depth >= DrawList::kTitleSheet;) {
        if (Covers(items[i], clip)) {
            first = i;
            covered = true;
            break;
        }
    }
    // When a sheet covers the clip, that sheet's opaque pixels stand in for the background.
    if (!covered)
        c.Rect(clip, list.background, FillStyle::Solid);

    for (std::size_t i = first; i < items.size(); ++i) {
        const DrawItem& it = items[i];
        // `Reach` includes an outline's outer half, so an outline that crosses into the clip is
        // still drawn.
        if (!Reach(it).Intersects(clip))
            continue;
        switch (it.kind) {
        case DrawItem::Kind::Rectangle:
            c.Rect(it.box, it.fill, it.pattern);
            if (it.outlineWidth > 0)
                RectangleOutline(c, it.box, it.outlineWidth, it.outline);
            break;
        case DrawItem::Kind::Ellipse:
        case DrawItem::Kind::Circle:
            // The interior may be hatched; the outline is always solid and comes after it, so it
            // paints over the interior's edge.
            InteriorSpans(it, [&](int y, int x0, int x1) { c.Fill(y, x0, x1, it.fill, it.pattern); });
            OutlineSpans(it, [&](int y, int x0, int x1) { c.Solid(y, x0, x1, it.outline); });
            break;
        case DrawItem::Kind::Picture:
            // A picture its source lacks is left out of the frame.
            if (const Pixels* p = Sized(it.depth, it.picture, it.box.width, it.box.height))
                c.Picture(it.box, *p);
            break;
        case DrawItem::Kind::Label:
            // With no label source, or no ink for this label, the caption is not drawn.
            if (const std::vector<std::uint8_t>* ink = label_ ? label_(it) : nullptr)
                c.Ink(it.box, *ink);
            break;
        }
    }
}

}  // namespace vz::draw
