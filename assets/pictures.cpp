// SPDX-License-Identifier: MIT
#include "pictures.h"

#include "faces.h"
#include "kit.h"
#include "props.h"
#include "sheets.h"

namespace vz::art {
namespace {

// A sprite's own drawing: smooth edges, nothing else around it.
std::function<void(QPainter &)> sprite(std::function<void(QPainter &, const QRectF &)> face, qreal size)
{
    // The face draws into a box from 0 to size, so its design units equal the sprite's 1x pixels.
    // render's painter scale then handles 2x and 3x.
    return [face = std::move(face), size](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing);
        face(p, QRectF(0, 0, size, size));
    };
}

// Each colour gets its own sprite, with the colour captured by value.
auto enemy(QColor color)
{
    return sprite([color](QPainter &p, const QRectF &box) { drawEnemy(p, box, color); }, kEnemySize);
}

}  // namespace

const std::vector<Asset> &assets()
{
    // Built once on the first call and returned by reference. The sprite sizes match kPlayerSize
    // and kEnemySize, so their boxes fill the image exactly. Round sprites get a transparent
    // ground; the rest are opaque.
    static const std::vector<Asset> list{
        {"player", 33, 33, true, Qt::transparent, sprite(drawPlayer, kPlayerSize)},
        {"dead", 33, 33, true, Qt::transparent, sprite(drawDeadPlayer, kPlayerSize)},
        {"enemy-orange", 79, 79, true, Qt::transparent, enemy(kEnemyOrange)},
        {"enemy-green", 79, 79, true, Qt::transparent, enemy(kEnemyGreen)},
        {"enemy-blue", 79, 79, true, Qt::transparent, enemy(kEnemyBlue)},
        {"widener", 141, 54, false, Qt::black, drawWidener},
        {"title", 382, 838, false, kTitleBlue, drawTitle},
        {"howtoplay", 382, 838, false, kHowToBlue, drawHowToPlay},
    };
    return list;
}

QString fileName(const Asset &a, int scale)
{
    const QString stem = QString::fromLatin1(a.stem);
    return scale == 1 ? stem + QStringLiteral(".png") : stem + QStringLiteral("@%1x.png").arg(scale);
}

QImage render(const Asset &a, int scale)
{
    // Round sprites need an alpha channel. Opaque pictures use RGB32, whose pixels read back with
    // alpha 255 after conversion to ARGB32.
    QImage img(a.width * scale, a.height * scale,
               a.roundSprite ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // The ground is filled first; for sprites it is transparent, so only the drawn disc is opaque.
    img.fill(a.ground);
    QPainter p(&img);
    // Scaling the painter, not the finished image, lets the draw code work in 1x units while
    // everything is rasterised sharply at full size.
    if (scale != 1)
        p.scale(scale, scale);
    a.draw(p);
    return img;
}

}  // namespace vz::art
