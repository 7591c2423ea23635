// SPDX-License-Identifier: MIT
#include "desktop/scene_view.h"

#include <QPaintEvent>
#include <QPainter>

namespace vz::desktop {

SceneView::SceneView(QWidget& parent, const World& world, const SceneImages& images,
                     std::function<int()> twipsPerPixel)
    : QWidget(&parent), world_(world), images_(images), twipsPerPixel_(std::move(twipsPerPixel)), damage_(images)
{
    setAttribute(Qt::WA_OpaquePaintEvent);  // the scene covers every pixel
    setFocusPolicy(Qt::NoFocus);
}

ClientArea SceneView::Area() const { return AreaOf(size(), twipsPerPixel_(), devicePixelRatioF()); }

void SceneView::Show(const DrawList& shown, const DrawList& next, bool whole)
{
    const QRegion changed = damage_.Between(shown, next, whole, size());
    if (!changed.isEmpty())
        update(changed);
}

void SceneView::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    p.setClipRegion(e->region());  // the scene skips whatever lies outside
    PaintScene(p, world_, images_, size(), twipsPerPixel_());
}

}  // namespace vz::desktop
