// SPDX-License-Identifier: MIT
#include "desktop/scene_damage.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace vz::desktop {
namespace {

// Where a sheet hides everything behind it in both frames.
QRegion SteadyCover(const DrawItem* before, const DrawItem* after, const SceneImages& images)
{
    if (!before || !after || !(*before == *after) || !images.Covers(after->picture))
        return {};
    return QRegion(ToQRect(after->box));
}

// Device pixels to the logical pixels that hold them.
QRegion ToLogical(const QRegion& device, qreal ratio)
{
    if (ratio == 1)
        return device;
    QRegion out;
    for (const QRect& r : device) {
        const int x0 = static_cast<int>(std::floor(r.left() / ratio));
        const int y0 = static_cast<int>(std::floor(r.top() / ratio));
        const int x1 = static_cast<int>(std::ceil((r.right() + 1) / ratio));
        const int y1 = static_cast<int>(std::ceil((r.bottom() + 1) / ratio));
        out += QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
    }
    return out;
}

// The union of `rects`, half by half: a scroll moves every platform, and
// adding dozens of rectangles to a region one at a time costs their square.
QRegion UnionOf(std::span<const DeviceRect> rects)
{
    if (rects.size() <= 1)
        return rects.empty() ? QRegion() : QRegion(ToQRect(rects.front()));
    const std::size_t half = rects.size() / 2;
    return UnionOf(rects.first(half)) + UnionOf(rects.subspan(half));
}

}  // namespace

QRegion SceneDamage::Between(const DrawList& shown, const DrawList& next, bool whole, QSize client)
{
    if (whole)
        return QRegion(QRect(QPoint(0, 0), client));
    draw::FindChanges(shown, next, changes_);
    // A widened frame keeps what it showed and gains a strip on the right (a
    // column more, for the old edge at a fractional density).
    const QRegion strip(ToQRect(draw::GainedStrip(shown, next)));
    // A still frame needs no region built.
    if (strip.isEmpty() && std::none_of(changes_.begin(), changes_.end(), [](const auto& m) { return !m.empty(); }))
        return {};
    const QRegion overTitle =
        SteadyCover(shown.Find(DrawList::kHowToPlaySheet), next.Find(DrawList::kHowToPlaySheet), images_);
    const QRegion overScene =
        overTitle + SteadyCover(shown.Find(DrawList::kTitleSheet), next.Find(DrawList::kTitleSheet), images_);
    // Less what a sheet that stays in front hides.
    QRegion dirty =
        (UnionOf(changes_[0]) - overScene) + (UnionOf(changes_[1]) - overTitle) + UnionOf(changes_[2]) + strip;
    dirty &= ToQRect(next.device);
    return ToLogical(dirty, next.client.ratio);
}

}  // namespace vz::desktop
