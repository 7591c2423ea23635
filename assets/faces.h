// SPDX-License-Identifier: MIT
// The faces: the player's, the dead one and the monsters'. Each is designed
// at its own pixel size and drawn into any box, so the sheets and the icons
// reuse them.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace vz::art {

constexpr qreal kPlayerSize = 33;
constexpr qreal kEnemySize = 79;

void drawPlayer(QPainter &p, const QRectF &box);
void drawDeadPlayer(QPainter &p, const QRectF &box);
void drawEnemy(QPainter &p, const QRectF &box, const QColor &skinColor);

}  // namespace vz::art
