// SPDX-License-Identifier: MIT
// Draws Vodevevizer's picture assets.
//
//   vodevevizer-make-assets OUTDIR          write all PNGs into OUTDIR
//   vodevevizer-make-assets --check DIR     verify the PNGs in DIR
//
// Every picture is vector-drawn here so that it can be tweaked and
// regenerated; the PNGs in this directory are the committed output.
// The title and how-to-play sheets reuse the sprite drawing functions,
// so a change to a face shows up everywhere at once.

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QLinearGradient>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// ---------------------------------------------------------------------------
// Small helpers

// Our own tiny generator: the wobble of the hand-drawn look must come out
// the same on every machine, or regenerating would churn the PNGs.
struct Wobble {
    quint32 state;
    // A zero seed is replaced, because an xorshift state of zero would stay zero forever.
    explicit Wobble(quint32 seed) : state(seed ? seed : 0x9e3779b9u) {}
    double unit() // [0, 1)
    {
        // The shifts 13, 17 and 5 make a 32-bit xorshift step; it uses only integer arithmetic, so
        // every machine gets the same sequence.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The low 24 bits divided by 2^24 give values from 0 up to, but not including, 1.
        return (state & 0xffffff) / double(0x1000000);
    }
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
};

const QColor kInk(0x1a, 0x12, 0x0e);
const QColor kPlayerRed(0xf2, 0x4e, 0x1a);
const QColor kEnemyOrange(0xf0, 0x5a, 0x22);
const QColor kEnemyGreen(0x3f, 0xb5, 0x3a);
const QColor kEnemyBlue(0x3a, 0x70, 0xe6);
const QColor kPlatformGreen(0x3c, 0xc8, 0x3c);
const QColor kTitleBlue(0x0c, 0x1c, 0x5a);
const QColor kHowToBlue(0x2c, 0x5c, 0xc8);

// Runs fn with the painter mapped so that a design of designW x designH
// units fills box. Sprites are designed at their native pixel size and
// scaled when the sheets draw them bigger or smaller.
void inBox(QPainter &p, const QRectF &box, qreal designW, qreal designH,
           const std::function<void()> &fn)
{
    // save and restore keep the mapping from leaking into later drawing: a 33-unit player design
    // drawn into a 100-wide box is scaled by about 3.03 only inside fn.
    p.save();
    p.translate(box.topLeft());
    p.scale(box.width() / designW, box.height() / designH);
    fn();
    p.restore();
}

QPen roundPen(const QColor &c, qreal w)
{
    // Round caps and joins keep the ends and corners of thin strokes soft.
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QFont handFont(qreal pixelSize, bool italic = true)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    // The pixel size is rounded because setPixelSize takes whole pixels.
    f.setStyleHint(QFont::SansSerif); // default sans if DejaVu is missing
    f.setPixelSize(qRound(pixelSize));
    f.setBold(true);
    f.setItalic(italic);
    return f;
}

// Letters one by one with a little tilt and bounce each, so the sheets
// look lettered by hand rather than typeset. Returns the covered box.
QRectF handText(QPainter &p, const QString &text, QPointF anchor, Qt::Alignment align,
                const QFont &font, const QColor &color, quint32 seed,
                qreal tilt = 3.0, bool shadow = true)
{
    // The width is the sum of each letter's advance, not the string's, to match the
    // letter-by-letter drawing below, which ignores kerning.
    const QFontMetricsF fm(font);
    qreal width = 0;
    for (const QChar ch : text)
        width += fm.horizontalAdvance(ch);
    qreal x = anchor.x();
    if (align & Qt::AlignHCenter)
        x -= width / 2;
    else if (align & Qt::AlignRight)
        x -= width;
    const qreal baseline = anchor.y();
    // The box is the untilted extent from ascent to descent; the tilt and bounce may stray
    // slightly outside it.
    const QRectF box(x, baseline - fm.ascent(), width, fm.ascent() + fm.descent());

    p.save();
    p.setFont(font);
    // Pass 0 draws the shadow and pass 1 the letters; with no shadow only pass 1 runs.
    for (int pass = shadow ? 0 : 1; pass < 2; ++pass) {
        // Each pass starts from the same seed, so each shadow letter takes exactly the tilt and
        // bounce of its letter.
        Wobble w(seed);
        qreal cx = x;
        p.setPen(pass == 0 ? QColor(0, 0, 0, 110) : color);
        // The shadow offset grows with the size: at 88 pixels it is 0.05 × 88 + 1 = 5.4 pixels
        // down and right.
        const QPointF off = pass == 0 ? QPointF(font.pixelSize() * 0.05 + 1, font.pixelSize() * 0.05 + 1)
                                      : QPointF();
        for (const QChar ch : text) {
            const qreal adv = fm.horizontalAdvance(ch);
            const qreal angle = w.range(-tilt, tilt);
            const qreal dy = w.range(-1.0, 1.0) * font.pixelSize() * 0.035;
            p.save();
            // Each letter turns about its own centre on the baseline, so its tilt does not move
            // its neighbours.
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

// A felt-tip line that doesn't quite go straight.
void wobblyLine(QPainter &p, QPointF a, QPointF b, qreal width, const QColor &color, quint32 seed)
{
    Wobble w(seed);
    const QPointF d = b - a;
    const qreal len = std::hypot(d.x(), d.y());
    // n is the unit normal to the line, along which each point wanders sideways.
    const QPointF n(-d.y() / len, d.x() / len);
    // About one curve every 40 pixels, and at least 2: a line of 160 pixels gets 4.
    const int segments = std::max(2, int(len / 40));
    QPainterPath path(a);
    for (int i = 1; i <= segments; ++i) {
        const qreal t0 = (i - 0.5) / segments, t1 = qreal(i) / segments;
        const QPointF ctrl = a + d * t0 + n * w.range(-2.2, 2.2);
        // The last point carries no wobble, so the line ends exactly at b.
        const QPointF end = a + d * t1 + (i == segments ? QPointF() : n * w.range(-1.0, 1.0));
        path.quadTo(ctrl, end);
    }
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(color, width));
    p.drawPath(path);
    p.restore();
}

// A solid block arrow, as on the widener.
void blockArrow(QPainter &p, QPointF tail, QPointF tip, qreal shaftW, qreal headW, qreal headLen,
                const QColor &fill, const QColor &outline)
{
    const QPointF d = tip - tail;
    const qreal len = std::hypot(d.x(), d.y());
    const QPointF u = d / len;
    const QPointF n(-u.y(), u.x());
    const QPointF neck = tip - u * headLen;
    // Seven points in order: the shaft's two sides, the head's two wide corners, and the tip
    // between them.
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

// A pointer scribbled from a caption to the thing it explains.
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
    // The two barbs are 11 units long and 0.5 radians either side of the direction in which the
    // curve arrives.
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

// ---------------------------------------------------------------------------
// Sprites. Each is designed at its own pixel size.

constexpr qreal kPlayerSize = 33;
// The sprites' design sizes; they match the 33 and 79 pixel sides of their PNGs.
constexpr qreal kEnemySize = 79;

void drawPlayer(QPainter &p, const QRectF &box)
{
    inBox(p, box, kPlayerSize, kPlayerSize, [&] {
        const QPointF c(16.5, 16.5);
        QRadialGradient skin(QPointF(12, 10), 20);
        skin.setColorAt(0.0, kPlayerRed.lighter(140));
        skin.setColorAt(0.55, kPlayerRed);
        skin.setColorAt(1.0, kPlayerRed.darker(135));
        p.setPen(roundPen(QColor(0x4a, 0x12, 0x04), 1.1));
        p.setBrush(skin);
        // A radius of 15.6 plus half of the 1.1 pen reaches 16.15, inside the 16.5-pixel circle
        // that check allows.
        p.drawEllipse(c, 15.6, 15.6);

        // Shades: two chunky lenses on a bar, arms running to the edge.
        p.setPen(roundPen(Qt::black, 1.4));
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
        // The mirror maps x to 33 − x, so the left lens at 6.2 to 15.2 gives a right lens at 17.8
        // to 26.8.
        p.drawPath(QTransform(-1, 0, 0, 1, 33, 0).map(lens));
        p.setPen(roundPen(QColor(255, 255, 255, 190), 0.9));
        p.drawLine(QPointF(8.2, 12.8), QPointF(10.2, 12.8));
        p.drawLine(QPointF(19.2, 12.8), QPointF(21.2, 12.8));

        // A big open grin: flat-ish top lip, deep round bottom.
        QPainterPath mouth;
        mouth.moveTo(7.0, 19.4);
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

void drawEnemy(QPainter &p, const QRectF &box, const QColor &skinColor)
{
    inBox(p, box, kEnemySize, kEnemySize, [&] {
        const QPointF c(39.5, 39.5);
        const qreal r = 37.6;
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
        p.setClipPath(head);
        Wobble w(1979);
        // The hairline runs at about 17.5 units, waving by ±2.5 and dipping at the sides because
        // of the parabola centred on 39.5.
        auto hairline = [](qreal x) { return 17.5 + 2.5 * std::sin(x * 0.31) + 0.004 * (x - 39.5) * (x - 39.5); };
        // The scalp fills from the top edge down to 4 units above the hairline, so the scribble
        // below hides any gaps near the top.
        QPainterPath scalp(QPointF(0, 0));
        for (qreal x = 0; x <= 80; x += 2)
            scalp.lineTo(x, hairline(x) - 4);
        scalp.lineTo(80, 0);
        p.setBrush(QColor(0x3e, 0x2e, 0x24));
        p.drawPath(scalp);
        p.setBrush(Qt::NoBrush);
        for (int pass = 0; pass < 3; ++pass) {
            QPainterPath scribble;
            // Each pass starts 1.3 units further right and reaches lower (6, 8, then 10), so the
            // three layers do not line up.
            qreal x = 0 + pass * 1.3;
            scribble.moveTo(x, -2);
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
        for (int i = 0; i < 16; ++i) {
            // The squiggle's points stay between 8 and 71 across and above the hairline, so it
            // stays inside the hair.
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
            // The pupils move toward the nose: the left eye's to the right, the right eye's to the
            // left.
            p.drawEllipse(e + QPointF(ex < 39.5 ? 2.6 : -2.6, 1.2), 3.2, 3.2);
            p.setBrush(QColor(255, 255, 255, 220));
            p.drawEllipse(e + QPointF(-4.2, -4.2), 1.7, 1.7);
        }
        p.setPen(roundPen(QColor(0x2c, 0x2c, 0x30), 2.4));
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
        p.setClipPath(mouth);
        p.setPen(roundPen(QColor(0x3a, 0x08, 0x0a), 0.6));
        p.setBrush(QColor(0xf8, 0xf4, 0xe2));
        // For the top lip, outward 3 lifts each fang's base above the lip and puts its tip h below
        // it; for the bottom lip, −3 reverses both, and the clip to the mouth hides each base's
        // overhang.
        auto fangs = [&](const QPainterPath &edge, int count, qreal lo, qreal hi, qreal outward) {
            for (int i = 0; i < count; ++i) {
                const qreal t0 = qreal(i) / count, t1 = qreal(i + 1) / count;
                const QPointF a = edge.pointAtPercent(t0), b = edge.pointAtPercent(t1);
                // The tip wanders by ±2% along the lip, so the fangs come out uneven.
                const QPointF mid = edge.pointAtPercent((t0 + t1) / 2 + w.range(-0.02, 0.02));
                const qreal h = w.range(lo, hi);
                p.drawPolygon(QPolygonF{a + QPointF(0, -outward), b + QPointF(0, -outward),
                                        mid + QPointF(0, outward > 0 ? h : -h)});
            }
        };
        fangs(top, 8, 5.5, 8.0, 3.0);
        fangs(bottom, 7, 4.5, 7.0, -3.0);
        p.restore();
        p.setPen(roundPen(skinColor.darker(260), 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawPath(mouth);

        // Outline last so hair and all sit inside it.
        p.setPen(roundPen(skinColor.darker(300), 1.6));
        p.drawPath(head);
    });
}

void drawPlatform(QPainter &p, const QRectF &r)
{
    p.save();
    QLinearGradient grass(r.topLeft(), r.bottomLeft());
    grass.setColorAt(0.0, kPlatformGreen.lighter(130));
    grass.setColorAt(1.0, kPlatformGreen.darker(120));
    p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(grass);
    // The inset of 1.5 keeps the whole 3-unit pen inside r.
    p.drawRect(r.adjusted(1.5, 1.5, -1.5, -1.5));
    p.restore();
}

// Blue diagonal hatching on white: the bar that sends bullets back.
void drawReflector(QPainter &p, const QRectF &r)
{
    p.save();
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::white);
    p.drawRect(r);
    // The clip stops one unit inside the 2-unit border, so the hatching meets the border without
    // covering it.
    p.setClipRect(r.adjusted(1, 1, -1, -1));
    p.setPen(QPen(QColor(0x1c, 0x40, 0xd0), 2.2));
    // Each stroke runs as far across as up, so the hatching lies at 45°; starting and ending one
    // height past the sides fills the corners.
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
    p.setClipPath(disc);
    p.setPen(QPen(QColor(0xe0, 0x30, 0x10), 2.2));
    // Strokes from −2r to 2r sweep the whole disc; the clip trims them to its round edge.
    for (qreal x = -2 * radius; x < 2 * radius; x += 6.5)
        p.drawLine(c + QPointF(x - radius, radius), c + QPointF(x + radius, -radius));
    // Clipping is turned off so the disc's black outline is drawn in full over the stripes' edge.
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
    // The lighter face is raised within the key: 2 from the top but 6 from the bottom, leaving a
    // darker lip below.
    p.drawRoundedRect(r.adjusted(3, 2, -3, -6), 3, 3);
    p.translate(r.center() + QPointF(0, -2));
    p.rotate(arrowAngle);
    p.setBrush(Qt::black);
    // At angle 0 the triangle points up; Qt turns clockwise, so 90 points right, −90 left and 180
    // down.
    p.drawPolygon(QPolygonF{QPointF(0, -7), QPointF(6, 3), QPointF(-6, 3)});
    p.restore();
}

// ---------------------------------------------------------------------------
// Pictures

QImage sprite(int w, int h)
{
    // Premultiplied ARGB, cleared to transparent, so that what lies outside the drawing stays
    // see-through for check.
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

QImage opaque(int w, int h, const QColor &fill)
{
    // RGB32 has no alpha, so every pixel is opaque, as check requires of sheets.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    return img;
}

QImage makePlayer()
{
    QImage img = sprite(33, 33);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    drawPlayer(p, QRectF(0, 0, 33, 33));
    return img;
}

QImage makeDead()
{
    QImage img = sprite(33, 33);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    drawDeadPlayer(p, QRectF(0, 0, 33, 33));
    return img;
}

QImage makeEnemy(const QColor &color)
{
    QImage img = sprite(79, 79);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    drawEnemy(p, QRectF(0, 0, 79, 79), color);
    return img;
}

QImage makeWidener()
{
    // The black fill left by the cyan rectangle forms a 2-pixel border on every side.
    QImage img = opaque(141, 54, Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(2, 2, 137, 50), QColor(0x2c, 0xe6, 0xf2));
    const QColor red(0xe8, 0x14, 0x14), dark(0x70, 0x00, 0x00);
    blockArrow(p, {46, 27}, {6, 27}, 7, 19, 13, red, dark);
    blockArrow(p, {95, 27}, {135, 27}, 7, 19, 13, red, dark);
    blockArrow(p, {70.5, 25}, {70.5, 5}, 7, 19, 10, red, dark);
    blockArrow(p, {70.5, 29}, {70.5, 49}, 7, 19, 10, red, dark);
    return img;
}

QImage makeTitle()
{
    // The window shows only the top-left 366 x 780; everything that
    // matters stays inside that.
    QImage img = opaque(382, 838, kTitleBlue);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient sky(0, 0, 0, 838);
    sky.setColorAt(0.0, kTitleBlue.lighter(125));
    sky.setColorAt(1.0, kTitleBlue.darker(140));
    p.fillRect(img.rect(), sky);

    // A few faint specks so the sheet isn't flat.
    Wobble w(42);
    p.setPen(Qt::NoPen);
    // The specks stay within 360 × 774, inside the part of the sheet the window shows.
    for (int i = 0; i < 46; ++i) {
        p.setBrush(QColor(255, 255, 255, int(w.range(35, 110))));
        p.drawEllipse(QPointF(w.range(6, 360), w.range(6, 774)), w.range(0.6, 1.6), w.range(0.6, 1.6));
    }

    const qreal mid = 183;
    const QRectF vode = handText(p, QStringLiteral("VODE"), {mid, 112}, Qt::AlignHCenter,
                                 handFont(88), Qt::white, 11, 4.0);
    wobblyLine(p, {vode.left() + 4, 128}, {vode.right() - 2, 126}, 5, Qt::white, 12);
    const QRectF vevizer = handText(p, QStringLiteral("VEVIZER"), {mid, 212}, Qt::AlignHCenter,
                                    handFont(62), Qt::white, 13, 4.0);
    wobblyLine(p, {vevizer.left() + 2, 226}, {vevizer.right() - 4, 228}, 5, Qt::white, 14);

    const QFont small = handFont(21);
    handText(p, QStringLiteral("(a game about going up,"), {mid, 290}, Qt::AlignHCenter, small, Qt::white, 21, 2.0);
    handText(p, QStringLiteral("bouncing a lot, and looking"), {mid, 318}, Qt::AlignHCenter, small, Qt::white, 22, 2.0);
    handText(p, QStringLiteral("cool while doing it)"), {mid, 346}, Qt::AlignHCenter, small, Qt::white, 23, 2.0);

    // Our hero, mid-bounce over a platform in the lower right.
    const QRectF platform(190, 708, 150, 24);
    drawPlatform(p, platform);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawEllipse(QPointF(265, 704), 34, 5);
    const QRectF face(215, 560, 100, 100);
    drawPlayer(p, face);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        const qreal x = 245 + i * 20;
        p.setPen(roundPen(QColor(255, 255, 255, 210), 3));
        // The middle of the three speed lines sits lower and is longer than the two outer ones.
        p.drawLine(QPointF(x, 670 + (i == 1 ? 0 : -4)), QPointF(x, 688 + (i == 1 ? 0 : -6)));
    }
    p.setPen(roundPen(QColor(255, 255, 255, 170), 2.5));
    // Qt measures angles in sixteenths of a degree, so 110 * 16 is 110°.
    p.drawArc(QRectF(196, 575, 26, 70), 110 * 16, 140 * 16);
    p.drawArc(QRectF(184, 585, 26, 50), 115 * 16, 130 * 16);
    return img;
}

QImage makeHowToPlay()
{
    QImage img = opaque(382, 838, kHowToBlue);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient sky(0, 0, 0, 838);
    sky.setColorAt(0.0, kHowToBlue.lighter(115));
    sky.setColorAt(1.0, kHowToBlue.darker(115));
    p.fillRect(img.rect(), sky);

    // The sheet's centre: half of its 382-pixel width.
    const qreal mid = 191;
    const QRectF head = handText(p, QStringLiteral("How To Play"), {mid, 62}, Qt::AlignHCenter,
                                 handFont(46), Qt::white, 31, 3.0);
    wobblyLine(p, {head.left(), 76}, {head.right(), 74}, 4, Qt::white, 32);

    const QFont caption = handFont(22);
    const QColor ink = Qt::white;

    // Items alternate sides down the sheet, each caption pointing at its thing.
    drawPlatform(p, QRectF(28, 150, 120, 22));
    handText(p, QStringLiteral("bounce"), {214, 130}, Qt::AlignLeft, caption, ink, 41, 2.5);
    handText(p, QStringLiteral("on these"), {226, 156}, Qt::AlignLeft, caption, ink, 40, 2.5);
    sketchArrow(p, {214, 148}, {158, 160}, -10, ink);

    drawEnemy(p, QRectF(262, 205, 86, 86), kEnemyOrange);
    handText(p, QStringLiteral("avoid these"), {34, 250}, Qt::AlignLeft, caption, ink, 42, 2.5);
    sketchArrow(p, {150, 256}, {250, 250}, 14, ink);

    const QColor keyGrey(0xdc, 0xdc, 0xdc), keyYellow(0xff, 0xdc, 0x20);
    const qreal kx = 32, ky = 328, ks = 38;
    // The Up key, in yellow, stands above the middle of the three grey keys below it.
    drawKey(p, QRectF(kx + ks + 2, ky, ks, ks), 0, keyYellow);
    drawKey(p, QRectF(kx, ky + ks + 4, ks, ks), -90, keyGrey);
    drawKey(p, QRectF(kx + ks + 2, ky + ks + 4, ks, ks), 180, keyGrey);
    drawKey(p, QRectF(kx + 2 * (ks + 2), ky + ks + 4, ks, ks), 90, keyGrey);
    handText(p, QStringLiteral("press Up"), {210, 336}, Qt::AlignLeft, caption, ink, 43, 2.5);
    handText(p, QStringLiteral("to shoot"), {218, 362}, Qt::AlignLeft, caption, ink, 44, 2.5);
    sketchArrow(p, {204, 330}, {126, 342}, -12, ink);

    drawReflector(p, QRectF(240, 524, 114, 18));
    handText(p, QStringLiteral("these send"), {30, 462}, Qt::AlignLeft, caption, ink, 45, 2.5);
    handText(p, QStringLiteral("your bullets"), {38, 488}, Qt::AlignLeft, caption, ink, 46, 2.5);
    handText(p, QStringLiteral("back at you"), {46, 514}, Qt::AlignLeft, caption, ink, 47, 2.5);
    sketchArrow(p, {196, 506}, {236, 528}, 8, ink);

    drawPlayer(p, QRectF(28, 590, 46, 46));
    drawGoodie(p, QPointF(104, 613), 18);
    handText(p, QStringLiteral("these are"), {206, 596}, Qt::AlignLeft, caption, ink, 48, 2.5);
    handText(p, QStringLiteral("good"), {222, 622}, Qt::AlignLeft, caption, ink, 49, 2.5);
    sketchArrow(p, {200, 608}, {130, 616}, -10, ink);

    // A sample score in the plain font, with no tilt from italics and no shadow.
    handText(p, QStringLiteral("004250"), {354, 746}, Qt::AlignRight, handFont(34, false), Qt::black,
             50, 1.5, false);
    handText(p, QStringLiteral("get a good"), {30, 706}, Qt::AlignLeft, caption, ink, 51, 2.5);
    handText(p, QStringLiteral("score"), {52, 732}, Qt::AlignLeft, caption, ink, 52, 2.5);
    sketchArrow(p, {124, 724}, {200, 734}, 10, ink);

    const QFont tiny = handFont(15);
    // Right of the Start button, which stands over the bottom left of the sheet.
    const QColor hint(255, 255, 255, 230);
    handText(p, QStringLiteral("Left / Right steer"), {354, 792}, Qt::AlignRight, tiny, hint, 53, 1.5);
    handText(p, QStringLiteral("Space pauses"), {354, 814}, Qt::AlignRight, tiny, hint, 54, 1.5);
    return img;
}

// ---------------------------------------------------------------------------

struct Asset {
    const char *name;
    int width;
    int height;
    // Only square sprites use this, since check takes the radius from the width alone.
    bool roundSprite; // transparent outside an inscribed circle
    std::function<QImage()> make;
};

const std::vector<Asset> &assets()
{
    // Built once; writing and checking go through the same list.
    static const std::vector<Asset> list{
        {"player.png", 33, 33, true, makePlayer},
        {"dead.png", 33, 33, true, makeDead},
        {"enemy-orange.png", 79, 79, true, [] { return makeEnemy(kEnemyOrange); }},
        {"enemy-green.png", 79, 79, true, [] { return makeEnemy(kEnemyGreen); }},
        {"enemy-blue.png", 79, 79, true, [] { return makeEnemy(kEnemyBlue); }},
        {"widener.png", 141, 54, false, makeWidener},
        {"title.png", 382, 838, false, makeTitle},
        {"howtoplay.png", 382, 838, false, makeHowToPlay},
    };
    return list;
}

// The game relies on the sizes, and collision/drawing looks wrong if a
// sprite bleeds past its circle or a sheet lets the background through.
int check(const QString &dir)
{
    // Counts the failing assets, at most one for each asset.
    int bad = 0;
    auto fail = [&](const Asset &a, const QString &why) {
        std::fprintf(stderr, "%s: %s\n", a.name, qPrintable(why));
        ++bad;
    };
    for (const Asset &a : assets()) {
        QImage img(QDir(dir).filePath(QString::fromLatin1(a.name)));
        if (img.isNull()) {
            fail(a, QStringLiteral("missing or unreadable"));
            continue;
        }
        // A wrong size skips the pixel tests, which assume the size.
        if (img.width() != a.width || img.height() != a.height) {
            fail(a, QStringLiteral("is %1x%2, want %3x%4").arg(img.width()).arg(img.height())
                        .arg(a.width).arg(a.height));
            continue;
        }
        img = img.convertToFormat(QImage::Format_ARGB32);
        // Distances are measured from each pixel's centre: for a 33-pixel sprite r is 16.5, so
        // corner pixel (0,0) lies about 22.6 away and must be clear, while the centre pixel lies 0
        // away and must be opaque.
        const qreal cx = a.width / 2.0, cy = a.height / 2.0, r = a.width / 2.0;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                const int alpha = qAlpha(img.pixel(x, y));
                const qreal d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                if (!a.roundSprite && alpha != 255) {
                    fail(a, QStringLiteral("see-through pixel at %1,%2").arg(x).arg(y));
                    // The first bad pixel ends the tests for this asset, so each asset reports one
                    // failure.
                    goto next;
                }
                // Between r − 2.5 and r + 0.5 any alpha passes, which leaves room for the
                // antialiased edge.
                if (a.roundSprite && d > r + 0.5 && alpha != 0) {
                    fail(a, QStringLiteral("paint outside the face at %1,%2").arg(x).arg(y));
                    goto next;
                }
                if (a.roundSprite && d < r - 2.5 && alpha != 255) {
                    fail(a, QStringLiteral("hole inside the face at %1,%2").arg(x).arg(y));
                    goto next;
                }
            }
        }
    next:;
    }
    // Exit status 1 when any asset failed.
    return bad ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Checking runs only on files that are already written, before any GUI application is created.
    if (argc == 3 && QByteArray(argv[1]) == "--check")
        return check(QString::fromLocal8Bit(argv[2]));
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR | --check DIR\n", argv[0]);
        return 2;
    }

    // Fonts need a GUI application, but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QDir out(QString::fromLocal8Bit(argv[1]));
    // mkpath also creates any missing parent directories.
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    for (const Asset &a : assets()) {
        const QImage img = a.make();
        const QString path = out.filePath(QString::fromLatin1(a.name));
        // A picture drawn at the wrong size counts as a failed write, and the run stops at the
        // first such failure.
        if (img.size() != QSize(a.width, a.height) || !img.save(path, "PNG")) {
            std::fprintf(stderr, "failed to write %s\n", qPrintable(path));
            return 1;
        }
    }
    // The output just written is checked as well, so a drawing that breaks the sprite or sheet
    // rules ends with exit status 1.
    return check(out.path());
}
