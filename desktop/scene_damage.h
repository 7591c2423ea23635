// SPDX-License-Identifier: MIT
// Which part of the window a new frame changes. After each tick the window
// asks for a repaint of that region only: nothing at all while nothing
// moves (the title sheet, how to play, a pause, an ended game), the ball's
// old and new places when only the ball moved.
#pragma once

#include <QRegion>
#include <QSize>

#include "desktop/scene_painter.h"
#include "draw/draw_list.h"

namespace vz::desktop {

class SceneDamage {
public:
    explicit SceneDamage(const SceneImages& images) : images_(images) {}

    // The part of a client area of `client` logical pixels, in logical
    // pixels, where `next` differs from `shown`: all of it with `whole`.
    QRegion Between(const DrawList& shown, const DrawList& next, bool whole, QSize client);

private:
    const SceneImages& images_;
    // Where items changed, by layer (see FindChanges). Kept to spare an
    // allocation a tick.
    draw::Changes changes_;
};

}  // namespace vz::desktop
