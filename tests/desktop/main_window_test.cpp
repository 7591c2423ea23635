// SPDX-License-Identifier: MIT
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "core/numeric.h"
#include "tests/desktop/window_fixture.h"

namespace vz::desktop {
namespace {

TEST_F(WindowTest, AfterLoadShowsTheTitleSheetTheStartButtonAndTheMenu)
{
    EXPECT_EQ(win->windowTitle(), "#VODEVEVIZER");
    EXPECT_EQ(win->scene()->size(), QSize(366, 780));
    EXPECT_EQ(w().state.GameMode, kTitle);

    const QList<QAction*> menus = win->menuBar()->actions();
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus[0]->text(), "Game");
    const QList<QAction*> items = menus[0]->menu()->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), "Start New Game");
    EXPECT_EQ(items[1]->text(), "Exit");
    for (QAction* a : items)
        EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();

    QPushButton* start = win->startButton();
    EXPECT_TRUE(start->isVisible());
    EXPECT_EQ(start->text(), "&Start");
    EXPECT_EQ(start->geometry(), QRect(48, 712, 121, 41));
    EXPECT_EQ(start->focusPolicy(), Qt::NoFocus);

    const QImage shown = win->scene()->grab().toImage();
    const QImage& title = win->images().Get(Picture::TitleSheet);
    for (QPoint p : {QPoint(5, 5), QPoint(200, 300), QPoint(360, 775)})
        EXPECT_EQ(shown.pixel(p), title.pixel(p)) << p.x() << "," << p.y();

    // The world recorded the real outer frame.
    EXPECT_EQ(w().state.BaseWidth, frame().width() * 15);
    EXPECT_EQ(win->frameModel().Height(), static_cast<float>(frame().height() * 15));
}

TEST_F(WindowTest, FirstPressShowsHowToPlaySecondStartsAGame)
{
    win->startButton()->click();
    EXPECT_TRUE(w().imgHowToPlay.Visible);
    EXPECT_EQ(w().state.GameMode, kTitle);
    EXPECT_TRUE(win->startButton()->isVisible());

    win->startButton()->click();
    EXPECT_EQ(w().state.GameMode, kPlaying);
    EXPECT_FALSE(w().imgHowToPlay.Visible);
    EXPECT_FALSE(w().imgMenu.Visible);
    EXPECT_FALSE(win->startButton()->isVisible());
    win->Tick();
    EXPECT_FALSE(win->startButton()->isVisible());
}

TEST_F(WindowTest, StartNewGameWorksOnlyBeforeTheFirstGame)
{
    win->newGameAction()->trigger();
    EXPECT_TRUE(w().imgHowToPlay.Visible);
    win->newGameAction()->trigger();
    ASSERT_EQ(w().state.GameMode, kPlaying);
    win->Tick();

    // During the game.
    w().state.Score = 1234;
    win->newGameAction()->trigger();
    EXPECT_EQ(w().state.Score, 1234);

    // After it: the player falls out and the Start button shows again.
    w().shpPlayer.Top = 20000;
    win->Tick();
    ASSERT_TRUE(win->startButton()->isVisible());
    win->newGameAction()->trigger();
    EXPECT_EQ(w().state.Score, 1234);
    EXPECT_TRUE(win->startButton()->isVisible());

    // The button itself starts the next game at once.
    win->startButton()->click();
    EXPECT_EQ(w().state.Score, 0);
    EXPECT_FALSE(win->startButton()->isVisible());
}

TEST_F(WindowTest, KeysReachTheGameWhileTheStartButtonShows)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    ASSERT_TRUE(win->startButton()->isVisible());

    QTest::keyClick(handle(), Qt::Key_Space);
    EXPECT_EQ(w().state.GameMode, kPlaying) << "play starts behind the title";
    EXPECT_FALSE(w().imgHowToPlay.Visible) << "Space did not click the button";
    win->Tick();
    QTest::keyClick(handle(), Qt::Key_Space);
    EXPECT_EQ(w().state.GameMode, kPaused);
    win->Tick();
    QTest::keyClick(handle(), Qt::Key_Space);
    EXPECT_EQ(w().state.GameMode, kPlaying);
    win->Tick();

    struct {
        Qt::Key key;
        std::int16_t GameState::*flag;
    } arrows[] = {
        {Qt::Key_Left, &GameState::LeftHeld},
        {Qt::Key_Right, &GameState::RightHeld},
        {Qt::Key_Up, &GameState::FireHeld},
    };
    for (const auto& a : arrows) {
        QTest::keyPress(handle(), a.key);
        EXPECT_EQ(w().state.*a.flag, 1) << a.key;
        QTest::keyRelease(handle(), a.key);
        EXPECT_EQ(w().state.*a.flag, 1) << "the release waits for the tick";
        win->Tick();
        EXPECT_EQ(w().state.*a.flag, 0) << a.key;
    }

    // Steering acts: the player moves right while Right is held.
    const float left = w().shpPlayer.Left;
    QTest::keyPress(handle(), Qt::Key_Right);
    for (int i = 0; i < 5; ++i)
        win->Tick();
    QTest::keyRelease(handle(), Qt::Key_Right);
    EXPECT_GT(w().shpPlayer.Left, left);
    EXPECT_TRUE(win->startButton()->isVisible());
}

// A game nobody can see is paused, as the player's Space would pause it.
TEST_F(WindowTest, AMinimisedWindowPausesTheGame)
{
    win->startButton()->click();
    win->startButton()->click();
    win->Tick();
    ASSERT_EQ(w().state.GameMode, kPlaying);
    win->showMinimized();
    QCoreApplication::sendPostedEvents();
    win->Tick();
    EXPECT_EQ(w().state.GameMode, kPaused);
    win->showNormal();
    win->Tick();
    EXPECT_EQ(w().state.GameMode, kPaused) << "it stays paused when shown again";
}

TEST_F(WindowTest, AltSPressesTheStartButton)
{
    EXPECT_EQ(win->startButton()->shortcut(), QKeySequence(Qt::ALT | Qt::Key_S));
    EXPECT_EQ(win->startButton()->focusPolicy(), Qt::NoFocus);
}

TEST_F(WindowTest, AutoRepeatPairsAreOneLongHold)
{
    ulong t = 100000;
    SendKey(QEvent::KeyPress, Qt::Key_Right, t);
    for (int i = 0; i < 5; ++i) {
        win->Tick();
        EXPECT_EQ(w().state.RightHeld, 1) << "tick " << i;
        t += 33;
        SendKey(QEvent::KeyRelease, Qt::Key_Right, t);
        SendKey(QEvent::KeyPress, Qt::Key_Right, t);
    }
    win->Tick();
    EXPECT_EQ(w().state.RightHeld, 1);
    SendKey(QEvent::KeyRelease, Qt::Key_Right, t + 50);
    win->Tick();
    EXPECT_EQ(w().state.RightHeld, 0);

    // Each repeat of Space is a press of its own.
    ASSERT_EQ(w().state.GameMode, kTitle);
    SendKey(QEvent::KeyPress, Qt::Key_Space, t + 100);
    SendKey(QEvent::KeyRelease, Qt::Key_Space, t + 133);
    SendKey(QEvent::KeyPress, Qt::Key_Space, t + 133);
    EXPECT_EQ(w().state.GameMode, kPaused);
}

TEST_F(WindowTest, TheNoticeBoxHoldsTheTicks)
{
    ArmNotice();
    w().state.LeftHeld = 1;
    win->Tick();
    bool seen = false;
    OnNotice([&](QMessageBox& box) {
        seen = true;
        EXPECT_EQ(box.text(), "You are now temporarily invincible to monsters and their weapons.");
        EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
        EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
        EXPECT_EQ(box.buttons().size(), 1);
        EXPECT_EQ(box.parent(), win.get()) << "kept above the window";
        win->Tick();  // the game holds while the box is up
        EXPECT_EQ(win->ticks(), 1u);
        box.button(QMessageBox::Ok)->click();
    });
    EXPECT_TRUE(seen);
    EXPECT_EQ(win->ticks(), 1u);
    EXPECT_EQ(win->notice(), nullptr);
    EXPECT_EQ(w().state.NoticeShown, -1);
    EXPECT_EQ(w().state.LeftHeld, 0);

    // Once a run.
    w().state.InvincibleTicks = 400;
    win->Tick();
    EXPECT_EQ(win->ticks(), 2u);
}

TEST_F(WindowTest, TicksFollowTheClockAndStopWhileTheNoticeIsOpen)
{
    constexpr auto kPeriod = TickClock::kPeriod;
    win->Wake();
    EXPECT_EQ(win->ticks(), 0) << "not due yet";
    clock.Advance(kPeriod);
    win->Wake();
    EXPECT_EQ(win->ticks(), 1);

    ArmNotice();
    clock.Advance(kPeriod);
    win->Wake();
    std::int64_t whileOpen = -1;
    OnNotice([&](QMessageBox& box) {
        clock.Advance(std::chrono::seconds(10));  // the player reads it slowly
        win->Wake();
        whileOpen = win->ticks();
        box.button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(whileOpen, 2) << "no tick ran while the box was open";
    EXPECT_EQ(win->ticks(), 2);

    // The ten seconds are not made up in a burst: the beat starts afresh.
    win->Wake();
    EXPECT_EQ(win->ticks(), 2);
    for (int i = 3; i <= 5; ++i) {
        clock.Advance(kPeriod);
        win->Wake();
        win->Wake();
        EXPECT_EQ(win->ticks(), i);
    }
}

TEST_F(WindowTest, WindowWidthAndLeftFollowTheScore)
{
    const QRect base = frame();
    w().state.Score = 30000;  // 600 twips wider, 300 further left: 40 and 20 pixels
    win->Tick();
    EXPECT_EQ(frame().width(), base.width() + 40);
    EXPECT_EQ(frame().x(), base.x() - 20);
    EXPECT_EQ(frame().y(), base.y());
    EXPECT_EQ(win->scene()->width(), 366 + 40) << "the client area grows to the right";
    EXPECT_EQ(win->frameModel().Width(), static_cast<float>(frame().width() * 15));

    w().state.Score = 0;
    win->Tick();
    EXPECT_EQ(frame(), base);
}

}  // namespace
}  // namespace vz::desktop

namespace vz::desktop {
namespace {

TEST_F(WindowTest, AfterAMenuClosesTheKeysGoBackToTheGame)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    win->startButton()->click();
    win->startButton()->click();
    win->Tick();
    ASSERT_EQ(w().state.GameMode, kPlaying);

    // Opened with the mouse, closed with Escape: the menu bar keeps the
    // keyboard, as it does on the desktop.
    QMenu* game = win->menuBar()->actions()[0]->menu();
    win->menuBar()->setActiveAction(win->menuBar()->actions()[0]);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(game));
    QTest::keyClick(game, Qt::Key_Escape);
    ASSERT_FALSE(game->isVisible());
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : win->menuBar();

    QTest::keyClick(focus, Qt::Key_Space);
    EXPECT_EQ(w().state.GameMode, kPaused) << "Space pauses";
    EXPECT_FALSE(game->isVisible()) << "and does not open the menu again";
    QTest::keyPress(focus, Qt::Key_Left);
    EXPECT_EQ(w().state.LeftHeld, 1);
}

TEST(WindowFocus, TheWindowTakesTheKeyboardWhenFirstShown)
{
    MainWindow win(MainWindow::Options{.autoTick = false, .twipsPerPixel = 15});
    win.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&win));
    EXPECT_EQ(QApplication::focusWidget(), &win);
}

TEST(WindowFit, PicksTheSmallestDensityAtWhichTheWindowFits)
{
    const struct {
        QSize available, decorations;
        int twips;
    } cases[] = {
        {{1280, 1024}, {2, 21}, 15},   // roomy
        {{1366, 768}, {2, 21}, 17},    // a common laptop
        {{1366, 768}, {0, 0}, 16},     // no window manager
        {{853, 683}, {2, 21}, 19},     // 1280 x 1024 at a scale of 1.5
        {{300, 200}, {2, 21}, 60},     // nothing fits: as small as it gets
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowPlacement::FitTwipsPerPixel(c.available, c.decorations, 19), c.twips)
            << c.available.width() << "x" << c.available.height();
}

}  // namespace
}  // namespace vz::desktop

namespace vz::desktop {
namespace {

TEST_F(WindowTest, TicksOfAWorldAtRestRunInABatchAndInputWaitsForThem)
{
    constexpr auto kPeriod = TickClock::kPeriod;
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    ASSERT_TRUE(Resting(w())) << "the title screen";
    clock.Advance(5 * kPeriod);
    win->Wake();
    EXPECT_EQ(win->ticks(), 5) << "all that fell due, at once";

    // A key comes between two wake-ups: the ticks due before it run first,
    // so it lands where it would have on the beat.
    clock.Advance(3 * kPeriod);
    QTest::keyClick(handle(), Qt::Key_Space);
    EXPECT_EQ(win->ticks(), 8);
    ASSERT_EQ(w().state.GameMode, kPlaying) << "play behind the title";
    ASSERT_FALSE(Resting(w()));

    // In play the beat is kept, never a burst.
    clock.Advance(3 * kPeriod);
    win->Wake();
    win->Wake();
    EXPECT_EQ(win->ticks(), 9);
}

// Once the ball has dropped out of the window the world still falls, tick
// after tick, but nothing on screen changes until the next game.
TEST_F(WindowTest, TicksThatShowNothingNewRunInABatchAndInputWaitsForThem)
{
    constexpr auto kPeriod = TickClock::kPeriod;
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    win->startButton()->click();
    win->startButton()->click();
    ASSERT_EQ(w().state.GameMode, kPlaying);
    w().shpPlayer.Top = 20000;
    w().state.SpeedY = 0;
    win->Tick();  // the ball leaves the window, the Start button shows
    win->Tick();
    ASSERT_TRUE(win->startButton()->isVisible());
    ASSERT_FALSE(Resting(w())) << "still falling";
    const std::int64_t t = win->ticks();

    clock.Advance(5 * kPeriod);
    win->Wake();
    EXPECT_EQ(win->ticks(), t + 5) << "all that fell due, at once";

    // Keys and Start land where they would have on the beat.
    clock.Advance(2 * kPeriod);
    QTest::keyPress(handle(), Qt::Key_Left);
    EXPECT_EQ(win->ticks(), t + 7);
    EXPECT_EQ(w().state.LeftHeld, 1);
    clock.Advance(kPeriod);
    win->Wake();
    clock.Advance(2 * kPeriod);
    QTest::keyRelease(handle(), Qt::Key_Left);
    EXPECT_EQ(win->ticks(), t + 10);
    clock.Advance(kPeriod);
    win->Wake();
    EXPECT_EQ(w().state.LeftHeld, 0);
    clock.Advance(3 * kPeriod);
    win->startButton()->click();
    EXPECT_EQ(win->ticks(), t + 14);
    EXPECT_FALSE(win->startButton()->isVisible());
}

// A face falling through the window changes the picture every tick: the
// beat is kept, never a burst of the ticks due.
TEST_F(WindowTest, TicksThatShowSomethingKeepTheBeat)
{
    constexpr auto kPeriod = TickClock::kPeriod;
    win->startButton()->click();
    win->startButton()->click();
    w().state.PlayerDead = kTrue;
    w().shpPlayer.Top = 3000;
    w().state.SpeedY = 0;
    win->Tick();
    const std::int64_t t = win->ticks();
    clock.Advance(3 * kPeriod);
    win->Wake();
    win->Wake();
    EXPECT_EQ(win->ticks(), t + 1);
}

// A batch takes quiet ticks only while every tick in it stays quiet: here
// the ball, thrown up from below the window, comes back into sight a few
// ticks on, and that tick comes on the beat.
TEST_F(WindowTest, NoBatchHoldsBackATickThatShowsSomething)
{
    constexpr auto kPeriod = TickClock::kPeriod;
    win->startButton()->click();
    win->startButton()->click();
    w().shpPlayer.Top = 12100;
    w().state.SpeedY = -120;
    win->Tick();  // gone from where it was
    win->Tick();  // out of sight, and still
    ASSERT_TRUE(win->startButton()->isVisible());
    const std::int64_t t = win->ticks();
    clock.Advance(3 * kPeriod);
    win->Wake();
    win->Wake();
    EXPECT_EQ(win->ticks(), t + 1);
}

// A resting window sleeps a quarter of a second on purpose: a wake-up that
// comes late on a busy machine still makes up every tick due, and only a
// real stall (a suspended process) skips ahead.
TEST_F(WindowTest, ARestingWindowWokenLateMakesUpEveryTick)
{
    constexpr auto kPeriod = TickClock::kPeriod;
    ASSERT_TRUE(Resting(w())) << "the title screen";
    clock.Advance(20 * kPeriod);  // 312 ms: 62 ms late
    win->Wake();
    EXPECT_EQ(win->ticks(), 20);
    clock.Advance(std::chrono::seconds(5));
    win->Wake();
    EXPECT_EQ(win->ticks(), 21) << "after a stall, one tick and a new grid";
}

// A resting window wakes seldom, but a drag is no input that waits for the
// next wake-up: the ticks due run at once, and the first puts it back.
TEST_F(WindowTest, AWindowDraggedWhileTheWorldRestsIsPutBackAtOnce)
{
    constexpr auto kPeriod = TickClock::kPeriod;
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    ASSERT_TRUE(Resting(w())) << "the title screen";
    const QRect base = frame();
    clock.Advance(5 * kPeriod);
    win->move(base.x() + 50, base.y());
    QCoreApplication::processEvents();
    EXPECT_EQ(win->ticks(), 5) << "the ticks due ran with the move";
    EXPECT_EQ(frame().x(), base.x()) << "and the first of them put the window back";
}

}  // namespace
}  // namespace vz::desktop
