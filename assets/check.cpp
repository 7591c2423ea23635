// SPDX-License-Identifier: MIT
#include "check.h"

#include <QDir>
#include <QImage>

#include <cmath>
#include <cstdio>

#include "pictures.h"

namespace vz::art {
namespace {

// The first fault of one picture, or an empty string.
QString fault(const QImage &file, const Asset &a, int scale)
{
    if (file.isNull())
        return QStringLiteral("missing or unreadable");
    const int w = a.width * scale, h = a.height * scale;
    if (file.width() != w || file.height() != h)
        return QStringLiteral("is %1x%2, want %3x%4").arg(file.width()).arg(file.height()).arg(w).arg(h);
    const QImage img = file.convertToFormat(QImage::Format_ARGB32);
    const qreal cx = w / 2.0, cy = h / 2.0, r = w / 2.0;
    // A face's rim may shade off over two and a half of its pixels.
    const qreal rim = 2.5 * scale;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int alpha = qAlpha(img.pixel(x, y));
            const qreal d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (!a.roundSprite && alpha != 255)
                return QStringLiteral("see-through pixel at %1,%2").arg(x).arg(y);
            if (a.roundSprite && d > r + 0.5 && alpha != 0)
                return QStringLiteral("paint outside the face at %1,%2").arg(x).arg(y);
            if (a.roundSprite && d < r - rim && alpha != 255)
                return QStringLiteral("hole inside the face at %1,%2").arg(x).arg(y);
        }
    }
    return {};
}

}  // namespace

// The game relies on the sizes, and drawing looks wrong if a sprite bleeds
// past its circle or a sheet lets the background through.
int checkAssets(const QString &dir)
{
    int bad = 0;
    for (const Asset &a : assets()) {
        for (const int scale : kScales) {
            const QString name = fileName(a, scale);
            const QString why = fault(QImage(QDir(dir).filePath(name)), a, scale);
            if (!why.isEmpty()) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(why));
                ++bad;
            }
        }
    }
    return bad;
}

}  // namespace vz::art
