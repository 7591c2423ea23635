// SPDX-License-Identifier: MIT
// The loop every front end shares, driven as a front end drives it, on a
// clock of the test's own: the notice box holds the ticks without a loop of
// its own, a command whose ticks opened the box is taken once it closes, a
// recording hands over to the player when its events run out, and a
// recording's notice box closes by itself.
#include "host/host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/flow.h"
#include "core/rules.h"
#include "session/script.h"

namespace vz::host {
namespace {

using namespace std::chrono;

class FakePlatform final : public Platform {
public:
    draw::ClientArea Area() const override
    {
        ++areasAsked;
        return {366, 780, 15, 1};
    }
    void Show(const draw::DrawList&, const draw::DrawList&, bool) override { ++shows; }
    void OpenNotice(std::string_view text) override { notices.emplace_back(text); }
    void CloseNotice() override { ++closedByHost; }
    void Follow(const FrameGeometry& model) override { followed = model; }
    void Close() override { ++closes; }
    void HandedOver() override { ++handOvers; }
    void Paused(bool p) override { paused.push_back(p); }
    void SpeedChanged(double s) override { speeds.push_back(s); }
    void Positioned(std::int64_t ticks, bool paused) override { positions.push_back({ticks, paused}); }

    mutable int areasAsked = 0;
    int shows = 0, closedByHost = 0, closes = 0, handOvers = 0;
    std::vector<bool> paused;
    std::vector<double> speeds;
    std::vector<std::pair<std::int64_t, bool>> positions;
    std::vector<std::string> notices;
    FrameGeometry followed{};
};

struct Hosted {
    explicit Hosted(Host::Options options = {})
    {
        options.record = &record;
        options.trace = &trace;
        options.tickAtLoad = true;
        host = std::make_unique<Host>(platform, options);
        host->Load({5610, 12260, 9060}, 15, now);
    }
    // Sleeps as long as the host asks (a wake-up at most `most` away) and
    // wakes it.
    void Sleep(milliseconds most = seconds(1))
    {
        const Host::NextWake next = host->NextWakeFrom(now);
        now += next ? std::min<milliseconds>(milliseconds(std::max(1, *next)), most) : most;
        host->Wake(now);
    }
    World& w() { return host->world(); }
    // The next played tick picks up the ring for the first time.
    void ArmNotice()
    {
        w().state.GameMode = kPlaying;
        w().state.InvincibleTicks = 400;
        w().state.NoticeShown = 0;
    }
    // The world as a game that just ended leaves it: the dead face still
    // falling, out of sight, so the ticks ahead change nothing on screen.
    void DeadOutOfSight()
    {
        w().state.GameMode = kPlaying;
        w().state.PlayerDead = kTrue;
        w().shpPlayer.Top = w().imgPlayer.Top = 20000;
        w().state.SpeedY = 1;
        ASSERT_FALSE(Resting(w()));
    }
    void Command(Input::Kind what) { host->Command(what, now); }
    void Act(Action a, bool down) { host->Act(a, down, ++stamp, now); }
    void Press(Action a)
    {
        Act(a, true);
        Act(a, false);
    }
    // Lines recorded after the load's.
    std::string Recorded() const { return record.text.substr(record.text.find("\n", record.text.find("# replay with")) + 1); }
    std::uint64_t stamp = 0;

    FakePlatform platform;
    session::StringSink record, trace;
    Host::TimePoint now{hours(1)};
    std::unique_ptr<Host> host;
};

TEST(Host, TheNoticeBoxHoldsTheTicksUntilThePlayerClosesIt)
{
    Hosted h;
    h.Act(Action::Left, true);
    h.ArmNotice();
    h.Sleep();
    ASSERT_TRUE(h.host->NoticeUp());
    ASSERT_EQ(h.platform.notices.size(), 1u);
    EXPECT_EQ(h.platform.notices[0], "You are now temporarily invincible to monsters and their weapons.");
    // The rules close the box inside the tick that opened it; the ticks
    // after it wait, and so does the front end's timer.
    EXPECT_EQ(h.w().state.NoticeShown, kTrue);
    const std::int64_t held = h.host->Ticks();
    EXPECT_FALSE(h.host->NextWakeFrom(h.now));
    h.now += seconds(5);
    h.host->Wake(h.now);
    h.Act(Action::Right, true);  // meant for the box
    EXPECT_EQ(h.host->Ticks(), held);

    // Closed: the keys the player held are let go, and the beat starts
    // from now, not five seconds ago.
    h.host->NoticeClosed(h.now);
    EXPECT_FALSE(h.host->NoticeUp());
    EXPECT_EQ(h.w().state.LeftHeld, 0);
    EXPECT_EQ(h.w().state.RightHeld, 0);
    h.now += milliseconds(20);
    h.host->Wake(h.now);
    EXPECT_EQ(h.host->Ticks(), held + 1);
    EXPECT_NE(h.record.text.find("up 37"), std::string::npos);
    EXPECT_EQ(h.record.text.find("down 39"), std::string::npos);
}

TEST(Host, ClosingWhileTheNoticeIsUpKeepsTheRecordingWhole)
{
    Hosted h;
    h.ArmNotice();
    h.Sleep();
    ASSERT_TRUE(h.host->NoticeUp());
    const std::int64_t ticks = h.host->Ticks();
    h.host->Close();
    EXPECT_TRUE(h.host->Closed());
    EXPECT_FALSE(h.host->NextWakeFrom(h.now));
    EXPECT_EQ(h.platform.closes, 0) << "the front end closed: nothing to ask of it";
    const std::string end = "# ended after " + std::to_string(ticks) + " ticks\n";
    ASSERT_GE(h.record.text.size(), end.size());
    EXPECT_EQ(h.record.text.substr(h.record.text.size() - end.size()), end);
    // Nothing runs or is recorded after the close.
    h.host->NoticeClosed(h.now);
    h.Command(Input::Kind::Start);
    EXPECT_EQ(h.host->Ticks(), ticks);
    EXPECT_EQ(h.record.text.substr(h.record.text.size() - end.size()), end);
}

// A game that rests runs the ticks due before a command; if one of them
// opens the notice box, the command is the player's all the same, taken
// once the box is closed.
TEST(Host, ACommandWhoseTicksOpenTheNoticeIsTakenOnceItCloses)
{
    Hosted h;
    h.DeadOutOfSight();
    h.Sleep();
    h.Sleep();
    ASSERT_TRUE(h.host->Resting()) << "the ticks ahead show nothing new";
    // The ticks that are due now pick up the ring.
    h.w().state.PlayerDead = 0;
    h.ArmNotice();
    h.now += milliseconds(100);
    h.Command(Input::Kind::MenuExit);
    ASSERT_TRUE(h.host->NoticeUp());
    EXPECT_FALSE(h.host->Closed());
    h.host->NoticeClosed(h.now);
    EXPECT_TRUE(h.host->Closed());
    EXPECT_EQ(h.platform.closes, 1);
    EXPECT_NE(h.record.text.find(" menu-exit\n"), std::string::npos) << h.record.text;
}

TEST(Host, ARecordingWithNoEventsLeavesTheGameToThePlayerFromTheLoad)
{
    const session::Recording empty{{}, {5610, 12260, 9060}, 15};
    Hosted h({.recording = &empty});
    EXPECT_FALSE(h.host->Replaying());
    h.Command(Input::Kind::Start);
    EXPECT_NE(h.record.text.find("\n1 start\n"), std::string::npos) << h.record.text;
}

TEST(Host, ARecordingReplaysThenHandsOver)
{
    const session::Recording replay{{{0, {Input::Kind::Start}}, {0, {Input::Kind::Start}}, {5, Input::Press(kKeyRight)}},
                                   {5610, 12260, 9060},
                                   15};
    Hosted h({.recording = &replay});
    EXPECT_TRUE(h.host->Replaying());
    h.Act(Action::Left, true);  // the player watches
    EXPECT_EQ(h.w().state.LeftHeld, 0);
    while (h.host->Ticks() < 6)
        h.Sleep();
    EXPECT_FALSE(h.host->Replaying());
    EXPECT_EQ(h.w().state.GameMode, kPlaying);
    h.Act(Action::Left, true);
    EXPECT_EQ(h.w().state.LeftHeld, 1);
    EXPECT_EQ(h.platform.handOvers, 1);
}

// When a recording ends, the keys it left held are let go at that tick, as
// inputs: the player starts with no key held, and the game recorded on
// from there replays the same. A recording ends where it says it ended,
// else once its events run out; the player may also stop it.
TEST(Host, KeysARecordingLeftHeldAreLetGoWhenThePlayerTakesOver)
{
    const std::vector<session::ScriptEvent> events = {{0, {Input::Kind::Start}},
                                             {0, {Input::Kind::Start}},
                                             {3, Input::Press(kKeyUp)},
                                             {4, Input::Press(kKeyRight)}};
    const struct {
        const char* what;
        std::optional<std::int64_t> length;
        std::int64_t stopAt;  // the player stops it after these ticks; 0: never
        std::int64_t handOver;
    } cases[] = {
        {"a recording cut short", std::nullopt, 0, 4},
        {"a recording that ran on", 9, 0, 9},
        {"a recording the player stops", 1000, 6, 6},
    };
    for (const auto& c : cases) {
        const session::Recording replay{events, {5610, 12260, 9060}, 15, c.length};
        Hosted h({.recording = &replay});
        while (h.host->Ticks() < c.handOver + 3) {
            if (c.stopAt && h.host->Ticks() == c.stopAt)
                h.host->TakeOver(h.now);
            h.Sleep();
        }
        EXPECT_FALSE(h.host->Replaying()) << c.what;
        EXPECT_EQ(h.w().state.FireHeld, 0) << c.what;
        EXPECT_EQ(h.w().state.RightHeld, 0) << c.what;
        for (const int key : {kKeyUp, kKeyRight}) {
            std::string line = std::to_string(c.handOver);
            line.append(" up ").append(std::to_string(key)).append(1, '\n');
            EXPECT_NE(h.record.text.find(line), std::string::npos) << c.what << ": no " << line << h.record.text;
        }
    }
}

// A recording ends with the inputs of its last tick: its Exit closes the
// game as it closed the recorded one.
TEST(Host, ARecordingsExitAtItsLastTickClosesTheGame)
{
    const session::Recording replay{{{0, {Input::Kind::Start}}, {7, {Input::Kind::MenuExit}}}, {5610, 12260, 9060}, 15, 7};
    Hosted h({.recording = &replay});
    for (int i = 0; i < 20 && !h.host->Closed(); ++i)
        h.Sleep();
    EXPECT_TRUE(h.host->Closed());
    EXPECT_EQ(h.host->Ticks(), 7);
    EXPECT_EQ(h.platform.closes, 1);
}

// A recording's notice box is seen for two seconds of the game's time, then
// closes by itself; the front end's box is closed for it.
TEST(Host, ARecordingsNoticeClosesByItself)
{
    const session::Recording replay{{{1000000, {Input::Kind::Start}}}, {5610, 12260, 9060}, 15};
    Hosted h({.recording = &replay});
    h.ArmNotice();
    h.Sleep();
    ASSERT_TRUE(h.host->NoticeUp());
    EXPECT_EQ(h.host->NextWakeFrom(h.now), Host::kReplayNoticeMs);
    h.now += milliseconds(Host::kReplayNoticeMs - 1);
    h.host->Wake(h.now);
    EXPECT_TRUE(h.host->NoticeUp());
    h.now += milliseconds(1);
    h.host->Wake(h.now);
    EXPECT_FALSE(h.host->NoticeUp());
    EXPECT_EQ(h.platform.closedByHost, 1);
}

// Ticks in a batch are worked out but not shown: only the last, judged by
// the time the front end woke at.
TEST(Host, ABatchIsShownOnceAtItsEnd)
{
    Hosted h;
    h.DeadOutOfSight();
    h.Sleep();
    h.Sleep();
    ASSERT_TRUE(h.host->Resting());
    const int asked = h.platform.areasAsked;
    const std::int64_t ticks = h.host->Ticks();
    h.now += milliseconds(250);
    h.host->Wake(h.now);
    EXPECT_GE(h.host->Ticks(), ticks + 15);
    EXPECT_EQ(h.platform.areasAsked, asked + 1);
}

// A tilt steers as the arrows do, recorded as key presses and releases at
// the ticks they came, and a lean held when the keyboard is lost is let go
// like a key and pressed again by the next lean.
TEST(Host, ALeanSteersAsTheArrowsDo)
{
    Hosted h;
    h.Command(Input::Kind::Start);
    h.Command(Input::Kind::Start);
    h.host->Leaned(Host::Lean::Tilt, 15, h.now);
    EXPECT_EQ(h.w().state.RightHeld, 1);
    h.Sleep();
    h.host->Leaned(Host::Lean::Tilt, 7, h.now);  // still leaning: held
    h.Sleep();
    EXPECT_EQ(h.w().state.RightHeld, 1);
    h.host->Leaned(Host::Lean::Tilt, 2, h.now);
    h.Sleep();
    EXPECT_EQ(h.w().state.RightHeld, 0);
    h.host->Leaned(Host::Lean::Stick, -0.9, h.now);
    EXPECT_EQ(h.w().state.LeftHeld, 1);
    h.host->FocusLost(h.now);
    h.Sleep();
    EXPECT_EQ(h.w().state.LeftHeld, 0);
    h.host->Leaned(Host::Lean::Stick, -0.95, h.now);
    EXPECT_EQ(h.w().state.LeftHeld, 1) << "pressed again after the keyboard came back";
    EXPECT_NE(h.record.text.find("down 39\n"), std::string::npos);
    EXPECT_NE(h.record.text.find("up 39\n"), std::string::npos);
    EXPECT_NE(h.record.text.find("down 37\n"), std::string::npos);
}

TEST(Host, AFrameMovedByTheDesktopIsHeardAtTheNextTick)
{
    Hosted h;
    h.now += milliseconds(20);  // a tick is due
    h.host->FrameMoved({5610, 12260, 6000}, h.now);
    EXPECT_EQ(h.host->Ticks(), 2) << "a resting world runs the ticks due at once";
    EXPECT_NE(h.record.text.find("\n1 frame 5610 12260 6000\n"), std::string::npos) << h.record.text;
    EXPECT_EQ(h.platform.followed.Height, 12260);
}

TEST(Host, ExitClosesTheGameAndTheFrontEnd)
{
    const struct {
        const char* what;
        bool notice;
        bool recorded;
    } cases[] = {{"in play", false, true}, {"with the notice box up", true, false}};
    for (const auto& c : cases) {
        Hosted h;
        if (c.notice) {
            h.ArmNotice();
            h.Sleep();
            ASSERT_TRUE(h.host->NoticeUp()) << c.what;
        }
        h.Command(Input::Kind::MenuExit);
        EXPECT_TRUE(h.host->Closed()) << c.what;
        EXPECT_EQ(h.platform.closes, 1) << c.what;
        EXPECT_EQ(h.record.text.find("menu-exit") != std::string::npos, c.recorded) << c.what;
    }
}

// The first frame is the first tick's, shown at the load: the game's stage
// colour, never the world as laid out, and no wait for a resting batch.
TEST(Host, TheFirstTickRunsAtTheLoad)
{
    Hosted h;
    EXPECT_EQ(h.host->Ticks(), 1);
    EXPECT_EQ(h.platform.shows, 1);
    EXPECT_EQ(h.host->Shown().background, h.w().BackColor);
    EXPECT_FALSE(h.host->Shown().background == (Rgb{0, 0, 128})) << "the laid-out colour, before any tick";
    EXPECT_TRUE(h.host->Shown().start.shown);
    EXPECT_EQ(h.trace.text.find('\n', h.trace.text.find('\n') + 1) + 1, h.trace.text.size())
        << "the line after load and the first tick's";
}

// What an action does is decided here, for every device alike.
TEST(Host, ActionsDoWhatTheGameIsReadyFor)
{
    const struct {
        const char* what;
        void (*before)(Hosted&);
        Action action;
        const char* recorded;  // the lines the press and release add
        int closedByHost;
    } cases[] = {
        {"Start where the button shows presses it", [](Hosted&) {}, Action::Start, "1 start\n", 0},
        {"Start in play pauses", [](Hosted& h) { h.Command(Input::Kind::Start); h.Command(Input::Kind::Start); },
         Action::Start, "1 down 32\n1 up 32\n", 0},
        {"Pause pauses", [](Hosted& h) { h.Command(Input::Kind::Start); h.Command(Input::Kind::Start); },
         Action::Pause, "1 down 32\n1 up 32\n", 0},
        {"Fire fires", [](Hosted&) {}, Action::Fire, "1 down 38\n1 up 38\n", 0},
        {"Fire closes the notice box and is spent", [](Hosted& h) { h.ArmNotice(); h.Sleep(); }, Action::Fire, "", 1},
        {"Start closes the notice box", [](Hosted& h) { h.ArmNotice(); h.Sleep(); }, Action::Start, "", 1},
        {"Confirm closes the notice box", [](Hosted& h) { h.ArmNotice(); h.Sleep(); }, Action::Confirm, "", 1},
        {"Left waits while the box is up", [](Hosted& h) { h.ArmNotice(); h.Sleep(); }, Action::Left, "", 0},
        {"Confirm alone does nothing", [](Hosted&) {}, Action::Confirm, "", 0},
        {"Faster does nothing in a live game", [](Hosted&) {}, Action::Faster, "", 0},
    };
    for (const auto& c : cases) {
        Hosted h;
        c.before(h);
        const std::string before = h.Recorded();
        h.Press(c.action);
        h.Sleep();
        EXPECT_EQ(h.Recorded().substr(before.size()), c.recorded) << c.what;
        EXPECT_EQ(h.platform.closedByHost, c.closedByHost) << c.what;
        EXPECT_EQ(h.host->NoticeUp(), c.closedByHost == 0 && h.platform.notices.size() == 1) << c.what;
    }
}

TEST(Host, APauseIsToldWhenItStartsAndEnds)
{
    Hosted h;
    h.Command(Input::Kind::Start);
    h.Command(Input::Kind::Start);
    h.Press(Action::Pause);
    h.Press(Action::Pause);
    EXPECT_EQ(h.platform.paused, (std::vector<bool>{true, false}));
}

// A game nobody can see pauses as the player's Space would, recorded so;
// what is not in play, or is a recording, goes on as it was.
TEST(Host, AHiddenViewPausesAGameInPlay)
{
    const session::Recording replay{{{0, {Input::Kind::Start}}, {0, {Input::Kind::Start}}, {900, {Input::Kind::Start}}},
                                    {5610, 12260, 9060}, 15};
    const struct {
        const char* what;
        const session::Recording* recording;
        bool start, pause;
        const char* recorded;
    } cases[] = {
        {"in play", nullptr, true, false, "down 32\n1 up 32\n"},
        {"on the title sheet", nullptr, false, false, ""},
        {"paused already", nullptr, true, true, ""},
        {"a recording replaying", &replay, false, false, ""},
    };
    for (const auto& c : cases) {
        Hosted h({.recording = c.recording});
        if (c.start) {
            h.Command(Input::Kind::Start);
            h.Command(Input::Kind::Start);
        }
        if (c.pause) {
            h.Press(Action::Pause);
            h.Sleep();
        }
        h.Act(Action::Right, true);
        const std::string before = h.Recorded();
        h.host->ViewHidden(h.now);
        h.Sleep();
        const std::string added = h.Recorded().substr(before.size());
        EXPECT_EQ(h.w().state.RightHeld, 0) << c.what << ": every key let go";
        EXPECT_NE(added.find(c.recorded), std::string::npos) << c.what << ": " << added;
        EXPECT_EQ(added.find("32") != std::string::npos, *c.recorded != 0) << c.what << ": " << added;
    }
}

// A recording replays at the speed asked for, on the front end's clock;
// the player takes over at the game's own pace.
TEST(Host, ARecordingReplaysAtItsSpeed)
{
    const session::Recording replay{{{0, {Input::Kind::Start}}, {0, {Input::Kind::Start}}, {100000, {Input::Kind::Start}}},
                                    {5610, 12260, 9060}, 15};
    Hosted h({.recording = &replay, .speed = 4});
    const auto start = h.now;
    while (h.now - start < seconds(1))
        h.Sleep();
    EXPECT_NEAR(double(h.host->Ticks()), 4 * 64, 8);
    h.Press(Action::Faster);
    EXPECT_EQ(h.host->Speed(), 16);
    h.Press(Action::Slower);
    h.Press(Action::Slower);
    EXPECT_EQ(h.host->Speed(), 1);
    h.Press(Action::Slower);
    EXPECT_EQ(h.host->Speed(), 0.5) << "slower than the game";
    h.Press(Action::Faster);
    EXPECT_EQ(h.platform.speeds, (std::vector<double>{16, 4, 1, 0.5, 1}));
    h.host->SetSpeed(64, h.now);
    h.host->TakeOver(h.now);
    EXPECT_EQ(h.host->Speed(), 1);
    EXPECT_EQ(h.platform.speeds.back(), 1);
    const std::int64_t at = h.host->Ticks();
    const auto from = h.now;
    while (h.now - from < seconds(1))
        h.Sleep();
    EXPECT_NEAR(double(h.host->Ticks() - at), 64, 3) << "the player's game at its own pace";
}

// However seldom a front end wakes, a fast replay keeps its pace: each
// wake-up runs the ticks that fell due since the last.
TEST(Host, AFastReplayKeepsItsPaceWhateverTheWakeUps)
{
    const session::Recording replay{{{0, {Input::Kind::Start}}, {0, {Input::Kind::Start}}, {1000000, {Input::Kind::Start}}},
                                    {5610, 12260, 9060}, 15};
    for (const int gap : {1, 4, 16}) {
        Hosted h({.recording = &replay, .speed = 64});
        const std::int64_t first = h.host->Ticks();
        for (int ms = 0; ms < 1000; ms += gap) {
            h.now += milliseconds(gap);
            h.host->Wake(h.now);
        }
        EXPECT_NEAR(double(h.host->Ticks() - first), 64 * 64, 64 * 2) << "woken every " << gap << " ms";
    }
}

TEST(Host, TheGameClosesAfterTheTicksAskedFor)
{
    Hosted h({.closeAfter = 3});
    h.Command(Input::Kind::Start);
    h.Command(Input::Kind::Start);
    for (int i = 0; i < 10 && !h.host->Closed(); ++i)
        h.Sleep();
    EXPECT_TRUE(h.host->Closed());
    EXPECT_EQ(h.host->Ticks(), 3);
    EXPECT_EQ(h.platform.closes, 1);
}

}  // namespace
}  // namespace vz::host
