// SPDX-License-Identifier: MIT
// Which part of the window a new frame changes. After each tick the window
// asks for a repaint of that region only: nothing at all while nothing
// moves (the title sheet, how to play, a pause, an ended game), the ball's
// old and new places when only the ball moved.
#pragma once

#include <array>
#include <vector>

#include <QRect>
#include <QRegion>
#include <QSize>

#include "core/world.h"
#include "view/draw_list.h"
#include "view/scene_painter.h"

namespace vz::view {

class SceneDamage {
public:
    explicit SceneDamage(const SceneImages& images) : images_(images) {}

    // The part of a client area of `client` logical pixels, in logical
    // pixels, where the frame of `w` differs from the frame of the last call:
    // all of it the first time, after Invalidate(), and when the size, the
    // density or the background colour changed.
    QRegion Update(const World& w, QSize client, int twipsPerPixel = kTwipsPerPixel, qreal ratio = 1);

    // The next Update asks for the whole client area, whatever changed: for
    // when the window showed something else in between.
    void Invalidate() { valid_ = false; }

    // Whether the frame of `w` is exactly the one the last Update left shown.
    bool Shows(const World& w, QSize client, int twipsPerPixel = kTwipsPerPixel, qreal ratio = 1);

private:
    const SceneImages& images_;
    DrawList lists_[2];
    int shown_ = 0;  // which list the last call returned
    bool valid_ = false;
    // Where items changed, by layer (see FindChanges). Kept to spare an
    // allocation a tick.
    Changes changes_;
    DrawList probe_;  // for Shows
};

}  // namespace vz::view
