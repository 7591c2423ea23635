// SPDX-License-Identifier: MIT
// The smaller things the sheets show: a platform, the mirror bar, a good
// item, a key of the keyboard; and the widener picture.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRectF>

namespace vz::art {

void drawPlatform(QPainter &p, const QRectF &r);
// Blue diagonal hatching on white: the bar that sends bullets back.
void drawReflector(QPainter &p, const QRectF &r);
void drawGoodie(QPainter &p, QPointF c, qreal radius);
void drawKey(QPainter &p, const QRectF &r, qreal arrowAngle, const QColor &top);

// The widener item, 141 x 54, over a black ground.
void drawWidener(QPainter &p);

}  // namespace vz::art
