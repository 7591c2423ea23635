// SPDX-License-Identifier: MIT
#include "sheets.h"

#include <QLinearGradient>

#include "faces.h"
#include "kit.h"
#include "props.h"

namespace vz::art {
namespace {

// A sheet's smooth drawing and its ground, lighter at the top.
void beginSheet(QPainter &p, const QColor &base, int lighter, int darker)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The gradient runs from the top to the bottom of the full 382 x 838 sheet. The factors are
    // percentages, so 125 makes the top 25% lighter.
    QLinearGradient sky(0, 0, 0, 838);
    sky.setColorAt(0.0, base.lighter(lighter));
    sky.setColorAt(1.0, base.darker(darker));
    p.fillRect(QRect(0, 0, 382, 838), sky);
}

}  // namespace

void drawTitle(QPainter &p)
{
    // The window shows only the top-left 366 x 780; everything that
    // matters stays inside that.
    beginSheet(p, kTitleBlue, 125, 140);

    // A few faint specks so the sheet isn't flat.
    Wobble w(42);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 46; ++i) {
        p.setBrush(QColor(255, 255, 255, int(w.range(35, 110))));
        p.drawEllipse(QPointF(w.range(6, 360), w.range(6, 774)), w.range(0.6, 1.6), w.range(0.6, 1.6));
    }

    // 183 is half of the 366-wide visible area, not of the 382-wide sheet.
    const qreal mid = 183;
    // handText returns the word's box, so the underline can match the word's width. Each call uses
    // its own seed so no two words wobble alike.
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
    // The 100-unit face is also centred on x 265, straight over the platform.
    const QRectF face(215, 560, 100, 100);
    drawPlayer(p, face);
    p.setBrush(Qt::NoBrush);
    // Three streaks under the player at x 245, 265 and 285. The outer two sit a little higher and
    // are shorter: 666 to 682 against 670 to 688.
    for (int i = 0; i < 3; ++i) {
        const qreal x = 245 + i * 20;
        p.setPen(roundPen(QColor(255, 255, 255, 210), 3));
        p.drawLine(QPointF(x, 670 + (i == 1 ? 0 : -4)), QPointF(x, 688 + (i == 1 ? 0 : -6)));
    }
    p.setPen(roundPen(QColor(255, 255, 255, 170), 2.5));
    // Qt arc angles are in sixteenths of a degree, so the arc starts at 110 degrees and sweeps 140
    // degrees counterclockwise, on the face's left side.
    p.drawArc(QRectF(196, 575, 26, 70), 110 * 16, 140 * 16);
    p.drawArc(QRectF(184, 585, 26, 50), 115 * 16, 130 * 16);
}

void drawHowToPlay(QPainter &p)
{
    beginSheet(p, kHowToBlue, 115, 115);

    // 191 is half of the full 382-wide sheet.
    const qreal mid = 191;
    const QRectF head = handText(p, QStringLiteral("How To Play"), {mid, 62}, Qt::AlignHCenter,
                                 handFont(46), Qt::white, 31, 3.0);
    // The underline spans the heading's returned box.
    wobblyLine(p, {head.left(), 76}, {head.right(), 74}, 4, Qt::white, 32);

    const QFont caption = handFont(22);
    const QColor ink = Qt::white;

    // Items alternate sides down the sheet, each caption pointing at its thing.
    drawPlatform(p, QRectF(28, 150, 120, 22));
    handText(p, QStringLiteral("bounce"), {214, 130}, Qt::AlignLeft, caption, ink, 41, 2.5);
    handText(p, QStringLiteral("on these"), {226, 156}, Qt::AlignLeft, caption, ink, 40, 2.5);
    // Each item follows the same pattern: draw the thing, letter its caption, then sketch an arrow
    // from the caption to it. The sign of the bend picks which side the arrow bows toward.
    sketchArrow(p, {214, 148}, {158, 160}, -10, ink);

    // An 86-unit box draws the 79-unit enemy design slightly enlarged.
    drawEnemy(p, QRectF(262, 205, 86, 86), kEnemyOrange);
    handText(p, QStringLiteral("avoid these"), {34, 250}, Qt::AlignLeft, caption, ink, 42, 2.5);
    sketchArrow(p, {150, 256}, {250, 250}, 14, ink);

    const QColor keyGrey(0xdc, 0xdc, 0xdc), keyYellow(0xff, 0xdc, 0x20);
    // (kx, ky) is the top-left of an inverted T of keys ks wide with 2-unit gaps. Up is in the
    // middle column of the top row, and Left, Down and Right are on the row below, 4 units lower.
    // Only Up is yellow.
    const qreal kx = 32, ky = 328, ks = 38;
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

    // The score has no italic, tilts by at most 1.5 degrees and has no shadow.
    handText(p, QStringLiteral("004250"), {354, 746}, Qt::AlignRight, handFont(34, false), Qt::black,
             50, 1.5, false);
    handText(p, QStringLiteral("get a good"), {30, 706}, Qt::AlignLeft, caption, ink, 51, 2.5);
    handText(p, QStringLiteral("score"), {52, 732}, Qt::AlignLeft, caption, ink, 52, 2.5);
    sketchArrow(p, {124, 724}, {200, 734}, 10, ink);

    const QFont tiny = handFont(15);
    // Right of the Start button, which stands over the bottom left of the sheet.
    const QColor hint(255, 255, 255, 230);
    // These are right-aligned at x 354, the same right edge as the score.
    handText(p, QStringLiteral("Left / Right steer"), {354, 792}, Qt::AlignRight, tiny, hint, 53, 1.5);
    handText(p, QStringLiteral("Space pauses"), {354, 814}, Qt::AlignRight, tiny, hint, 54, 1.5);
}

}  // namespace vz::art
