// SPDX-License-Identifier: MIT
// Vodevevizer: a face-shaped ball bounces up an endless shaft.
#include <cstdio>

#include <QApplication>

#include "view/main_window.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vodevevizer"));
    QGuiApplication::setDesktopFileName(QStringLiteral("vodevevizer"));

    vz::view::MainWindow window;
    if (!window.images().Complete())
        std::fprintf(stderr, "vodevevizer: some pictures are missing from this build\n");
    window.show();
    return app.exec();
}
