// SPDX-License-Identifier: MIT
// The window records what the world took, and the replay tool and the
// window's own playback give back the very same game, byte for byte.
#include <QAction>
#include <QMenuBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include "tests/desktop/window_fixture.h"
#include "session/recorder.h"
#include "session/script.h"
#include "support/files.h"
#include "support/replay.h"

namespace vz::desktop {
namespace {

using test::ReadFile;
using test::ReplayRecording;

// Fixture for the recording tests: each test writes into its own temporary directory, drives time
// through a fake clock, and sets buttonHeld so the window believes a mouse button is held during a
// drag.
class RecordingTest : public ::testing::Test {
protected:
    // The .rec file takes the inputs and the .jsonl file takes the per-tick trace; the window only
    // borrows them through raw pointers, so each test declares its Files before the window, and
    // they are destroyed after it.
    struct Files {
        std::unique_ptr<session::LineFile> record, trace;
    };

    Files Open(const std::string& name)
    {
        std::string error;
        // Both creations share one error string, so if both fail the message shown is the second
        // one.
        Files f{session::LineFile::Create(Path(name + ".rec"), error),
                session::LineFile::Create(Path(name + ".jsonl"), error)};
        EXPECT_TRUE(f.record && f.trace) << error;
        return f;
    }

    // Windows here never tick by themselves and always use 15 twips a pixel, so each tick and each
    // clock reading comes from the test; the window is loaded only after it is exposed.
    std::unique_ptr<MainWindow> Show(MainWindow::Options options)
    {
        options.autoTick = false;
        options.twipsPerPixel = 15;
        options.now = clock.Source();
        options.grabbed = [this] { return buttonHeld; };
        auto win = std::make_unique<MainWindow>(std::move(options));
        win->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(win.get()));
        win->EnsureLoaded();
        return win;
    }

    std::string Path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }

    // sendEvent delivers the key synchronously, so its effect is visible as soon as this returns;
    // the timestamp is set by the caller, and every caller keeps it increasing.
    static void Key(MainWindow& win, QEvent::Type type, Qt::Key key, ulong timestamp)
    {
        QKeyEvent e(type, key, Qt::NoModifier);
        e.setTimestamp(timestamp);
        QApplication::sendEvent(&win, &e);
    }

    // A short game as a player gives it: Start twice, steer, fire, pause,
    // the window dragged and squeezed from outside, a new game, Exit.
    void Play(MainWindow& win)
    {
        // Key timestamps start at 1000 and each later key adds 5, so they always increase.
        ulong t = 1000;
        // The first Start click leaves the title sheet for how to play; the tick between the
        // clicks lets that change take effect before the second click starts play.
        win.startButton()->click();
        win.Tick();
        win.startButton()->click();
        Key(win, QEvent::KeyPress, Qt::Key_Left, t);
        for (int i = 0; i < 120; ++i) {
            if (i == 30)
                Key(win, QEvent::KeyPress, Qt::Key_Up, t += 5);
            if (i == 60) {
                Key(win, QEvent::KeyRelease, Qt::Key_Left, t += 5);
                Key(win, QEvent::KeyPress, Qt::Key_Space, t += 5);
            }
            if (i == 70)
                Key(win, QEvent::KeyPress, Qt::Key_Space, t += 5);
            // Moving the window 40 pixels right and making it 60 shorter changes the frame from
            // outside, which should appear in the recording as a frame input.
            if (i == 80) {
                const QRect inner = win.windowHandle()->geometry();
                win.windowHandle()->setGeometry(inner.x() + 40, inner.y(), inner.width(), inner.height() - 60);
            }
            if (i == 90)
                Key(win, QEvent::KeyPress, Qt::Key_Right, t += 5);
            win.Tick();
        }
        // Fall out of the bottom, then start again.
        while (!win.world().cmdStart.Visible && win.ticks() < 3000)
            win.Tick();
        // Right is released before the restart, so no key is held when the new game begins.
        Key(win, QEvent::KeyRelease, Qt::Key_Right, t += 5);
        win.startButton()->click();
        for (int i = 0; i < 40; ++i)
            win.Tick();
        win.exitAction()->trigger();
    }

    QTemporaryDir dir;
    FakeClock clock;
    bool buttonHeld = false;
};

TEST_F(RecordingTest, TheReplayToolAndPlaybackGiveTheWindowsOwnTrace)
{
    {
        // The window and its files sit in an inner scope, so both are closed, and the files
        // complete, before they are read back.
        Files f = Open("a");
        auto win = Show({.record = f.record.get(), .trace = f.trace.get()});
        Play(*win);
        EXPECT_FALSE(win->isVisible());
    }
    const std::string recording = ReadFile(Path("a.rec"));
    const std::string trace = ReadFile(Path("a.jsonl"));
    // The header names the version and begins the replay arguments the replay tool reads.
    EXPECT_TRUE(recording.starts_with("# vodevevizer " VZ_VERSION " recording\n# replay with: --frame "))
        << recording.substr(0, 80);
    EXPECT_NE(recording.find(" frame "), std::string::npos) << "the squeeze was recorded";
    EXPECT_NE(recording.find(" menu-exit\n# ended after "), std::string::npos);
    ASSERT_GT(trace.size(), 0u);
    EXPECT_EQ(ReplayRecording(recording), trace) << "the replay tool computes the game the window showed";

    // The recording played back in the window, which is squeezed no more.
    std::string error;
    // The playback takes the frame and density from the header's replay arguments, in the same way
    // the replay tool does.
    auto playback = std::make_shared<session::Recording>();
    ASSERT_TRUE(session::ParseScript(recording, "a.rec", playback->events, error)) << error;
    const std::vector<std::string> header = session::ReplayArguments(recording);
    session::Options o;
    ASSERT_TRUE(session::ParseOptions({header.begin(), header.end()}, o, error)) << error;
    playback->frame = {float(o.frameWidth), float(o.frameHeight), float(o.frameLeft)};
    playback->twipsPerPixel = o.pixel;
    {
        Files f = Open("b");
        auto win = Show({.recording = playback, .record = f.record.get(), .trace = f.trace.get()});
        // A move made during playback must not reach the new recording, which the end of this test
        // compares byte for byte with the first.
        win->windowHandle()->setPosition(win->windowHandle()->position() + QPoint(77, 0));
        ulong t = 1;
        // The loop is capped at 5000 ticks, so a recorded Exit that never arrives fails the test
        // instead of hanging it.
        for (int i = 0; win->isVisible() && i < 5000; ++i) {
            // The game's keys and clicks go nowhere while it plays (the
            // arrows and Space move through the recording instead).
            Key(*win, QEvent::KeyPress, Qt::Key_Up, t++);
            win->startButton()->click();
            win->Tick();
        }
        EXPECT_FALSE(win->isVisible()) << "the recorded Exit closed it";
    }
    EXPECT_EQ(ReadFile(Path("b.jsonl")), trace);
    EXPECT_EQ(ReadFile(Path("b.rec")), recording) << "recording a playback records the same game";
}

// A drag held over many ticks is one frame input, where it was dropped,
// and the game replays the same.
TEST_F(RecordingTest, AHeldDragIsHeardOnceWhenLetGo)
{
    {
        Files f = Open("drag");
        auto win = Show({.record = f.record.get(), .trace = f.trace.get()});
        // Two Start clicks put the game into play before the drag begins.
        win->startButton()->click();
        win->startButton()->click();
        const QPoint base = win->pos();
        // While buttonHeld is true, the grabbed callback reports the window as held; thirty moves
        // of 7 by 2 pixels each take it 210 by 60 pixels from its start.
        buttonHeld = true;
        for (int step = 1; step <= 30; ++step) {
            win->move(base + QPoint(7 * step, 2 * step));
            win->Tick();
        }
        buttonHeld = false;
        for (int i = 0; i < 30; ++i)
            win->Tick();
        win->exitAction()->trigger();
    }
    const std::string recording = ReadFile(Path("drag.rec"));
    int frames = 0;
    // Each search starts one past the last match, so every " frame " is counted exactly once.
    for (auto at = recording.find(" frame "); at != std::string::npos; at = recording.find(" frame ", at + 1))
        ++frames;
    EXPECT_EQ(frames, 1) << recording;
    EXPECT_NE(recording.find("\n30 frame "), std::string::npos) << "heard on the first tick after the release";
    EXPECT_EQ(ReplayRecording(recording), ReadFile(Path("drag.jsonl")));
}

TEST_F(RecordingTest, ThePlayerTakesOverWhenTheRecordingEnds)
{
    auto playback = std::make_shared<session::Recording>();
    // The frame is given as width, height and left, in twips.
    playback->frame = {5610, 12260, 9060};
    // Start twice on tick 0, then Left pressed on tick 3; after four ticks the recording has
    // nothing left to play.
    playback->events = {{0, {Input::Kind::Start}, 1}, {0, {Input::Kind::Start}, 2}, {3, Input::Press(kKeyLeft), 3}};
    auto win = Show({.recording = playback});
    EXPECT_TRUE(win->replaying());
    EXPECT_EQ(win->frameModel().Geometry(), playback->frame) << "the recorded frame, not this screen's";
    for (int i = 0; i < 4; ++i)
        win->Tick();
    // The player takes over with Left released, even though the recording pressed it and never let
    // it go.
    EXPECT_EQ(win->world().state.LeftHeld, 0) << "the key the recording held is let go as it hands over";
    EXPECT_FALSE(win->replaying());
    // Once the recording has handed over, Space comes from the player and pauses the game.
    Key(*win, QEvent::KeyPress, Qt::Key_Space, 5);
    EXPECT_EQ(win->world().state.GameMode, kPaused);
}

// The title screen rests in batches while a player sits before it, but a
// recording's own presses there show on the beat they were played on.
TEST_F(RecordingTest, APlayingRecordingKeepsTheBeatOnTheTitleScreen)
{
    auto playback = std::make_shared<session::Recording>();
    playback->frame = {5610, 12260, 9060};
    // The only event is on tick 6, so the title screen is resting when the window opens.
    playback->events = {{6, {Input::Kind::Start}, 1}};
    auto win = Show({.recording = playback});
    ASSERT_TRUE(Resting(win->world()));
    clock.Advance(5 * TickClock::kPeriod);
    win->Wake();
    win->Wake();
    EXPECT_EQ(win->ticks(), 1);
}

TEST_F(RecordingTest, ANoticeDuringPlaybackClosesByItself)
{
    auto playback = std::make_shared<session::Recording>();
    playback->frame = {5610, 12260, 9060};
    playback->events = {{50, Input::Press(kKeyUp), 1}};
    auto win = Show({.recording = playback});
    // ArmNotice makes the next tick raise a notice, and the game waits on it: one tick runs, and
    // NoticeShown stays at -1.
    ArmNotice(win->world());
    win->Tick();
    ASSERT_NE(win->notice(), nullptr) << "seen first";
    EXPECT_EQ(win->ticks(), 1);
    EXPECT_EQ(win->world().state.NoticeShown, -1);
    // After kReplayNoticeMs on the fake clock, a wake closes the notice with no player input; one
    // more clock period then lets the next tick run.
    clock.Advance(std::chrono::milliseconds(host::Host::kReplayNoticeMs));
    win->Wake();
    EXPECT_EQ(win->notice(), nullptr) << "then closed by itself";
    clock.Advance(TickClock::kPeriod);
    win->Wake();
    EXPECT_EQ(win->ticks(), 2) << "and the recording plays on";
}

// The window's keys move through a recording as it plays, and the files
// it writes follow: after each jump its trace file is cut back and written
// again to the replay tool's trace up to that tick.
TEST_F(RecordingTest, TheKeysSeekInAPlayingRecordingAndTheTraceFileFollows)
{
    const std::string script = ReadFile(std::string(VZ_GOLDEN_DIR) + "/items-and-combat.script");
    auto playback = std::make_shared<session::Recording>();
    std::string error;
    ASSERT_TRUE(session::ParseRecording(script, "items-and-combat", *playback, error)) << error;
    // Lines of the straight replay, one per tick starting at tick 0, so straight[n] is the trace
    // line for tick n.
    const std::vector<std::string> straight = test::Lines(ReplayRecording(script));
    Files f = Open("seek");
    auto win = Show({.recording = playback, .at = 1000, .record = f.record.get(), .trace = f.trace.get()});
    ulong t = 1;
    // Period and Comma step one tick, Left and Right jump 320 ticks, Home and End go to either
    // end. From 1000 the table runs: 1001, 1000, 680, 1000, 0, the length, the length less 320,
    // and then one tick less than that.
    const struct {
        Qt::Key key;
        std::int64_t ticks;
    } steps[] = {
        {Qt::Key_Period, 1001}, {Qt::Key_Comma, 1000},       {Qt::Key_Left, 1000 - 320},
        {Qt::Key_Right, 1000},  {Qt::Key_Home, 0},           {Qt::Key_End, *playback->length},
        {Qt::Key_Left, *playback->length - 320}, {Qt::Key_Comma, *playback->length - 321},
    };
    EXPECT_EQ(win->ticks(), 1000) << "opened at the tick asked";
    for (const auto& s : steps) {
        Key(*win, QEvent::KeyPress, s.key, ++t);
        Key(*win, QEvent::KeyRelease, s.key, t);
        ASSERT_EQ(win->ticks(), s.ticks) << s.key;
        const std::vector<std::string> lines = test::Lines(ReadFile(Path("seek.jsonl")));
        // The trace holds one line per tick from tick 0, so tick n needs n + 1 lines.
        ASSERT_EQ(std::int64_t(lines.size()), s.ticks + 1) << s.key << ": the file is cut back";
        EXPECT_EQ(lines.back(), straight[std::size_t(s.ticks)]) << s.key;
        win->Tick();  // paused: nothing runs
        EXPECT_EQ(win->ticks(), s.ticks) << s.key;
    }
    // Space lets it go on, and it plays to the straight trace.
    Key(*win, QEvent::KeyPress, Qt::Key_Space, ++t);
    Key(*win, QEvent::KeyRelease, Qt::Key_Space, t);
    // Any notice raised while playing is accepted at once, so it cannot stop the run before the
    // end of the recording.
    while (win->ticks() < *playback->length && win->isVisible()) {
        if (win->notice())
            win->notice()->accept();
        win->Tick();
    }
    EXPECT_EQ(test::Lines(ReadFile(Path("seek.jsonl"))), straight);
}

TEST(RecordingFile, AFileThatCannotBeWrittenIsRefused)
{
    std::string error;
    // A directory that does not exist cannot be created into; the message gives the path, then
    // "cannot write", then the system's reason.
    EXPECT_FALSE(session::LineFile::Create("/nonexistent-dir/x.rec", error));
    EXPECT_EQ(error, "/nonexistent-dir/x.rec: cannot write: No such file or directory");
}

}  // namespace
}  // namespace vz::desktop

namespace vz::desktop {
namespace {

TEST(RecordingHeader, NamesOptionsTheReplayToolTakes)
{
    QTemporaryDir dir;
    // Densities of 0, 15 and 22 twips a pixel must each come back unchanged through the header.
    for (const int pixel : {0, 15, 22}) {
        const std::string path = dir.filePath("h.rec").toStdString();
        std::string error;
        {
            // The file and Recorder live in an inner scope, so the recording is closed before it
            // is read back.
            auto file = session::LineFile::Create(path, error);
            ASSERT_TRUE(file) << error;
            session::Recorder r(*file);
            // A negative frame left must also come back through the replay arguments.
            r.Begin("vodevevizer 9", {5520, 12300, -6840}, pixel);
            r.End(0);
        }
        const std::string text = ReadFile(path);
        const std::vector<std::string> args = session::ReplayArguments(text);
        session::Options o;
        ASSERT_TRUE(session::ParseOptions({args.begin(), args.end()}, o, error)) << text << error;
        EXPECT_EQ(o.frameWidth, 5520);
        EXPECT_EQ(o.frameHeight, 12300);
        EXPECT_EQ(o.frameLeft, -6840);
        EXPECT_EQ(o.pixel, pixel);
        EXPECT_EQ(o.ticks, 0) << "from the line that ends it";
        EXPECT_TRUE(text.ends_with("\n# ended after 0 ticks\n")) << text;
    }
}

}  // namespace
}  // namespace vz::desktop
