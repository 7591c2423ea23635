// SPDX-License-Identifier: MIT
// The widget the scene is painted on: it repaints where a new frame
// differs from the one shown, and paints the world as it is whenever Qt
// asks.
#pragma once

#include <functional>

#include <QWidget>

#include "core/world.h"
#include "desktop/scene_damage.h"
#include "desktop/scene_painter.h"

namespace vz::desktop {

class SceneView final : public QWidget {
public:
    // `world` is what is painted, `shown` the frame of it last shown;
    // `twipsPerPixel` the window's density.
    SceneView(QWidget& parent, const World& world, std::function<const DrawList&()> shown, const SceneImages& images,
              std::function<int()> twipsPerPixel);

    // The client area the frame is drawn into now.
    ClientArea Area() const;
    // Asks for a repaint of where `next` differs from `shown`, or of
    // everything with `whole`.
    void Show(const DrawList& shown, const DrawList& next, bool whole);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    const World& world_;
    std::function<const DrawList&()> shown_;
    const SceneImages& images_;
    std::function<int()> twipsPerPixel_;
    SceneDamage damage_;
};

}  // namespace vz::desktop
