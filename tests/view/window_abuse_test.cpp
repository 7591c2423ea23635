// SPDX-License-Identifier: MIT
// The window treated roughly: closed, moved, resized, stretched and left
// while the game runs.
#include <QAction>

#include "tests/view/window_fixture.h"

namespace vz::view {
namespace {

// ArmNotice makes the next Tick open the notice box; OnNotice closes the window from inside that
// box's loop. After that the window is hidden, the box is gone, and a further Tick leaves ticks()
// where it was.
TEST_F(WindowTest, ClosingTheWindowWhileTheNoticeIsOpenStopsTheTicks)
{
    ArmNotice();
    OnNotice([&](QMessageBox&) { win->close(); });
    win->Tick();
    EXPECT_FALSE(win->isVisible());
    EXPECT_EQ(win->notice(), nullptr);
    const std::uint64_t ticks = win->ticks();
    win->Tick();
    EXPECT_EQ(win->ticks(), ticks) << "no tick after the window closed";
    win.reset();
}

// Runs the real event loop with the timer ticking until the program ends by
// itself; `drive` is called every few milliseconds from inside it.
int RunProgram(MainWindow& win, const std::function<void()>& drive)
{
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, drive);
    poll.start(2);
    QTimer guard;  // a program that does not end fails the test, not the run
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(10000);
    win.show();
    return QApplication::exec();
}

// An auto-ticking window. drive waits for two ticks, then arms the notice the way ArmNotice does,
// then waits for the box to appear, records the tick count and closes.
TEST(WindowClose, ClosingDuringTheNoticeEndsTheProgram)
{
    auto win = std::make_unique<MainWindow>();
    int step = 0;
    std::uint64_t ticksAtClose = 0;
    const int rc = RunProgram(*win, [&] {
        if (step == 0 && win->ticks() >= 2) {
            win->world().state.GameMode = kPlaying;
            win->world().state.InvincibleTicks = 400;
            win->world().state.NoticeShown = 0;
            step = 1;
        } else if (step == 1 && win->notice()) {
            ticksAtClose = win->ticks();
            win->close();  // from inside the box's loop, as a window manager would
            step = 2;
        }
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(step, 2);
    EXPECT_FALSE(win->isVisible());
    EXPECT_EQ(win->notice(), nullptr);
    // The tick that opened the box finishes after the close and counts once; no tick follows it.
    EXPECT_EQ(win->ticks(), ticksAtClose + 1) << "the held tick ran to its end, no other";
    // Long enough for the 2 ms timer and the game timer to fire again if either were still
    // running.
    QTest::qWait(50);
    EXPECT_EQ(win->ticks(), ticksAtClose + 1);
    win.reset();
    QTest::qWait(50);  // a stray timer would now fire into a dead window
}

// The Exit action is triggered from inside the running loop; exec returns 0, ExitRequested is set
// and the window is hidden.
TEST(WindowClose, ExitEndsTheProgramAtOnce)
{
    MainWindow win;
    bool chosen = false;
    const int rc = RunProgram(win, [&] {
        if (!chosen && win.ticks() >= 2) {
            chosen = true;
            win.exitAction()->trigger();
        }
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(win.world().ExitRequested);
    EXPECT_FALSE(win.isVisible());
}

TEST_F(WindowTest, KeysDuringTheNoticeDoNotReachTheGameNorStayStuck)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    // Up is the fire key: holding it sets FireHeld.
    QTest::keyPress(handle(), Qt::Key_Up);
    ASSERT_EQ(w().state.FireHeld, 1);
    ArmNotice();
    OnNotice([&](QMessageBox& box) {
        QTest::keyPress(handle(), Qt::Key_Left);
        QTest::keyClick(handle(), Qt::Key_Space);
        // Up was pressed before the box opened and is let go while the box holds the keyboard.
        QTest::keyRelease(handle(), Qt::Key_Up);
        EXPECT_EQ(w().state.GameMode, kPlaying);
        box.button(QMessageBox::Ok)->click();
    });
    win->Tick();
    EXPECT_EQ(w().state.GameMode, kPlaying) << "Space went nowhere";
    EXPECT_EQ(w().state.LeftHeld, 0);
    EXPECT_EQ(w().state.FireHeld, 0) << "Up was let go while the box had the keyboard";
    // A second tick shows that neither key comes back on once the box is gone.
    win->Tick();
    EXPECT_EQ(w().state.LeftHeld, 0);
    EXPECT_EQ(w().state.FireHeld, 0);
}

TEST_F(WindowTest, AWindowMovedByThePlayerIsPutBackSideways)
{
    // Two presses: how-to-play first, then the game.
    win->startButton()->click();
    win->startButton()->click();
    win->Tick();
    const QRect base = frame();
    win->move(base.x() + 50, base.y() + 30);
    ASSERT_EQ(frame().x(), base.x() + 50);
    win->Tick();
    // The next tick restores the horizontal position only.
    EXPECT_EQ(frame().x(), base.x());
    EXPECT_EQ(frame().y(), base.y() + 30) << "a vertical move stays";
}

TEST_F(WindowTest, AWindowResizedByThePlayerKeepsItsWidthAndMovesTheFloor)
{
    win->startButton()->click();
    win->startButton()->click();
    win->Tick();
    const QRect base = frame();
    // Just above the floor line, clear of every platform.
    const float floor = static_cast<float>(base.height() * 15 - 560);
    w().shpPlayer.Left = 4500;
    w().shpPlayer.Top = floor - 1200;
    w().state.SpeedY = 0;
    win->Tick();
    ASSERT_FALSE(win->startButton()->isVisible());

    // The 40 extra pixels of width are undone; the 100 pixels of lost height stay and raise the
    // floor above the player.
    win->resize(win->width() + 40, win->height() - 100);
    win->Tick();
    EXPECT_EQ(frame().width(), base.width());
    EXPECT_EQ(frame().height(), base.height() - 100);
    EXPECT_EQ(win->Height(), static_cast<float>((base.height() - 100) * 15));
    EXPECT_TRUE(win->startButton()->isVisible()) << "the floor line rose with the bottom edge";
}

TEST_F(WindowTest, AWindowGrownWiderThanTheScreen)
{
    const QRect base = frame();
    const int screen = handle()->screen()->geometry().width();
    // 20000 / 15 = 1333.3, so 1333 pixels. The window grows by half of that on each side: x moves
    // left 667, which is 666.5 rounded up.
    w().state.Score = 1000000;  // 20000 twips: 1333 pixels wider
    win->Tick();
    EXPECT_GT(frame().width(), screen);
    EXPECT_EQ(frame().width(), base.width() + 1333);
    EXPECT_EQ(frame().x(), base.x() - 667);
    EXPECT_EQ(win->Width(), static_cast<float>(frame().width() * 15));
    const QImage shown = win->scene()->grab().toImage();
    // The scene grows by the same 1333 pixels.
    EXPECT_EQ(shown.width(), 366 + 1333);
}

TEST(WindowGeometry, StaysWithinWhatTheDisplayCanHold)
{
    // Ticks only when called and is never shown. A score of 1e12 would otherwise widen the frame
    // far past 32767 pixels.
    MainWindow win(MainWindow::Options{.autoTick = false});  // never shown
    win.EnsureLoaded();
    win.world().state.Score = 1e12;
    win.Tick();
    EXPECT_LE(win.frameGeometry().width(), 32767);
    EXPECT_GE(win.frameGeometry().x(), -32767);
    EXPECT_TRUE(std::isfinite(win.Width()));
    EXPECT_TRUE(std::isfinite(win.Left()));
}

TEST_F(WindowTest, LosingTheFocusLetsGoOfHeldArrows)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    QTest::keyPress(handle(), Qt::Key_Right);
    QTest::keyPress(handle(), Qt::Key_Up);
    // FireHeld is checked below too, so the release covers every held key, not only the arrows.
    ASSERT_EQ(w().state.RightHeld, 1);

    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // Losing the focus clears both held keys, with no release event sent.
    EXPECT_EQ(w().state.RightHeld, 0);
    EXPECT_EQ(w().state.FireHeld, 0);

    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    // A tick after the focus returns must not restore the key that was held before.
    win->Tick();
    EXPECT_EQ(w().state.RightHeld, 0) << "nothing stuck on when the player comes back";
}

}  // namespace
}  // namespace vz::view
