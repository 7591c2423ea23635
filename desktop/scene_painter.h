// SPDX-License-Identifier: MIT
// Paints a frame's draw list with Qt: the background and every shape,
// picture and the score label, back to front. The Start button is a real
// push button on top and is not drawn here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QGlyphRun>
#include <QRawFont>

#include "core/scene.h"
#include "core/world.h"
#include "draw/draw_list.h"
#include "draw/raster.h"

class QPainter;

namespace vz::desktop {

// The window draws the platform-free draw list.
using draw::ClientArea;
using draw::DeviceRect;
using draw::DrawItem;
using draw::DrawList;
using draw::Hatch;
using draw::kSceneObjects;
using draw::kTwipsPerPixel;
using draw::Pixels;

// The pictures the scene shows, at 1x, 2x and 3x, plus what is worth keeping
// from one frame to the next: pictures already scaled to their size on
// screen and the score label's laid-out text. Scaling happens only when a
// size changes, so a steady frame allocates no images.
class SceneImages {
public:
    // Loads the 1x pictures built into the program; the 2x and 3x ones are
    // loaded when a frame first needs them.
    SceneImages();

    // The picture at 1x.
    const QImage& Get(Picture pic) const { return pictures_[Index(pic)][0]; }

    // False if a picture failed to load; the scene then leaves it out.
    bool Complete() const;

    // Whether the picture is loaded and covers its box completely.
    bool Covers(Picture pic) const;

    // `pic` at exactly `deviceSize` device pixels: the 1x, 2x or 3x picture
    // when one has that size, otherwise the next larger one scaled down,
    // kept for the object at `depth` until its size on screen changes.
    const QImage& Sized(int depth, Picture pic, QSize deviceSize) const;

    // The score label's caption set in its font at `pixelSize` device
    // pixels: the glyphs from the baseline's left end, the advance of the
    // whole line and the height above the baseline. The score changes on
    // most ticks of a climb, so the glyphs come straight from the font's
    // character map and kerned advances, with no shaping pass.
    struct LabelRun {
        QGlyphRun glyphs;
        qreal width = 0;
        qreal ascent = 0;
    };
    const QFont& LabelFont(int pixelSize) const;
    const LabelRun& LabelText(const std::string& caption, int pixelSize) const;

    // A hatch (downward or crossed diagonals) with see-through gaps. The
    // tile starts at the painter's origin, so the hatch does not depend on
    // what part of the frame is painted.
    const QBrush& HatchBrush(Rgb colour, FillStyle style, Hatch hatch) const;

    static constexpr int kPictures = 8;
    static constexpr int kScales = 3;
    static constexpr int kSlots = kSceneObjects;  // one an object

private:
    static std::size_t Index(Picture pic) { return static_cast<std::size_t>(pic); }
    // The picture at `scale` (1 to 3), loaded on first use; null if missing.
    const QImage& AtScale(Picture pic, int scale) const;

    struct Scaled {
        Picture pic{};
        QSize size;
        QImage image;
    };
    struct HatchTile {
        Rgb colour;
        FillStyle style{};
        Hatch hatch;
        QBrush brush;
    };
    mutable std::array<std::array<QImage, kScales>, kPictures> pictures_;
    mutable std::array<std::array<bool, kScales>, kPictures> tried_{};
    mutable QFont font_;
    mutable std::array<Scaled, kSlots> scaled_;
    mutable std::string caption_;
    mutable QRawFont labelFont_;
    mutable LabelRun label_;
    mutable int labelPx_ = 0;
    mutable bool labelReady_ = false;
    mutable std::vector<HatchTile> hatches_;
};

// Paints a frame's draw list. The painter's device must have the list's
// ratio; painting keeps within the painter's clip and skips what lies wholly
// outside it.
void PaintDrawList(QPainter& p, const DrawList& list, const SceneImages& images);

// Builds and paints the whole frame of `w` in a client area of `client`
// logical pixels, at the painter's device pixel ratio.
void PaintScene(QPainter& p, const World& w, const SceneImages& images, QSize client,
                int twipsPerPixel = kTwipsPerPixel);

// The client area of `client` logical pixels at a density.
ClientArea AreaOf(QSize client, int twipsPerPixel, qreal ratio);

inline QRect ToQRect(const DeviceRect& r) { return QRect(r.left, r.top, r.width, r.height); }

}  // namespace vz::desktop
