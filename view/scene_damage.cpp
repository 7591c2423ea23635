#include "view/scene_damage.h"

#include <cmath>
#include <span>

namespace vz::view {
namespace {

using Item = SceneLayout::Item;

// Where a sheet hides everything behind it in both frames.
QRegion SteadyCover(const Item& before, const Item& after)
{
    if (!(before == after) || after.kind != Item::Kind::Picture || !after.opaque)
        return {};
    return QRegion(after.box);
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
QRegion UnionOf(std::span<const QRect> rects)
{
    if (rects.size() <= 1)
        return rects.empty() ? QRegion() : QRegion(rects.front());
    const std::size_t half = rects.size() / 2;
    return UnionOf(rects.first(half)) + UnionOf(rects.subspan(half));
}

}  // namespace

QRegion SceneDamage::Update(const World& w, QSize client, int twipsPerPixel, qreal ratio)
{
    const SceneLayout& shown = layouts_[shown_];
    SceneLayout& next = layouts_[1 - shown_];
    LayOutScene(next, w, images_, client, twipsPerPixel, ratio);
    const bool whole = !valid_ || next.client != shown.client || next.ratio != shown.ratio ||
                       next.twipsPerPixel != shown.twipsPerPixel || !(next.back == shown.back);
    QRegion dirty;
    if (!whole) {
        const auto& before = shown.items;
        const auto& after = next.items;
        constexpr int kTitle = SceneLayout::kTitle, kHowTo = SceneLayout::kHowToPlay;
        const QRegion overTitle = SteadyCover(before[kHowTo], after[kHowTo]);
        const QRegion overScene = overTitle + SteadyCover(before[kTitle], after[kTitle]);
        // Where the items from..to changed: their old and new places.
        auto changed = [&](int from, int to) {
            moved_.clear();
            for (int i = from; i < to; ++i) {
                if (before[i] == after[i])
                    continue;
                for (const Item* it : {&before[i], &after[i]})
                    if (it->kind != Item::Kind::None)
                        moved_.push_back(it->reach);
            }
            return UnionOf(moved_);
        };
        // Less what a sheet that stays in front hides.
        dirty = (changed(0, kTitle) - overScene) + (changed(kTitle, kHowTo) - overTitle) +
                changed(kHowTo, SceneLayout::kItems);
        dirty &= next.device;
    }
    shown_ = 1 - shown_;
    valid_ = true;
    if (whole)
        return QRegion(QRect(QPoint(0, 0), client));
    return ToLogical(dirty, ratio);
}

bool SceneDamage::Shows(const World& w, QSize client, int twipsPerPixel, qreal ratio)
{
    if (!valid_)
        return false;
    LayOutScene(probe_, w, images_, client, twipsPerPixel, ratio);
    return probe_ == layouts_[shown_];
}

}  // namespace vz::view
