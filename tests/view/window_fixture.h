// SPDX-License-Identifier: MIT
// A shown game window that ticks only when a test says so.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "core/flow.h"
#include "view/main_window.h"

namespace vz::view {

// Runs the event loop until `done` holds, for at most a few seconds.
inline bool WaitFor(const std::function<bool()>& done, int ms = 3000)
{
    for (int waited = 0; !done(); waited += 10) {
        if (waited >= ms)
            return false;
        QTest::qWait(10);
    }
    return true;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win = std::make_unique<MainWindow>(MainWindow::Options{.autoTick = false});
        win->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
        win->EnsureLoaded();
    }

    QWindow* handle() const { return win->windowHandle(); }
    World& w() const { return win->world(); }
    QRect frame() const { return handle()->frameGeometry(); }

    // The next played tick opens the notice box.
    void ArmNotice()
    {
        w().state.GameMode = kPlaying;
        w().state.InvincibleTicks = 400;
        w().state.NoticeShown = 0;
    }

    // Runs `then` from inside the notice box's own loop, once it is open.
    void OnNotice(std::function<void(QMessageBox&)> then)
    {
        auto* poll = new QTimer(win.get());
        auto tries = std::make_shared<int>(0);
        QObject::connect(poll, &QTimer::timeout, [this, poll, tries, then] {
            if (QMessageBox* box = win->notice()) {
                poll->deleteLater();
                poll->stop();
                then(*box);
            } else if (++*tries > 400) {
                poll->stop();  // never opened; the test's own checks fail
            }
        });
        poll->start(5);
    }

    // A key event with a timestamp of our choosing, as X11 sends them.
    void SendKey(QEvent::Type type, Qt::Key key, ulong timestamp)
    {
        QKeyEvent e(type, key, Qt::NoModifier);
        e.setTimestamp(timestamp);
        QApplication::sendEvent(win.get(), &e);
    }

    std::unique_ptr<MainWindow> win;
};

}  // namespace vz::view
