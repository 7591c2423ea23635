// SPDX-License-Identifier: MIT
// A shown game window that ticks only when a test says so.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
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
#include "desktop/main_window.h"

namespace vz::desktop {

// Time as the tests say it is: the window's ticks follow it, never the
// wall clock.
struct FakeClock {
    TickClock::Clock::time_point now{std::chrono::hours(1)};
    std::function<TickClock::Clock::time_point()> Source()
    {
        return [this] { return now; };
    }
    void Advance(TickClock::Duration d) { now += d; }
};

// Runs `then` with the notice box the last tick opened.
inline void OnNotice(MainWindow& win, const std::function<void(QMessageBox&)>& then)
{
    QMessageBox* box = win.notice();
    ASSERT_NE(box, nullptr) << "the notice box did not open";
    then(*box);
}

// The next played tick opens the notice box.
inline void ArmNotice(World& w)
{
    w.state.GameMode = kPlaying;
    w.state.InvincibleTicks = 400;
    w.state.NoticeShown = 0;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win = std::make_unique<MainWindow>(
            MainWindow::Options{.autoTick = false,
                                .twipsPerPixel = 15,
                                .now = clock.Source(),
                                .grabbed = [this] { return buttonHeld; }});
        win->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
        win->EnsureLoaded();
    }

    QWindow* handle() const { return win->windowHandle(); }
    World& w() const { return win->world(); }
    QRect frame() const { return handle()->frameGeometry(); }

    void ArmNotice() { vz::desktop::ArmNotice(w()); }
    void OnNotice(const std::function<void(QMessageBox&)>& then) { vz::desktop::OnNotice(*win, then); }

    // A key event with a timestamp of our choosing, as X11 sends them.
    void SendKey(QEvent::Type type, Qt::Key key, ulong timestamp)
    {
        QKeyEvent e(type, key, Qt::NoModifier);
        e.setTimestamp(timestamp);
        QApplication::sendEvent(win.get(), &e);
    }

    FakeClock clock;
    bool buttonHeld = false;  // a mouse button down, as the display says
    std::unique_ptr<MainWindow> win;
};

}  // namespace vz::desktop
