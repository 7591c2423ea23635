// SPDX-License-Identifier: MIT
// Build step: the desktop icon, the player's face at the usual icon sizes.
//   vodevevizer-make-icon FACE.png OUTDIR SIZE...
// writes OUTDIR/SIZE/vodevevizer.png for each size.
#include <cstdio>
#include <cstdlib>

#include <QDir>
#include <QImage>
#include <QString>

int main(int argc, char** argv)
{
    // Needs the face, the output directory and at least one size; exit code 2 means bad arguments,
    // 1 a failed read or write.
    if (argc < 4) {
        std::fprintf(stderr, "usage: vodevevizer-make-icon FACE.png OUTDIR SIZE...\n");
        return 2;
    }
    const QImage face(QString::fromLocal8Bit(argv[1]));
    if (face.isNull()) {
        std::fprintf(stderr, "vodevevizer-make-icon: cannot read %s\n", argv[1]);
        return 1;
    }
    // Each size is checked just before its own file is written, so a bad size stops the run after
    // earlier sizes are already on disk.
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        // atoi gives 0 for text that is not a number, so "abc" is rejected here along with
        // negatives and anything over 1024.
        if (size <= 0 || size > 1024) {
            std::fprintf(stderr, "vodevevizer-make-icon: bad size %s\n", argv[i]);
            return 2;
        }
        const QString dir = QString::fromLocal8Bit(argv[2]) + '/' + QString::number(size);
        const QString out = dir + QStringLiteral("/vodevevizer.png");
        // With KeepAspectRatio a 200x100 face at size 64 becomes 64x32, not a square.
        const QImage icon =
            face.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (!QDir().mkpath(dir) || !icon.save(out)) {
            std::fprintf(stderr, "vodevevizer-make-icon: cannot write %s\n", qPrintable(out));
            return 1;
        }
    }
    return 0;
}
