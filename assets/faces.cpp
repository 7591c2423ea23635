// SPDX-License-Identifier: MIT
#include "faces.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTransform>

#include <cmath>

#include "kit.h"

namespace vz::art {

// Draws in the 33-unit design space that inBox maps onto box, so any box size works; a 100 x 100
// box scales each unit by about 3.03. The disc is centred at 16.5 with radius 15.6, and half the
// 1.1 pen adds 0.55, so the outline ends 16.15 from centre. That stays inside the 16.5 half-width,
// which the round-sprite check needs.
void drawPlayer(QPainter &p, const QRectF &box)
{
    inBox(p, box, kPlayerSize, kPlayerSize, [&] {
        const QPointF c(16.5, 16.5);
        // The gradient is centred up and left of the disc's centre, so the light spot sits at the
        // upper left and the rim darkens toward the lower right.
        QRadialGradient skin(QPointF(12, 10), 20);
        skin.setColorAt(0.0, kPlayerRed.lighter(140));
        skin.setColorAt(0.55, kPlayerRed);
        skin.setColorAt(1.0, kPlayerRed.darker(135));
        p.setPen(roundPen(QColor(0x4a, 0x12, 0x04), 1.1));
        p.setBrush(skin);
        p.drawEllipse(c, 15.6, 15.6);

        // Shades: two chunky lenses on a bar, arms running to the edge.
        p.setPen(roundPen(Qt::black, 1.4));
        // The arms and the bridge bar are stroked before the lenses. Their inner ends lie under
        // the lens shapes (left lens 6.2 to 15.2, right lens 17.8 to 26.8), so the lenses hide the
        // joins.
        p.drawLine(QPointF(2.2, 11.2), QPointF(7, 12));
        p.drawLine(QPointF(30.8, 11.2), QPointF(26, 12));
        p.drawLine(QPointF(12, 12.2), QPointF(21, 12.2));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x10, 0x10, 0x14));
        QPainterPath lens;
        lens.moveTo(6.2, 11.2);
        lens.lineTo(15.2, 11.2);
        lens.cubicTo(15.4, 15.4, 13.6, 17.2, 10.8, 17.2);
        lens.cubicTo(7.8, 17.2, 6.0, 15.2, 6.2, 11.2);
        p.drawPath(lens);
        // The transform maps x to 33 - x, mirroring the left lens about x = 16.5 to make the right
        // one.
        p.drawPath(QTransform(-1, 0, 0, 1, 33, 0).map(lens));
        // These white glints come after the lenses so they sit on top of the dark glass.
        p.setPen(roundPen(QColor(255, 255, 255, 190), 0.9));
        p.drawLine(QPointF(8.2, 12.8), QPointF(10.2, 12.8));
        p.drawLine(QPointF(19.2, 12.8), QPointF(21.2, 12.8));

        // A big open grin: flat-ish top lip, deep round bottom.
        QPainterPath mouth;
        mouth.moveTo(7.0, 19.4);
        // The top lip dips only 2 units below its ends, while the two cubics pull the bottom down
        // to 28.8 under the centre.
        mouth.quadTo(16.5, 21.4, 26.0, 19.4);
        mouth.cubicTo(25.4, 25.6, 21.2, 28.8, 16.5, 28.8);
        mouth.cubicTo(11.8, 28.8, 7.6, 25.6, 7.0, 19.4);
        p.setPen(roundPen(QColor(0x3a, 0x08, 0x02), 1.1));
        p.setBrush(Qt::white);
        p.drawPath(mouth);
        p.setPen(roundPen(QColor(0xc8, 0xc0, 0xbc), 0.7));
        p.drawLine(QPointF(9.2, 23.4), QPointF(23.8, 23.4));
    });
}

// Uses the same 33-unit disc, centre and radius as drawPlayer, so the living and dead sprites
// cover the same pixels.
void drawDeadPlayer(QPainter &p, const QRectF &box)
{
    inBox(p, box, kPlayerSize, kPlayerSize, [&] {
        QRadialGradient soot(QPointF(12, 10), 20);
        soot.setColorAt(0.0, QColor(0x2a, 0x2a, 0x2a));
        soot.setColorAt(1.0, QColor(0x05, 0x05, 0x05));
        p.setPen(roundPen(Qt::black, 1.1));
        p.setBrush(soot);
        p.drawEllipse(QPointF(16.5, 16.5), 15.6, 15.6);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x6c, 0x6c, 0x6c));
        p.drawEllipse(QPointF(11.5, 14), 1.8, 1.8);
        p.drawEllipse(QPointF(21.5, 14), 1.8, 1.8);
    });
}

// Designed at 79 units with centre 39.5 and radius 37.6. The final 1.6 pen reaches 38.4 from
// centre, inside the 39.5 half-width.
void drawEnemy(QPainter &p, const QRectF &box, const QColor &skinColor)
{
    inBox(p, box, kEnemySize, kEnemySize, [&] {
        const QPointF c(39.5, 39.5);
        const qreal r = 37.6;
        // The head path is kept because it is used three times: filled here, used as the hair
        // clip, and stroked last as the outline.
        QPainterPath head;
        head.addEllipse(c, r, r);

        QRadialGradient skin(QPointF(30, 30), 52);
        skin.setColorAt(0.0, skinColor.lighter(135));
        skin.setColorAt(0.6, skinColor);
        skin.setColorAt(1.0, skinColor.darker(150));
        p.setPen(Qt::NoPen);
        p.setBrush(skin);
        p.drawPath(head);

        // Hair: a dense zig-zag scribble clipped to the scalp. The same
        // seed for every colour keeps the three monsters identical.
        p.save();
        // The clip is bracketed by save and restore at the end of the hair, so the goggles, nose
        // and mouth are drawn unclipped.
        p.setClipPath(head);
        // One generator feeds the hair, the squiggle and the fangs in that order. Adding or moving
        // any w.range call shifts every draw after it.
        Wobble w(1979);
        // Gives the hairline's y at x: 17.5, plus a sine ripple of 2.5, plus a bowl that is zero
        // at the centre 39.5. At x = 0 the bowl adds 0.004 * 39.5^2, about 6.2, so the hairline
        // sits lower toward the sides.
        auto hairline = [](qreal x) { return 17.5 + 2.5 * std::sin(x * 0.31) + 0.004 * (x - 39.5) * (x - 39.5); };
        // A solid dark cap from the top edge down to 4 units above the hairline, closed back to
        // (0, 0) when filled, so gaps in the scribble show hair, not skin.
        QPainterPath scalp(QPointF(0, 0));
        for (qreal x = 0; x <= 80; x += 2)
            scalp.lineTo(x, hairline(x) - 4);
        scalp.lineTo(80, 0);
        p.setBrush(QColor(0x3e, 0x2e, 0x24));
        p.drawPath(scalp);
        p.setBrush(Qt::NoBrush);
        // Three passes start 1.3 units apart and alternate pen colours. The first pass is the
        // thickest, at 1.8.
        for (int pass = 0; pass < 3; ++pass) {
            QPainterPath scribble;
            qreal x = 0 + pass * 1.3;
            scribble.moveTo(x, -2);
            // Each step of 2 to 3.6 units makes one zig down to just past the hairline (-1 to
            // +4.5) and one zag back up near the top. The upper bound grows by 2 with each pass.
            while (x < 80) {
                const qreal step = w.range(2.0, 3.6);
                scribble.lineTo(x + step * 0.5, hairline(x) + w.range(-1.0, 4.5));
                scribble.lineTo(x + step, w.range(-2.0, 6.0 + pass * 2));
                x += step;
            }
            p.setPen(roundPen(pass % 2 ? QColor(0x24, 0x1a, 0x14) : kInk, pass == 0 ? 1.8 : 1.3));
            p.drawPath(scribble);
        }
        // A loose lighter squiggle on top so it reads as scribbled, not combed.
        p.setPen(roundPen(QColor(0x66, 0x4e, 0x3c), 0.9));
        QPainterPath squiggle(QPointF(10, 16));
        // Sixteen random cubic hops. Each lands at x 8 to 71 and at y between 4 and 2 units above
        // the hairline, so the squiggle stays inside the hair.
        for (int i = 0; i < 16; ++i) {
            const qreal x = 8 + w.range(0, 63);
            const qreal y = w.range(4, hairline(x) - 2);
            squiggle.cubicTo(squiggle.currentPosition() + QPointF(w.range(-9, 9), w.range(-9, 9)),
                             QPointF(x + w.range(-9, 9), y + w.range(-9, 9)), QPointF(x, y));
        }
        p.drawPath(squiggle);
        p.restore();

        // Goggles: round grey glass in a dark rim, pupils squinting inward.
        for (const qreal ex : {26.5, 52.5}) {
            const QPointF e(ex, 36.5);
            QRadialGradient glass(e + QPointF(-3, -3), 12);
            glass.setColorAt(0.0, QColor(0xe2, 0xe2, 0xe2));
            glass.setColorAt(1.0, QColor(0x88, 0x88, 0x8c));
            p.setPen(roundPen(QColor(0x2c, 0x2c, 0x30), 2.6));
            p.setBrush(glass);
            p.drawEllipse(e, 10.2, 10.2);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            // ex < 39.5 picks the left goggle, whose pupil moves right; the right goggle's pupil
            // moves left.
            p.drawEllipse(e + QPointF(ex < 39.5 ? 2.6 : -2.6, 1.2), 3.2, 3.2);
            p.setBrush(QColor(255, 255, 255, 220));
            p.drawEllipse(e + QPointF(-4.2, -4.2), 1.7, 1.7);
        }
        p.setPen(roundPen(QColor(0x2c, 0x2c, 0x30), 2.4));
        // The rims' outer edges are at 36.7 and 42.3, so this bridge from 36.6 to 42.4 just
        // overlaps both.
        p.drawLine(QPointF(36.6, 35.2), QPointF(42.4, 35.2));

        // Nose: one crooked stroke.
        QPainterPath nose(QPointF(40.5, 41.5));
        nose.lineTo(37.2, 47.5);
        nose.quadTo(39.0, 50.5, 43.0, 50.0);
        nose.lineTo(39.6, 53.2);
        p.setPen(roundPen(skinColor.darker(260), 2.0));
        p.setBrush(Qt::NoBrush);
        p.drawPath(nose);

        // Mouth, slightly lopsided, stuffed with uneven fangs.
        QPainterPath top(QPointF(12.5, 57.0));
        top.cubicTo(26, 61.5, 50, 60.5, 66.5, 55.0);
        QPainterPath bottom(QPointF(66.5, 55.0));
        bottom.cubicTo(63, 77.0, 18, 79.0, 12.5, 57.0);
        QPainterPath mouth(top);
        mouth.connectPath(bottom);
        mouth.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x3a, 0x08, 0x0a));
        p.drawPath(mouth);

        p.save();
        // The clip to the mouth cuts off fang bases pushed past the lips and any tip that
        // overshoots.
        p.setClipPath(mouth);
        p.setPen(roundPen(QColor(0x3a, 0x08, 0x0a), 0.6));
        p.setBrush(QColor(0xf8, 0xf4, 0xe2));
        // Splits edge into count equal slices by length along the path. Each fang's base runs from
        // a to b, shifted by outward against the tip, and its tip is at the slice's middle,
        // jittered by up to 2% of the path, h away. With 8 top fangs, fang 0 spans 0 to 0.125 and
        // points from about 0.0625.
        auto fangs = [&](const QPainterPath &edge, int count, qreal lo, qreal hi, qreal outward) {
            for (int i = 0; i < count; ++i) {
                const qreal t0 = qreal(i) / count, t1 = qreal(i + 1) / count;
                const QPointF a = edge.pointAtPercent(t0), b = edge.pointAtPercent(t1);
                const QPointF mid = edge.pointAtPercent((t0 + t1) / 2 + w.range(-0.02, 0.02));
                const qreal h = w.range(lo, hi);
                p.drawPolygon(QPolygonF{a + QPointF(0, -outward), b + QPointF(0, -outward),
                                        mid + QPointF(0, outward > 0 ? h : -h)});
            }
        };
        fangs(top, 8, 5.5, 8.0, 3.0);
        fangs(bottom, 7, 4.5, 7.0, -3.0);
        // Dropping the clip before stroking the mouth lets the lip line cover the fang bases along
        // both edges.
        p.restore();
        p.setPen(roundPen(skinColor.darker(260), 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawPath(mouth);

        // Outline last so hair and all sit inside it.
        p.setPen(roundPen(skinColor.darker(300), 1.6));
        // Drawn last so the outline covers the clipped hair edge and the skin gradient's rim.
        p.drawPath(head);
    });
}

}  // namespace vz::art
