// SPDX-License-Identifier: MIT
// Build step: the desktop icon, the player's face drawn anew at each size.
//   vodevevizer-make-icon OUTDIR SIZE... [--svg FILE]
// writes OUTDIR/SIZE/vodevevizer.png for each size, and the scalable icon to
// FILE where the build has Qt's SVG module.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>

#ifdef VZ_HAVE_SVG
#include <QSvgGenerator>
#endif

#include "assets/faces.h"

namespace {

// Draws the player's face into square PNG icons, one per requested size, and optionally into a
// scalable SVG. main takes OUTDIR from argv[1], then reads each later argument as "--svg FILE" or
// a size from 1 to 1024. Each PNG is painted at its own size rather than scaled from another. The
// first failed write ends the run with exit code 1; bad arguments end it with 2.
QImage Face(int size)
{
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    // Transparent first, so the pixels outside the face stay see-through.
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    vz::art::drawPlayer(p, QRectF(0, 0, size, size));
    return icon;
}

bool WriteSvg(const QString& path)
{
#ifdef VZ_HAVE_SVG
    QSvgGenerator svg;
    svg.setFileName(path);
    const int size = static_cast<int>(vz::art::kPlayerSize);
    svg.setSize(QSize(size, size));
    svg.setViewBox(QRect(0, 0, size, size));
    svg.setTitle(QStringLiteral("Vodevevizer"));
    QPainter p;
    if (!p.begin(&svg))
        return false;
    p.setRenderHint(QPainter::Antialiasing);
    vz::art::drawPlayer(p, QRectF(0, 0, size, size));
    return p.end();
#else
    std::fprintf(stderr, "vodevevizer-make-icon: built without Qt's SVG module, no %s\n", qPrintable(path));
    return false;
#endif
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes;
    const char* svg = nullptr;
    // Starting at 2 skips OUTDIR; a trailing "--svg" with no file falls through to the size check
    // and is rejected.
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--svg") == 0 && i + 1 < argc) {
            svg = argv[++i];
            continue;
        }
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        // A non-empty *end catches trailing text, e.g. "32px" stops at 'p'; an empty argument
        // parses as 0 and fails the range.
        if (*end != '\0' || size <= 0 || size > 1024) {
            std::fprintf(stderr, "vodevevizer-make-icon: bad size %s\n", argv[i]);
            return 2;
        }
        sizes.push_back(static_cast<int>(size));
    }
    if (argc < 3 || (sizes.empty() && !svg)) {
        std::fprintf(stderr, "usage: vodevevizer-make-icon OUTDIR SIZE... [--svg FILE]\n");
        return 2;
    }
    for (const int size : sizes) {
        const QString dir = QString::fromLocal8Bit(argv[1]) + '/' + QString::number(size);
        const QString out = dir + QStringLiteral("/vodevevizer.png");
        // mkpath also succeeds on an existing directory, so a rerun overwrites the PNGs.
        if (!QDir().mkpath(dir) || !Face(size).save(out)) {
            std::fprintf(stderr, "vodevevizer-make-icon: cannot write %s\n", qPrintable(out));
            return 1;
        }
    }
    if (svg && !WriteSvg(QString::fromLocal8Bit(svg))) {
        std::fprintf(stderr, "vodevevizer-make-icon: cannot write %s\n", svg);
        return 1;
    }
    return 0;
}
