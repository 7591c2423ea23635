// SPDX-License-Identifier: MIT
// The hand-drawn look shared by every picture: the colours, a wobble that
// comes out the same on every machine, lettering, felt-tip lines and arrows.
#pragma once

#include <functional>

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace vz::art {

// Our own tiny generator: the wobble of the hand-drawn look must come out
// the same on every machine, or regenerating would churn the PNGs.
struct Wobble {
    quint32 state;
    explicit Wobble(quint32 seed) : state(seed ? seed : 0x9e3779b9u) {}
    double unit()  // [0, 1)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (state & 0xffffff) / double(0x1000000);
    }
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
};

inline const QColor kInk(0x1a, 0x12, 0x0e);
inline const QColor kPlayerRed(0xf2, 0x4e, 0x1a);
inline const QColor kEnemyOrange(0xf0, 0x5a, 0x22);
inline const QColor kEnemyGreen(0x3f, 0xb5, 0x3a);
inline const QColor kEnemyBlue(0x3a, 0x70, 0xe6);
inline const QColor kPlatformGreen(0x3c, 0xc8, 0x3c);
inline const QColor kTitleBlue(0x0c, 0x1c, 0x5a);
inline const QColor kHowToBlue(0x2c, 0x5c, 0xc8);

// Runs fn with the painter mapped so that a design of designW x designH
// units fills box. Sprites are designed at their native pixel size and
// scaled when the sheets draw them bigger or smaller.
void inBox(QPainter &p, const QRectF &box, qreal designW, qreal designH,
           const std::function<void()> &fn);

QPen roundPen(const QColor &c, qreal w);

QFont handFont(qreal pixelSize, bool italic = true);

// Letters one by one with a little tilt and bounce each, so the sheets
// look lettered by hand rather than typeset. Returns the covered box.
QRectF handText(QPainter &p, const QString &text, QPointF anchor, Qt::Alignment align,
                const QFont &font, const QColor &color, quint32 seed,
                qreal tilt = 3.0, bool shadow = true);

// A felt-tip line that doesn't quite go straight.
void wobblyLine(QPainter &p, QPointF a, QPointF b, qreal width, const QColor &color, quint32 seed);

// A solid block arrow, as on the widener.
void blockArrow(QPainter &p, QPointF tail, QPointF tip, qreal shaftW, qreal headW, qreal headLen,
                const QColor &fill, const QColor &outline);

// A pointer scribbled from a caption to the thing it explains.
void sketchArrow(QPainter &p, QPointF from, QPointF to, qreal bend, const QColor &color);

}  // namespace vz::art
