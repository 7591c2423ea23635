// SPDX-License-Identifier: MIT
#include "desktop/scene_view.h"

#include <QPaintEvent>
#include <QPainter>

namespace vz::desktop {

SceneView::SceneView(QWidget& parent, const World& world, std::function<const DrawList&()> shown,
                     const SceneImages& images, std::function<int()> twipsPerPixel)
    : QWidget(&parent),
      world_(world),
      shown_(std::move(shown)),
      images_(images),
      twipsPerPixel_(std::move(twipsPerPixel)),
      damage_(images)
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
    // The frame last shown is the world's as it is, unless the window took
    // another size or density since.
    const DrawList& shown = shown_();
    if (shown.client == Area())
        PaintDrawList(p, shown, images_);
    else
        PaintScene(p, world_, images_, size(), twipsPerPixel_());
}

}  // namespace vz::desktop
