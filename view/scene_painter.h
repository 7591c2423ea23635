// SPDX-License-Identifier: MIT
// Draws the world's scene: the background and every shape, picture and the
// score label, back to front. The Start button is a real push button on top
// and is not drawn here.
#pragma once

#include <array>
#include <string>

#include <QFont>
#include <QImage>
#include <QSize>
#include <QStaticText>

#include "core/scene.h"
#include "core/world.h"

class QPainter;

namespace vz::view {

// Scene positions are twips; a logical pixel is 15 of them.
inline constexpr double kTwipsPerPixel = 15;

// The pictures the scene shows, plus what is worth keeping from one frame
// to the next: stretched pictures already scaled to their size on screen and
// the score label's laid-out text. Scaling happens only when a size changes,
// so a steady frame allocates no images.
class SceneImages {
public:
    // Loads the pictures built into the program.
    SceneImages();

    const QImage& Get(Picture pic) const { return pictures_[static_cast<int>(pic)]; }

    // False if a picture failed to load; the scene then leaves it out.
    bool Complete() const;

    // Scene pictures get a slot each, for their scaled copy.
    static constexpr int kSlots = 10;

    // `pic` scaled to `deviceSize` device pixels, kept in `slot` until that
    // picture object's size on screen changes.
    const QImage& StretchedTo(int slot, Picture pic, QSize deviceSize, qreal ratio) const;

    // The score label's font, and its caption laid out in it, kept until the
    // caption changes.
    const QFont& LabelFont() const { return font_; }
    const QStaticText& LabelText(const std::string& caption) const;

private:
    struct Scaled {
        Picture pic{};
        QSize size;
        qreal ratio = 0;
        QImage image;
    };
    std::array<QImage, 8> pictures_;
    QFont font_;
    mutable std::array<Scaled, kSlots> scaled_;
    mutable std::string caption_;
    mutable QStaticText labelText_;
    mutable bool labelReady_ = false;
};

// Paints the whole scene into a client area of `client` logical pixels. The
// painter may have any device pixel ratio; the scene scales with it.
void PaintScene(QPainter& p, const World& w, const SceneImages& images, QSize client);

}  // namespace vz::view
