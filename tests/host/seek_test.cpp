// SPDX-License-Identifier: MIT
// Seeking in a recording that replays: after a seek to any tick the game,
// the trace and the recording written are a straight replay's at that tick,
// whichever state kept it starts from, and the game played on from there
// records a game that replays to its own trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "session/recording.h"
#include "session/session.h"
#include "session/trace.h"
#include "support/files.h"
#include "support/replay.h"

namespace vz::host {
namespace {

using namespace std::chrono;

class QuietPlatform final : public Platform {
public:
    draw::ClientArea Area() const override { return {366, 780, 15, 1}; }
    void Show(const draw::DrawList&, const draw::DrawList&, bool) override {}
    void OpenNotice(std::string_view text) override { notices.emplace_back(text); }
    void CloseNotice() override { ++closedByHost; }
    void Follow(const FrameGeometry& model) override { followed = model; }
    void Close() override {}
    void HandedOver() override { ++handOvers; }
    void Paused(bool) override {}
    void SpeedChanged(double) override {}
    void Positioned(std::int64_t ticks, bool paused) override { positions.push_back({ticks, paused}); }

    std::vector<std::string> notices;
    std::vector<std::pair<std::int64_t, bool>> positions;
    int closedByHost = 0, handOvers = 0;
    FrameGeometry followed{};
};

session::Recording Golden(const std::string& name)
{
    const std::string text = test::ReadFile(std::string(VZ_GOLDEN_DIR) + "/" + name + ".script");
    session::Recording r;
    std::string error;
    EXPECT_TRUE(session::ParseRecording(text, name, r, error)) << error;
    return r;
}

// A host replaying `r`, its recording and trace kept in memory.
struct Replayed {
    Replayed(const session::Recording& r, std::int64_t keyframeTicks, bool traced = true)
        : host(platform, {.recording = &r,
                          .keyframeTicks = keyframeTicks,
                          .record = &record,
                          .trace = traced ? &trace : nullptr})
    {
        host.Load({}, 15, now);
    }
    // Straight on to `ticks`, the notice boxes closed as they open.
    void RunTo(std::int64_t ticks)
    {
        while (host.Ticks() < ticks && !host.Closed()) {
            if (host.NoticeUp())
                host.NoticeClosed(now);
            else
                host.Tick();
        }
    }
    QuietPlatform platform;
    session::StringSink record, trace;
    Host::TimePoint now{hours(1)};
    Host host;
};

// The first tick where the frame widens and the first where a notice box
// opens, each with the ticks either side: the states a seek lands on that
// differ most from the ones around them.
std::vector<std::int64_t> Moments(const session::Recording& r)
{
    session::Session s;
    s.Replay(r.events);
    s.Load(r.frame, r.twipsPerPixel);
    std::vector<std::int64_t> at;
    bool widened = false, noticed = false;
    while (s.Ticks() < *r.length) {
        const float width = s.frame().Width();
        const long long notices = s.Notices();
        s.Step();
        const bool widens = !widened && s.frame().Width() != width, notice = !noticed && s.Notices() != notices;
        if (widens || notice)
            at.insert(at.end(), {s.Ticks() - 1, s.Ticks(), s.Ticks() + 1});
        widened = widened || widens;
        noticed = noticed || notice;
    }
    return at;
}

// The world's trace line with no notices counted: the host does not say
// how many boxes opened.
std::string WorldLine(const Host& h)
{
    std::string line;
    session::AppendTraceLine(line, h.Ticks(), 0, h.world());
    return line;
}

TEST(Seek, LandsOnTheStraightReplayAtEveryTickAsked)
{
    for (const char* name : {"behind-the-title", "climb-and-kills", "exact-frames", "items-and-combat"}) {
        const session::Recording r = Golden(name);
        ASSERT_TRUE(r.length);
        const std::int64_t end = *r.length;
        const std::vector<std::string> straight = test::Lines(test::ReplayRecording(
            test::ReadFile(std::string(VZ_GOLDEN_DIR) + "/" + name + ".script")));
        ASSERT_EQ(std::int64_t(straight.size()), end + 1) << name;
        std::vector<std::int64_t> moments = Moments(r);
        ASSERT_FALSE(moments.empty()) << name << " widens the frame or opens a box somewhere";
        // Forward, back, to 0, to the end, past it and before 0, and across
        // each moment back and forth.
        std::vector<std::int64_t> asked = {end / 2, end / 3, 0, end, end + 1000, -5, 1, end - 1, 700, 699, 2};
        for (const std::int64_t m : moments)
            asked.insert(asked.end(), {std::min(end, m + 300), m, std::max<std::int64_t>(0, m - 300), m});
        // The straight replay in the host, as it stands at each tick asked.
        struct At {
            std::string world;  // its trace line, but for the notices counted
            std::size_t trace, record;
            bool notice, paused;
            FrameGeometry frame;
            draw::DrawList shown;
        };
        std::map<std::int64_t, At> ref;
        for (const std::int64_t t : asked)
            ref[std::clamp<std::int64_t>(t, 0, end)];
        Replayed straightHost(r, Host::kKeyframeTicks);
        for (auto& [t, at] : ref) {
            straightHost.RunTo(t);
            const Host& h = straightHost.host;
            at = {WorldLine(h), straightHost.trace.text.size(), straightHost.record.text.size(), h.NoticeUp(), h.Paused(),
                  h.frame().Geometry(), h.Shown()};
        }
        const std::string_view straightTrace = straightHost.trace.text, straightRecord = straightHost.record.text;
        // A state every tick, every 300 ticks, or only the first: the same
        // game wherever it starts from. Untraced, a seek on starts from a
        // state kept ahead of it, on an earlier pass or run ahead at once.
        const struct {
            std::int64_t keyframes;
            bool traced, ahead;
        } ways[] = {{1, true, false}, {300, true, false}, {100000, true, false}, {300, false, false}, {300, false, true}};
        for (const auto [keyframes, traced, ahead] : ways) {
            Replayed seeker(r, keyframes, traced);
            if (ahead) {
                seeker.host.Tick();
                while (seeker.host.KeepAhead(1000)) {
                }
            }
            for (const std::int64_t t : asked) {
                const std::int64_t landed = std::clamp<std::int64_t>(t, 0, end);
                seeker.host.Seek(t, seeker.now);
                const std::string what = std::string(name) + ", a state every " + std::to_string(keyframes) +
                                         " ticks" + (traced ? "" : ", untraced") + ", seek to " + std::to_string(t);
                ASSERT_EQ(seeker.host.Ticks(), landed) << what;
                ASSERT_EQ(seeker.platform.positions.back().first, landed) << what;
                const At& want = ref.at(landed);
                EXPECT_EQ(WorldLine(seeker.host), want.world) << what;
                EXPECT_TRUE(seeker.record.text == straightRecord.substr(0, want.record))
                    << what << ": the recording is rewound";
                EXPECT_EQ(seeker.host.NoticeUp(), want.notice) << what;
                EXPECT_EQ(seeker.host.frame().Geometry(), want.frame) << what;
                EXPECT_EQ(seeker.platform.followed, want.frame) << what << ": the window follows";
                EXPECT_TRUE(seeker.host.Shown() == want.shown) << what << ": the picture is the tick's";
                EXPECT_EQ(seeker.host.Paused(), want.paused) << what;
                if (!traced)
                    continue;
                const std::string& text = seeker.trace.text;
                ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), landed + 1) << what << ": the trace is rewound";
                const std::size_t last = text.rfind('\n', text.size() - 2) + 1;  // npos + 1 is 0
                ASSERT_EQ(text.substr(last, text.size() - 1 - last), straight[std::size_t(landed)]) << what;
                EXPECT_TRUE(seeker.trace.text == straightTrace.substr(0, want.trace)) << what;
            }
            // Played on from the last seek, the trace is the straight one.
            seeker.host.PauseReplay(false, seeker.now);
            seeker.RunTo(end);
            EXPECT_EQ(WorldLine(seeker.host), ref.at(end).world) << name << ": played on after the seeks";
            EXPECT_TRUE(seeker.record.text == straightRecord.substr(0, ref.at(end).record)) << name;
            if (traced) {
                EXPECT_EQ(test::Lines(seeker.trace.text), straight) << name << ": played on after the seeks";
            }
        }
    }
}

// "Play on" after a seek back hands the game over there; what it records
// replays to the trace the window wrote.
TEST(Seek, TheGamePlayedOnAfterASeekReplaysToItsOwnTrace)
{
    const session::Recording r = Golden("items-and-combat");
    for (const std::int64_t at : {std::int64_t(0), std::int64_t(1500), *r.length}) {
        Replayed h(r, 512);
        h.RunTo(*r.length - 10);
        h.host.Seek(at, h.now);
        h.host.TakeOver(h.now);
        ASSERT_FALSE(h.host.Replaying());
        EXPECT_EQ(h.host.Ticks(), at);
        EXPECT_EQ(h.platform.handOvers, 1);
        h.host.Command(Input::Kind::MenuStart, h.now);
        for (int k = 0; k < 300 && !h.host.Closed(); ++k) {
            if (h.host.NoticeUp())
                h.host.NoticeClosed(h.now);
            h.now += milliseconds(16);
            h.host.Act(k % 90 < 40 ? Action::Left : Action::Right, k % 7 != 0, std::uint64_t(k) + 1, h.now);
            h.host.Tick();
        }
        h.host.Close();
        EXPECT_EQ(test::ReplayRecording(h.record.text), h.trace.text) << "played on from tick " << at;
    }
}

// The replay's own pause holds the ticks and leaves the world alone; a
// step moves one tick and pauses; Back, Forward, Home and End are the
// arrows' and keys' while a recording replays.
TEST(Seek, TheKeysMoveThroughAReplay)
{
    const session::Recording r = Golden("climb-and-kills");
    Replayed h(r, 256);
    h.RunTo(1000);
    std::uint64_t stamp = 0;
    const auto press = [&](Action a) {
        h.host.Act(a, true, ++stamp, h.now);
        h.host.Act(a, false, stamp, h.now);
    };
    const struct {
        Action action;
        std::int64_t ticks;
        bool paused;
    } steps[] = {
        {Action::Pause, 1000, true},          // Space pauses the replay, not the game
        {Action::Left, 1000 - kSeekStepTicks, true},
        {Action::Right, 1000, true},
        {Action::StepForward, 1001, true},
        {Action::StepBack, 1000, true},
        {Action::Forward, 1000 + kSeekStepTicks, true},
        {Action::ToStart, 0, true},
        {Action::StepBack, 0, true},          // nothing before the load
        {Action::ToEnd, *r.length, true},
        {Action::StepForward, *r.length, true},  // nor after the end
        {Action::Back, *r.length - kSeekStepTicks, true},
        {Action::PlayPause, *r.length - kSeekStepTicks, false},
        {Action::StepForward, *r.length - kSeekStepTicks + 1, true},
    };
    for (const auto& s : steps) {
        press(s.action);
        EXPECT_EQ(h.host.Ticks(), s.ticks) << int(s.action);
        EXPECT_EQ(h.host.ReplayPaused(), s.paused) << int(s.action);
        EXPECT_TRUE(h.host.Replaying());
    }
    // Paused, the ticks wait however long the front end sleeps.
    h.host.PauseReplay(true, h.now);
    const std::int64_t held = h.host.Ticks();
    const World before = h.host.world();
    EXPECT_FALSE(h.host.NextWakeFrom(h.now));
    h.now += seconds(3);
    h.host.Wake(h.now);
    EXPECT_FALSE(h.host.Tick());
    EXPECT_EQ(h.host.Ticks(), held);
    EXPECT_EQ(h.host.world().state.SpeedY, before.state.SpeedY);
    // Going on, it keeps the beat from now.
    h.host.PauseReplay(false, h.now);
    for (int k = 0; k < 50; ++k) {
        h.now += milliseconds(10);
        h.host.Wake(h.now);
    }
    EXPECT_NEAR(double(h.host.Ticks() - held), 32, 2);
}

// Opened at a moment, a recording shows that tick, paused.
TEST(Seek, ARecordingOpensPausedAtTheTickAsked)
{
    const session::Recording r = Golden("exact-frames");
    const std::vector<std::string> straight =
        test::Lines(test::ReplayRecording(test::ReadFile(std::string(VZ_GOLDEN_DIR) + "/exact-frames.script")));
    for (const std::int64_t at : {std::int64_t(0), std::int64_t(777), *r.length}) {
        QuietPlatform platform;
        session::StringSink trace;
        Host host(platform, {.recording = &r, .at = at, .trace = &trace});
        const Host::TimePoint now{hours(1)};
        host.Load({}, 15, now);
        EXPECT_EQ(host.Ticks(), at);
        EXPECT_TRUE(host.ReplayPaused());
        EXPECT_EQ(test::Lines(trace.text).back(), straight[std::size_t(at)]);
        EXPECT_FALSE(host.NextWakeFrom(now + seconds(10))) << "it waits for the player";
    }
}

// A quarter speed runs a tick every four periods.
TEST(Seek, ARecordingReplaysSlowerThanTheGame)
{
    const session::Recording r = Golden("climb-and-kills");
    Replayed h(r, 4096);
    h.host.SetSpeed(0.25, h.now);
    EXPECT_EQ(h.host.Speed(), 0.25);
    const std::int64_t from = h.host.Ticks();
    for (int k = 0; k < 100; ++k) {
        h.now += milliseconds(10);
        h.host.Wake(h.now);
    }
    EXPECT_NEAR(double(h.host.Ticks() - from), 16, 2) << "a second at a quarter of 64 ticks";
    h.host.Act(Action::Slower, true, 1, h.now);
    EXPECT_EQ(h.host.Speed(), 0.25) << "nothing slower";
    h.host.Act(Action::Faster, true, 2, h.now);
    EXPECT_EQ(h.host.Speed(), 0.5);
}

}  // namespace
}  // namespace vz::host
