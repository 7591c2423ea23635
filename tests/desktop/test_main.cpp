// SPDX-License-Identifier: MIT
// Runs the window tests inside one QApplication, on the offscreen platform
// unless the caller asked for another.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vodevevizer"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
