// SPDX-License-Identifier: MIT
// The damage of each new frame of a world against the frame before it, as
// the host shows frames to the window: for tests and benchmarks that drive
// the world themselves.
#pragma once

#include <utility>

#include <QRegion>
#include <QSize>

#include "desktop/scene_damage.h"
#include "desktop/scene_painter.h"

namespace vz::desktop {

class DamageTracker {
public:
    explicit DamageTracker(const SceneImages& images) : damage_(images) {}

    // Where the frame of `w` differs from the last one, in logical pixels:
    // all of it the first time, after Invalidate(), and when the size (but
    // for a widening), the density or the background changed.
    QRegion Update(const World& w, QSize client, int twipsPerPixel = kTwipsPerPixel, qreal ratio = 1)
    {
        next_.Build(w, AreaOf(client, twipsPerPixel, ratio));
        const bool whole = !valid_ || (next_.client != shown_.client && !draw::Widened(shown_.client, next_.client)) ||
                           !(next_.background == shown_.background);
        valid_ = true;
        const QRegion changed = damage_.Between(shown_, next_, whole, client);
        std::swap(shown_, next_);
        return changed;
    }
    void Invalidate() { valid_ = false; }

private:
    SceneDamage damage_;
    DrawList shown_, next_;
    bool valid_ = false;
};

}  // namespace vz::desktop
