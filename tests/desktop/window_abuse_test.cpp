// SPDX-License-Identifier: MIT
// The window treated roughly: closed, moved, resized, stretched and left
// while the game runs.
#include <QAction>

#include "tests/desktop/window_fixture.h"

namespace vz::desktop {
namespace {

TEST_F(WindowTest, ClosingTheWindowWhileTheNoticeIsOpenStopsTheTicks)
{
    // ArmNotice sets the game to playing with invincibility and the notice unshown, so the tick
    // below opens the notice box that OnNotice then requires.
    ArmNotice();
    win->Tick();
    OnNotice([&](QMessageBox&) { win->close(); });
    EXPECT_FALSE(win->isVisible());
    EXPECT_EQ(win->notice(), nullptr);
    // The count is taken after the close, so any tick that a later Tick call adds would show up as
    // a difference.
    const std::uint64_t ticks = win->ticks();
    win->Tick();
    EXPECT_EQ(win->ticks(), ticks) << "no tick after the window closed";
    win.reset();
}

// Runs the program's event loop until the program ends by itself, with
// `drive` run first from inside it.
int RunProgram(const std::function<void()>& drive)
{
    // With a zero delay, `drive` runs only after exec has entered its loop, so a close or exit
    // inside `drive` is what makes this exec call return.
    QTimer::singleShot(0, drive);
    return QApplication::exec();
}

TEST_F(WindowTest, ClosingDuringTheNoticeEndsTheProgram)
{
    // This unarmed tick is the first; the armed one inside the loop opens the notice and is the
    // second, which is why the count after the loop is expected to be 2.
    win->Tick();
    ArmNotice();
    const int rc = RunProgram([&] {
        win->Tick();
        OnNotice([&](QMessageBox&) { win->close(); });  // as a window manager would
    });
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(win->isVisible());
    EXPECT_EQ(win->notice(), nullptr);
    EXPECT_EQ(win->ticks(), 2) << "the held tick ran to its end, no other";
    // A second of fake time plus a wake would normally be enough for a tick, so the unchanged
    // count shows that the closed window stays stopped.
    clock.Advance(std::chrono::seconds(1));
    win->Wake();
    QCoreApplication::processEvents();
    EXPECT_EQ(win->ticks(), 2);
    win.reset();
    QCoreApplication::processEvents();  // a stray timer would now fire into a dead window
}

TEST_F(WindowTest, ExitEndsTheProgramAtOnce)
{
    const int rc = RunProgram([&] {
        win->Tick();
        // The action is triggered right after a tick, with the loop already running, so exec
        // returning 0 shows the program ended without waiting for anything else.
        win->exitAction()->trigger();
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(w().ExitRequested);
    EXPECT_FALSE(win->isVisible());
}

TEST_F(WindowTest, KeysDuringTheNoticeDoNotReachTheGameNorStayStuck)
{
    // Key events go to the native window, and they only reach the game once that window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    QTest::keyPress(handle(), Qt::Key_Up);
    ASSERT_EQ(w().state.FireHeld, 1);
    ArmNotice();
    win->Tick();
    OnNotice([&](QMessageBox& box) {
        // These keys go to the game window while the box is open; the checks below require that
        // none of them change GameMode, LeftHeld or a second start.
        QTest::keyPress(handle(), Qt::Key_Left);
        QTest::keyClick(handle(), Qt::Key_Space);
        QTest::keyRelease(handle(), Qt::Key_Up);
        EXPECT_EQ(w().state.GameMode, kPlaying);
        box.button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(w().state.GameMode, kPlaying) << "Space went nowhere";
    EXPECT_EQ(w().state.LeftHeld, 0);
    // Up was pressed before the box opened and released while it was open, yet FireHeld must still
    // drop back to 0.
    EXPECT_EQ(w().state.FireHeld, 0) << "Up was let go while the box had the keyboard";
    win->Tick();
    EXPECT_EQ(w().state.LeftHeld, 0);
    EXPECT_EQ(w().state.FireHeld, 0);
}

TEST_F(WindowTest, AWindowMovedByThePlayerIsPutBackSideways)
{
    win->startButton()->click();
    win->startButton()->click();
    win->Tick();
    const QRect base = frame();
    // A move of 50 pixels right and 30 down; the next tick restores x only.
    win->move(base.x() + 50, base.y() + 30);
    ASSERT_EQ(frame().x(), base.x() + 50);
    win->Tick();
    EXPECT_EQ(frame().x(), base.x());
    EXPECT_EQ(frame().y(), base.y() + 30) << "a vertical move stays";
}

// A window manager that sees the window move back while it drags it may
// end the drag, and the release then lands on a button of the title bar.
TEST_F(WindowTest, AWindowHeldByThePlayerFollowsThePointerAndGoesBackOnceLetGo)
{
    const QRect base = frame();
    // The fixture's `grabbed` callback returns this flag, so the window sees a mouse button down
    // during every move below.
    buttonHeld = true;
    for (int step = 1; step <= 8; ++step) {
        win->move(base.x() + 10 * step, base.y() + step);
        win->Tick();
        ASSERT_TRUE(win->held()) << step;
        EXPECT_EQ(frame().topLeft(), base.topLeft() + QPoint(10 * step, step)) << "followed the pointer alone";
        if (step == 4)
            w().state.Score = 1500;  // 30 twips wider: two pixels, asked for once let go
    }
    buttonHeld = false;
    win->Tick();
    EXPECT_FALSE(win->held());
    // Two pixels wider and one pixel further left means the window grows evenly on both sides:
    // width + 2, x − 1.
    EXPECT_EQ(frame(), QRect(base.x() - 1, base.y() + 8, base.width() + 2, base.height()))
        << "back sideways, grown; the vertical move stays";
    // Another tick keeps x at base − 1, so putting the window back does not count as a new move
    // that needs undoing.
    win->Tick();
    EXPECT_EQ(frame().x(), base.x() - 1);
}

TEST_F(WindowTest, ThePlayerCannotResizeTheWindow)
{
    EXPECT_EQ(win->minimumSize(), win->maximumSize());
    const QRect base = frame();
    win->resize(win->width() + 40, win->height() - 100);
    win->Tick();
    EXPECT_EQ(frame(), base);
    // The frame model is kept in twips: height in pixels × 15.
    EXPECT_EQ(win->frameModel().Height(), static_cast<float>(base.height() * 15));
}

TEST_F(WindowTest, AFrameChangedFromOutsideReachesTheRulesAsAFrameInput)
{
    win->startButton()->click();
    win->startButton()->click();
    win->Tick();
    const QRect base = frame();
    // Just above the floor line, clear of every platform.
    const float floor = static_cast<float>(base.height() * 15 - 560);
    w().shpPlayer.Left = 4500;
    // Placed 1200 twips above the floor, the player is clear of it until the window is shortened.
    w().shpPlayer.Top = floor - 1200;
    w().state.SpeedY = 0;
    win->Tick();
    ASSERT_FALSE(win->startButton()->isVisible());

    // A window manager's constraint, not the player: the window gets shorter.
    const QRect inner = handle()->geometry();
    // Setting the native window's geometry directly imitates a change made by the window manager
    // rather than by the game.
    handle()->setGeometry(inner.x(), inner.y(), inner.width(), inner.height() - 100);
    win->Tick();
    EXPECT_EQ(win->frameModel().Height(), static_cast<float>((base.height() - 100) * 15));
    EXPECT_TRUE(win->startButton()->isVisible()) << "the floor line rose with the bottom edge";
}

TEST(WindowGrowth, AWindowGrownWiderThanTheScreen)
{
    MainWindow win(MainWindow::Options{.autoTick = false, .twipsPerPixel = 15});
    win.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
    win.windowHandle()->setPosition(1000, 100);
    win.EnsureLoaded();
    const QRect base = win.windowHandle()->frameGeometry();
    const int screen = win.windowHandle()->screen()->geometry().width();
    win.world().state.Score = 1000000;  // 20000 twips: 1333 pixels wider
    win.Tick();
    const QRect grown = win.windowHandle()->frameGeometry();
    EXPECT_GT(grown.width(), screen);
    EXPECT_EQ(grown.width(), base.width() + 1333);
    // The window grows about its centre: the added 1333 pixels put 667 on the left and the rest on
    // the right.
    EXPECT_EQ(grown.x(), base.x() - 667);
    EXPECT_EQ(win.frameModel().Width(), static_cast<float>(grown.width() * 15));
    const QImage shown = win.scene()->grab().toImage();
    // The scene is 366 pixels wide as made, at 15 twips a pixel, plus the growth.
    EXPECT_EQ(shown.width(), 366 + 1333);
}

TEST(WindowGeometry, StaysWithinWhatTheDisplayCanHold)
{
    MainWindow win(MainWindow::Options{.autoTick = false});  // never shown
    win.EnsureLoaded();
    // A score this large would push the width past what 16-bit window coordinates can hold, so the
    // checks require the width and x to be clamped and the model to stay finite.
    win.world().state.Score = 1e12;
    win.Tick();
    EXPECT_LE(win.frameGeometry().width(), 32767);
    EXPECT_GE(win.frameGeometry().x(), -32767);
    EXPECT_TRUE(std::isfinite(win.frameModel().Width()));
    EXPECT_TRUE(std::isfinite(win.frameModel().Left()));
}

TEST_F(WindowTest, LosingTheFocusLetsGoOfHeldArrows)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    QTest::keyPress(handle(), Qt::Key_Right);
    QTest::keyPress(handle(), Qt::Key_Up);
    ASSERT_EQ(w().state.RightHeld, 1);

    // Activating another window takes focus away from the game, and that alone must clear both
    // held flags.
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(w().state.RightHeld, 0);
    EXPECT_EQ(w().state.FireHeld, 0);

    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    // The tick after focus returns must not bring back the arrow that was held before focus left.
    win->Tick();
    EXPECT_EQ(w().state.RightHeld, 0) << "nothing stuck on when the player comes back";
}

}  // namespace
}  // namespace vz::desktop
