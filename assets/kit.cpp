// SPDX-License-Identifier: MIT
#include "kit.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace vz::art {

// Translates before scaling, so design point (0, 0) lands on box's top-left corner and the scale
// does not move it. fn must draw through the same painter. save and restore return the caller's
// transform afterwards.
void inBox(QPainter &p, const QRectF &box, qreal designW, qreal designH,
           const std::function<void()> &fn)
{
    p.save();
    p.translate(box.topLeft());
    p.scale(box.width() / designW, box.height() / designH);
    fn();
    p.restore();
}

QPen roundPen(const QColor &c, qreal w)
{
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QFont handFont(qreal pixelSize, bool italic)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif); // default sans if DejaVu is missing
    // Pixel sizes are whole numbers, so a fractional pixelSize is rounded.
    f.setPixelSize(qRound(pixelSize));
    f.setBold(true);
    f.setItalic(italic);
    return f;
}

QRectF handText(QPainter &p, const QString &text, QPointF anchor, Qt::Alignment align,
                const QFont &font, const QColor &color, quint32 seed, qreal tilt, bool shadow)
{
    const QFontMetricsF fm(font);
    // Adds up per-character advances instead of measuring the whole string. This matches the
    // letter-by-letter placement below, which applies no kerning.
    qreal width = 0;
    for (const QChar ch : text)
        width += fm.horizontalAdvance(ch);
    qreal x = anchor.x();
    // Centre alignment shifts left by half the width, right alignment by the whole width;
    // otherwise the anchor is the left edge.
    if (align & Qt::AlignHCenter)
        x -= width / 2;
    else if (align & Qt::AlignRight)
        x -= width;
    const qreal baseline = anchor.y();
    // The returned box is the untilted text line from ascent to descent. It leaves out the shadow
    // offset and each letter's tilt and bounce.
    const QRectF box(x, baseline - fm.ascent(), width, fm.ascent() + fm.descent());

    p.save();
    p.setFont(font);
    // Pass 0 is the shadow and pass 1 the letters; without a shadow, the loop starts at pass 1.
    for (int pass = shadow ? 0 : 1; pass < 2; ++pass) {
        // Reseeding with the same seed on each pass gives the shadow exactly the letters' tilts
        // and bounces, so it sits directly under them, only offset.
        Wobble w(seed);
        qreal cx = x;
        p.setPen(pass == 0 ? QColor(0, 0, 0, 110) : color);
        // The shadow offset grows with size; an 88-pixel font puts it 5.4 pixels right and down.
        const QPointF off = pass == 0 ? QPointF(font.pixelSize() * 0.05 + 1, font.pixelSize() * 0.05 + 1)
                                      : QPointF();
        for (const QChar ch : text) {
            const qreal adv = fm.horizontalAdvance(ch);
            const qreal angle = w.range(-tilt, tilt);
            const qreal dy = w.range(-1.0, 1.0) * font.pixelSize() * 0.035;
            p.save();
            // Rotates about the point on the baseline under the letter's middle, so each letter
            // tilts in place.
            p.translate(cx + adv / 2 + off.x(), baseline + dy + off.y());
            p.rotate(angle);
            p.drawText(QPointF(-adv / 2, 0), QString(ch));
            p.restore();
            cx += adv;
        }
    }
    p.restore();
    return box;
}

void wobblyLine(QPainter &p, QPointF a, QPointF b, qreal width, const QColor &color, quint32 seed)
{
    Wobble w(seed);
    const QPointF d = b - a;
    const qreal len = std::hypot(d.x(), d.y());
    // Unit normal to the line, used to push the curve sideways.
    const QPointF n(-d.y() / len, d.x() / len);
    // One segment per 40 units, with at least 2: a 100-unit line gets 2 segments and a 200-unit
    // line gets 5.
    const int segments = std::max(2, int(len / 40));
    QPainterPath path(a);
    for (int i = 1; i <= segments; ++i) {
        const qreal t0 = (i - 0.5) / segments, t1 = qreal(i) / segments;
        const QPointF ctrl = a + d * t0 + n * w.range(-2.2, 2.2);
        // Inner end points wobble by up to 1 unit, but the last one does not, so the line still
        // ends exactly at b.
        const QPointF end = a + d * t1 + (i == segments ? QPointF() : n * w.range(-1.0, 1.0));
        path.quadTo(ctrl, end);
    }
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(color, width));
    p.drawPath(path);
    p.restore();
}

void blockArrow(QPainter &p, QPointF tail, QPointF tip, qreal shaftW, qreal headW, qreal headLen,
                const QColor &fill, const QColor &outline)
{
    const QPointF d = tip - tail;
    const qreal len = std::hypot(d.x(), d.y());
    const QPointF u = d / len;
    const QPointF n(-u.y(), u.x());
    // neck is where the head meets the shaft, headLen back from the tip.
    const QPointF neck = tip - u * headLen;
    // Seven corners going round: one side of the shaft, flare out to the head's width, the tip,
    // then back down the other side.
    const QPolygonF shape{
        tail + n * shaftW / 2, neck + n * shaftW / 2, neck + n * headW / 2, tip,
        neck - n * headW / 2, neck - n * shaftW / 2, tail - n * shaftW / 2,
    };
    p.save();
    p.setPen(QPen(outline, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(fill);
    p.drawPolygon(shape);
    p.restore();
}

void sketchArrow(QPainter &p, QPointF from, QPointF to, qreal bend, const QColor &color)
{
    const QPointF d = to - from;
    const qreal len = std::hypot(d.x(), d.y());
    const QPointF n(-d.y() / len, d.x() / len);
    const QPointF ctrl = from + d * 0.5 + n * bend;
    QPainterPath path(from);
    path.quadTo(ctrl, to);

    // Head follows the curve's last direction, not the straight line.
    const QPointF dir = to - ctrl;
    const qreal angle = std::atan2(dir.y(), dir.x());
    // Each barb is 11 units long, set 0.5 radians off the curve's final direction.
    const qreal head = 11, spread = 0.5;
    QPainterPath tip;
    tip.moveTo(to - QPointF(std::cos(angle - spread), std::sin(angle - spread)) * head);
    tip.lineTo(to);
    tip.lineTo(to - QPointF(std::cos(angle + spread), std::sin(angle + spread)) * head);

    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(color, 3));
    p.drawPath(path);
    p.drawPath(tip);
    p.restore();
}

}  // namespace vz::art
