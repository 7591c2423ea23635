// SPDX-License-Identifier: MIT
#include "props.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>

#include "kit.h"

namespace vz::art {

void drawPlatform(QPainter &p, const QRectF &r)
{
    p.save();
    QLinearGradient grass(r.topLeft(), r.bottomLeft());
    grass.setColorAt(0.0, kPlatformGreen.lighter(130));
    grass.setColorAt(1.0, kPlatformGreen.darker(120));
    p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(grass);
    // Insetting by half the 3-unit pen puts the stroke's outer edge exactly on r.
    p.drawRect(r.adjusted(1.5, 1.5, -1.5, -1.5));
    p.restore();
}

void drawReflector(QPainter &p, const QRectF &r)
{
    p.save();
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::white);
    p.drawRect(r);
    // The border pen is 2 wide and centred on r's edge, so clipping 1 unit inside keeps the
    // hatching off the border.
    p.setClipRect(r.adjusted(1, 1, -1, -1));
    p.setPen(QPen(QColor(0x1c, 0x40, 0xd0), 2.2));
    // Each stripe rises at 45 degrees across the bar's height, 8 units apart. Starting one height
    // left of r and ending one height right covers both corners.
    for (qreal x = r.left() - r.height(); x < r.right() + r.height(); x += 8)
        p.drawLine(QPointF(x, r.bottom()), QPointF(x + r.height(), r.top()));
    p.restore();
}

void drawGoodie(QPainter &p, QPointF c, qreal radius)
{
    p.save();
    QPainterPath disc;
    disc.addEllipse(c, radius, radius);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(disc);
    // Stripes span 2 * radius horizontally and start from -2 * radius, so with the disc clip they
    // cover the whole face.
    p.setClipPath(disc);
    p.setPen(QPen(QColor(0xe0, 0x30, 0x10), 2.2));
    for (qreal x = -2 * radius; x < 2 * radius; x += 6.5)
        p.drawLine(c + QPointF(x - radius, radius), c + QPointF(x + radius, -radius));
    // The clip is turned off before the outline so the full stroke shows and covers the cut stripe
    // ends.
    p.setClipping(false);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(disc);
    p.restore();
}

void drawKey(QPainter &p, const QRectF &r, qreal arrowAngle, const QColor &top)
{
    p.save();
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(top.darker(150));
    p.drawRoundedRect(r, 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(top);
    // The lighter top is inset 3 at the sides, 2 at the top and 6 at the bottom, leaving a thicker
    // dark band along the bottom.
    p.drawRoundedRect(r.adjusted(3, 2, -3, -6), 3, 3);
    // The arrow triangle points up at angle 0. The painter's y runs downward, so 90 turns it
    // right, -90 left and 180 down.
    p.translate(r.center() + QPointF(0, -2));
    p.rotate(arrowAngle);
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygonF{QPointF(0, -7), QPointF(6, 3), QPointF(-6, 3)});
    p.restore();
}

void drawWidener(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    // Insetting the fill by 2 leaves a 2-pixel band of the black ground as a border.
    p.fillRect(QRect(2, 2, 137, 50), QColor(0x2c, 0xe6, 0xf2));
    const QColor red(0xe8, 0x14, 0x14), dark(0x70, 0x00, 0x00);
    // Four arrows from near the middle: left and right out to x 6 and 135, and up and down at x
    // 70.5, the image's centre, out to y 5 and 49.
    blockArrow(p, {46, 27}, {6, 27}, 7, 19, 13, red, dark);
    blockArrow(p, {95, 27}, {135, 27}, 7, 19, 13, red, dark);
    blockArrow(p, {70.5, 25}, {70.5, 5}, 7, 19, 10, red, dark);
    blockArrow(p, {70.5, 29}, {70.5, 49}, 7, 19, 10, red, dark);
}

}  // namespace vz::art
