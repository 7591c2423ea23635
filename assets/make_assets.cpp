// SPDX-License-Identifier: MIT
// Draws Vodevevizer's picture assets.
//
//   vodevevizer-make-assets OUTDIR          write all PNGs into OUTDIR
//   vodevevizer-make-assets --check DIR     verify the PNGs in DIR
//
// Every picture is vector-drawn, at 1x, 2x and 3x, so that it can be
// tweaked and regenerated and stays sharp on dense screens; the PNGs in
// this directory are the committed output.
#include <QDir>
#include <QGuiApplication>

#include <cstdio>

#include "check.h"
#include "pictures.h"

int main(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--check")
        return vz::art::checkAssets(QString::fromLocal8Bit(argv[2])) ? 1 : 0;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR | --check DIR\n", argv[0]);
        return 2;
    }

    // Fonts need a GUI application, but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    for (const vz::art::Asset &a : vz::art::assets()) {
        for (const int scale : vz::art::kScales) {
            const QString path = out.filePath(vz::art::fileName(a, scale));
            if (!vz::art::render(a, scale).save(path, "PNG")) {
                std::fprintf(stderr, "failed to write %s\n", qPrintable(path));
                return 1;
            }
        }
    }
    return vz::art::checkAssets(out.path()) ? 1 : 0;
}
