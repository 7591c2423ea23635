// SPDX-License-Identifier: MIT
// The embedded game without a browser, on a simulated clock: what it records
// replays to its own trace, the notice box holds the ticks and lets every
// key go, a recording saved mid-game replays as it stands, and a frame
// painted change by change is the frame painted whole.
#include "embed/game.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "core/flow.h"
#include "support/files.h"
#include "support/replay.h"

namespace vz::embed {
namespace {

using namespace std::chrono;
using TimePoint = Game::TimePoint;

// Pictures of the files' sizes, half-transparent at their edges, so that a
// stale pixel anywhere a picture lies would show.
void GivePictures(Game& g)
{
    for (int p = 0; p <= static_cast<int>(Picture::HowToPlaySheet); ++p) {
        const auto pic = static_cast<Picture>(p);
        for (int scale = 1; scale <= 3; ++scale) {
            const int w = draw::FileOf(pic).width * scale, h = draw::FileOf(pic).height * scale;
            std::vector<std::uint8_t> rgba(std::size_t(w) * std::size_t(h) * 4);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    std::uint8_t* px = &rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
                    px[0] = std::uint8_t(x * 7 + p * 30);
                    px[1] = std::uint8_t(y * 5);
                    px[2] = std::uint8_t(x ^ y);
                    px[3] = x < 3 || y < 3 ? std::uint8_t(60 * ((x + y) % 4)) : 255;
                }
            }
            g.GivePicture(pic, scale, w, h, rgba.data());
        }
    }
}

// The caption as a block of ink, one width a character.
void Ink(const draw::DrawItem& label, std::vector<std::uint8_t>& coverage)
{
    for (std::size_t i = 0; i < coverage.size() && i / 4 < label.text.size() * 3; ++i)
        coverage[i] = std::uint8_t(40 * (i % 5));
}

// A page on a simulated clock that sleeps as long as the game asks.
struct Page {
    std::unique_ptr<Game> game;
    TimePoint now{seconds(1000)};

    explicit Page(const std::string& play = {}, bool trace = true)
    {
        Game::Options options;
        if (!play.empty()) {
            session::Recording replay;
            std::string error;
            EXPECT_TRUE(session::ParseRecording(play, "recording", replay, error)) << error;
            options.recording = std::move(replay);
        }
        if (trace)
            options.trace = TraceKeeper::Keep::All;
        game = std::make_unique<Game>(std::move(options), Ink);
        game->View(15, 1);
        GivePictures(*game);
        game->Load(700, now);
    }
    host::Host& host() { return game->Host(); }

    // Sleeps and wakes until `done` or `limit` of game time passed; a
    // notice box is closed with OK.
    template <class Done>
    void RunUntil(Done done, milliseconds limit = seconds(120))
    {
        const TimePoint end = now + limit;
        while (!done() && now < end) {
            if (host().NoticeUp()) {
                host().NoticeClosed(now);  // OK
                continue;
            }
            const std::optional<int> sleep = host().NextWakeFrom(now);
            now += milliseconds(sleep ? std::max(1, *sleep) : 16);
            host().Wake(now);
            game->Paint(false);
        }
    }
    void RunFor(milliseconds span)
    {
        const TimePoint end = now + span;
        RunUntil([&] { return now >= end; }, span + seconds(1));
    }
    void Key(host::Action action, bool down)
    {
        const auto stamp = std::uint64_t(now.time_since_epoch().count());
        host().Act(action, down, stamp, now);
    }
    void Click(Input::Kind what) { host().Command(what, now); }
    int Field(std::int16_t GameState::*f) const { return game->Host().world().state.*f; }
};

TEST(Game, WhatItRecordsReplaysToItsOwnTrace)
{
    Page page;
    page.RunFor(milliseconds(700));  // the title sheet rests: ticks in batches
    page.Click(Input::Kind::Start);
    page.Click(Input::Kind::Start);
    page.RunFor(milliseconds(300));
    page.Key(host::Action::Right, true);
    page.RunFor(milliseconds(400));
    page.Key(host::Action::Fire, true);
    page.RunFor(milliseconds(200));
    page.host().FocusLost(page.now);  // both let go
    EXPECT_EQ(page.Field(&GameState::RightHeld), 0);
    EXPECT_EQ(page.Field(&GameState::FireHeld), 0);
    page.RunFor(milliseconds(300));
    page.Key(host::Action::Pause, true);  // a pause: at rest again
    page.Key(host::Action::Pause, false);
    page.RunFor(milliseconds(900));
    EXPECT_TRUE(page.host().Resting());
    page.Key(host::Action::Pause, true);
    page.Key(host::Action::Left, true);
    page.RunFor(milliseconds(500));
    page.Key(host::Action::Left, false);
    page.RunFor(milliseconds(300));

    // Saved mid-game: it replays as it stands.
    const std::string midway = page.game->RecordingText();
    ASSERT_NE(midway.find("# ended after " + std::to_string(page.host().Ticks()) + " ticks\n"), std::string::npos);
    EXPECT_EQ(test::ReplayRecording(midway), page.game->Trace()->Text());

    page.Click(Input::Kind::MenuExit);
    EXPECT_TRUE(page.host().Closed());
    const std::int64_t ticks = page.host().Ticks();
    page.RunFor(milliseconds(500));
    EXPECT_EQ(page.host().Ticks(), ticks) << "no tick after Exit";
    const std::string recording = page.game->RecordingText();
    EXPECT_EQ(test::Lines(recording).back(), "# ended after " + std::to_string(ticks) + " ticks");
    EXPECT_EQ(test::ReplayRecording(recording), page.game->Trace()->Text());
}

TEST(Game, TheNoticeBoxHoldsTheTicksAndLetsEveryKeyGo)
{
    Page page(test::ReadFile(std::string(VZ_SOURCE_DIR) + "/tests/desktop/ring-notice.rec"));
    page.RunUntil([&] { return page.host().NoticeUp(); });
    ASSERT_TRUE(page.host().NoticeUp());
    EXPECT_EQ(page.host().NoticeText(), "You are now temporarily invincible to monsters and their weapons.");
    EXPECT_FALSE(page.host().Replaying()) << "the ring is taken after the recording's last input";
    const std::int64_t held = page.host().Ticks();
    EXPECT_FALSE(page.host().Wake(page.now + seconds(3)).has_value());
    page.now += seconds(3);
    page.Key(host::Action::Right, true);  // meant for the box
    EXPECT_EQ(page.host().Ticks(), held);
    EXPECT_EQ(page.Field(&GameState::RightHeld), 0);

    page.host().NoticeClosed(page.now);
    page.Key(host::Action::Left, true);
    page.RunFor(milliseconds(200));
    EXPECT_GT(page.host().Ticks(), held) << "the ticks go on after OK";
    EXPECT_EQ(page.Field(&GameState::LeftHeld), 1);
    page.Click(Input::Kind::MenuExit);
    EXPECT_EQ(test::ReplayRecording(page.game->RecordingText()), page.game->Trace()->Text());
}

// The frame painted change by change, tick after tick, is the frame painted
// whole: no stale pixel is left where something was.
TEST(Game, AFramePaintedByItsChangesIsTheWholeFrame)
{
    for (const char* name : {"climb-and-kills", "items-and-combat", "exact-frames"}) {
        Page page(test::ReadFile(std::string(VZ_SOURCE_DIR) + "/tests/golden/" + name + ".script"), false);
        int compared = 0;
        while (page.host().Replaying()) {
            page.RunFor(milliseconds(16 * 23));
            const draw::Pixels painted = page.game->Pixels();
            page.game->View(15, 1);  // everything anew
            page.game->Paint(false);
            const draw::Pixels& whole = page.game->Pixels();
            ASSERT_EQ(painted.width, whole.width) << name;
            ASSERT_EQ(painted.height, whole.height) << name;
            for (int y = 0; y < whole.height; ++y) {
                const int at = int(std::mismatch(whole.Row(y), whole.Row(y) + whole.width * 4, painted.Row(y)).first -
                                   whole.Row(y));
                ASSERT_EQ(at, whole.width * 4) << name << " after " << page.host().Ticks() << " ticks: pixel ("
                                               << at / 4 << ", " << y << ") is stale";
            }
            ++compared;
        }
        EXPECT_GT(compared, 40) << name;
    }
}

// The client area a front end lays out around is known before the load, as
// the game will load, live or a recording, and stays so after it.
TEST(Game, TheClientAreaIsKnownBeforeTheLoad)
{
    for (const bool recorded : {false, true}) {
        Game::Options options;
        if (recorded) {
            std::string error;
            ASSERT_TRUE(session::ParseRecording("# replay with: --frame 5700 12260 9060 --pixel 15\n0 start\n", "r",
                                                *(options.recording = session::Recording{}), error));
        }
        Game g(std::move(options), Ink);
        g.View(20, 2);
        const draw::ClientArea before = g.ViewArea();
        EXPECT_EQ(before.width, 274) << recorded;
        EXPECT_EQ(before.height, 585) << recorded;
        g.Load(800, TimePoint(seconds(5)));
        EXPECT_EQ(g.ViewArea(), before) << recorded;
    }
}

// A seek back rewinds the trace the page keeps, whichever way it keeps it:
// its text, line count and digest are a straight replay's at that tick,
// and the page hears where the replay landed. (Its first tick runs at the
// load, so a straight page never stands at tick 0.)
TEST(Game, ASeekRewindsTheTraceKept)
{
    const std::string script = test::ReadFile(std::string(VZ_SOURCE_DIR) + "/tests/golden/climb-and-kills.script");
    for (const TraceKeeper::Keep keep : {TraceKeeper::Keep::Last, TraceKeeper::Keep::All}) {
        const auto open = [&] {
            Game::Options options;
            std::string error;
            session::Recording replay;
            EXPECT_TRUE(session::ParseRecording(script, "recording", replay, error)) << error;
            options.recording = std::move(replay);
            options.trace = keep;
            auto g = std::make_unique<Game>(std::move(options), Ink);
            g->Load(700, TimePoint{});
            return g;
        };
        const auto seeker = open();
        seeker->Host().Seek(2900, TimePoint{});
        for (const std::int64_t to : {std::int64_t(1000), std::int64_t(2500), std::int64_t(300), std::int64_t(100),
                                      std::int64_t(1), std::int64_t(2899)}) {
            seeker->TakeEvents();
            seeker->Host().Seek(to, TimePoint{});
            const auto straight = open();
            while (straight->Host().Ticks() < to) {
                if (straight->Host().NoticeUp())
                    straight->Host().NoticeClosed(TimePoint{});
                else
                    straight->Host().Tick();
            }
            const std::string what = std::string(keep == TraceKeeper::Keep::All ? "all" : "last") +
                                     " lines, seek to " + std::to_string(to);
            ASSERT_EQ(seeker->Host().Ticks(), to) << what;
            EXPECT_EQ(seeker->Trace()->Lines(), straight->Trace()->Lines()) << what;
            EXPECT_EQ(seeker->Trace()->Digest(), straight->Trace()->Digest()) << what;
            EXPECT_EQ(seeker->Trace()->Text(), straight->Trace()->Text()) << what;
            EXPECT_EQ(seeker->RecordingText(), straight->RecordingText()) << what;
            const std::vector<Event> events = seeker->TakeEvents();
            ASSERT_FALSE(events.empty()) << what;
            EXPECT_EQ(events.back().kind, Event::Kind::Position) << what;
            EXPECT_EQ(events.back().ticks, to) << what;
            EXPECT_TRUE(events.back().paused) << what << ": stopped at the end before";
        }
    }
}

}  // namespace
}  // namespace vz::embed
