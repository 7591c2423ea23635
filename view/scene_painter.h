// SPDX-License-Identifier: MIT
// Draws the world's scene: the background and every shape, picture and the
// score label, back to front. The Start button is a real push button on top
// and is not drawn here.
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

class QPainter;

namespace vz::view {

// Scene positions are twips; at the standard density a logical pixel is 15
// of them. On a small screen the window may take more twips to the pixel:
// the rules stay in twips and only the picture shrinks.
inline constexpr int kTwipsPerPixel = 15;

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

    // `pic` at exactly `deviceSize` device pixels: the 1x, 2x or 3x picture
    // when one has that size, otherwise the next larger one scaled down,
    // kept in `slot` until that object's size on screen changes.
    const QImage& Sized(int slot, Picture pic, QSize deviceSize) const;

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

    // A hatch (downward or crossed diagonals) of lines `width` device
    // pixels wide every `period` device pixels, with see-through gaps. The
    // tile starts at the painter's origin, so the hatch does not depend on
    // what part of the frame is painted.
    const QBrush& Hatch(Rgb colour, FillStyle style, int period, int width) const;

    static constexpr int kPictures = 8;
    static constexpr int kScales = 3;
    static constexpr int kSlots = 64;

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
        int period = 0, width = 0;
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

// What one frame shows, object by object and back to front, in device
// pixels. Every pixel of a frame follows from it, so where two layouts agree
// their frames agree.
struct SceneLayout {
    struct Item {
        enum class Kind : std::uint8_t { None, Rect, Oval, Circle, Picture, Label };
        Kind kind = Kind::None;
        bool opaque = false;  // covers its box completely
        QRect box;            // the object's rectangle
        QRect reach;          // every pixel it may paint
        Rgb fill;
        Rgb border;
        FillStyle pattern = FillStyle::Solid;
        std::int16_t borderPx = 0;
        std::int16_t fontPx = 0;
        Picture pic{};
        std::string caption;
        friend bool operator==(const Item&, const Item&) = default;
    };
    // The scene's objects in stacking order; the two sheets come last.
    static constexpr int kItems = 9 + 7 + 5 + 4 + 8 + 18 + 3;
    static constexpr int kTitle = kItems - 2, kHowToPlay = kItems - 1;

    QSize client;  // logical pixels
    QRect device;  // the client area in device pixels
    qreal ratio = 1;
    int twipsPerPixel = kTwipsPerPixel;
    Rgb back;
    std::array<Item, kItems> items;
    friend bool operator==(const SceneLayout&, const SceneLayout&) = default;
};

// The frame the world shows in a client area of `client` logical pixels, at
// `twipsPerPixel` twips to the logical pixel and `ratio` device pixels to the
// logical pixel.
void LayOutScene(SceneLayout& out, const World& w, const SceneImages& images, QSize client,
                 int twipsPerPixel, qreal ratio);

// Paints a laid-out frame. The painter's device must have the layout's
// ratio; painting keeps within the painter's clip and skips what lies wholly
// outside it.
void PaintLayout(QPainter& p, const SceneLayout& frame, const SceneImages& images);

// Lays out and paints the whole scene into a client area of `client`
// logical pixels, at the painter's device pixel ratio.
void PaintScene(QPainter& p, const World& w, const SceneImages& images, QSize client,
                int twipsPerPixel = kTwipsPerPixel);

}  // namespace vz::view
