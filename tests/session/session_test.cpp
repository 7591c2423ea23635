// SPDX-License-Identifier: MIT
// One session runs a game for every front end: what it records replays to
// what it traced, "Exit" ends it at once, and the last line alone is the
// line the whole trace ends with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/flow.h"
#include "session/session.h"
#include "support/files.h"
#include "support/replay.h"
#include "support/trace_diff.h"

namespace vz::session {
namespace {

// A game played by hand through a session, recorded and traced.
struct Played {
    // recording collects what the session records, and trace collects the trace lines it writes.
    StringSink recording, trace;
};

// Drives a session by hand. The sinks are attached before Load. Before each tick, every input
// whose tick equals the current count is taken in order, so inputs must be sorted by tick. When
// Take returns false the session is closed at once, and nothing later is taken or ticked.
void Play(Played& out, std::uint64_t seed, FrameGeometry frame, int pixel,
          const std::vector<std::pair<std::int64_t, Input>>& inputs, std::int64_t ticks)
{
    Session s(seed);
    s.RecordTo(out.recording, "test");
    s.TraceTo(out.trace);
    s.Load(frame, pixel);
    std::size_t next = 0;
    while (s.Ticks() < ticks) {
        for (; next < inputs.size() && inputs[next].first == s.Ticks(); ++next)
            if (!s.Take(inputs[next].second))
                return s.Close();
        s.Tick();
    }
    s.Close();
}

TEST(Session, WhatItRecordsReplaysToWhatItTraced)
{
    // Start, a key held from tick 3 to 40, a reframe and a key press, so the recording must carry
    // each kind for the replay to match.
    const std::vector<std::pair<std::int64_t, Input>> inputs = {
        {0, {Input::Kind::Start}},  {0, {Input::Kind::Start}},       {3, Input::Press(kKeyLeft)},
        {40, Input::Release(kKeyLeft)}, {41, Input::Reframe({4000, 9000, 120})}, {60, Input::Press(kKeyUp)},
    };
    const struct {
        std::uint64_t seed;
        FrameGeometry frame;
        int pixel;
        const char* header;
    } cases[] = {
        {0, {5610, 12260, 9060}, 15, "# replay with: --frame 5610 12260 9060 --pixel 15\n"},
        {77, {5617, 12000, -30}, 0, "# replay with: --seed 77 --frame 5617 12000 -30\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        Played p;
        Play(p, c.seed, c.frame, c.pixel, inputs, 200);
        EXPECT_NE(p.recording.text.find(c.header), std::string::npos) << p.recording.text;
        EXPECT_TRUE(p.recording.text.ends_with("\n# ended after 200 ticks\n"));
        // 200 ticks give 201 trace lines, the load line included.
        EXPECT_EQ(test::Lines(p.trace.text).size(), 201u);
        // Replaying the recording text must give the same trace byte for byte, so the header must
        // carry every setting the run used.
        EXPECT_EQ(test::ReplayRecording(p.recording.text), p.trace.text);
    }
}

TEST(Session, ExitEndsTheGameAtOnce)
{
    Played p;
    Play(p, 0, {5610, 12260, 9060}, 0,
         {{0, {Input::Kind::Start}}, {5, Input::Press(kKeyRight)}, {5, {Input::Kind::MenuExit}},
          {5, Input::Press(kKeyLeft)}, {6, {Input::Kind::Start}}},
         100);
    // Only events up to the exit at tick 5 are recorded; the left press on that tick and the start
    // at tick 6 are dropped.
    EXPECT_TRUE(p.recording.text.ends_with("5 down 39\n5 menu-exit\n# ended after 5 ticks\n"))
        << "nothing after Exit is taken: " << p.recording.text;
    EXPECT_EQ(test::Lines(p.trace.text).size(), 6u) << "the lines after the load and five ticks";
}

// With only the last line, it is the line the whole trace ends with, also
// when "Exit" shares its tick with other events before it.
TEST(Session, TheLastLineAloneIsTheOneTheTraceEndsWith)
{
    const std::string play = "0 start\n0 start\n20 down 39\n";
    const struct {
        const char* what;
        std::string script;
        std::int64_t ticks;
    } cases[] = {
        {"no exit", play, 60},
        {"no ticks", "0 start\n0 menu-exit\n", 0},
        {"exit alone", play + "50 menu-exit\n", 200},
        {"keys before exit", play + "50 down 37\n50 down 32\n50 up 39\n50 menu-exit\n", 200},
        {"start and menu before exit", "0 start\n50 start\n50 menu-start\n50 menu-exit\n", 200},
        {"a frame before exit", play + "50 frame 4000 8000 100\n50 menu-exit\n", 200},
        {"every kind before exit",
         "0 start\n50 start\n50 down 39\n50 menu-start\n50 frame 6000 12000 3000\n50 menu-exit\n", 200},
        {"events after exit", play + "50 menu-exit\n50 down 37\n51 up 39\n", 200},
        {"exit at the last tick", play + "60 down 37\n60 menu-exit\n", 60},
        {"exit first", "0 menu-exit\n0 start\n", 10},
    };
    for (const auto& c : cases) {
        Options options;
        options.ticks = c.ticks;
        // Each case runs once with the full trace and once with the last line only. "no ticks"
        // leaves just the load line, and "exit first" ends before the start is taken.
        const std::vector<std::string> every = test::Lines(test::ReplayTrace(options, c.script));
        options.final = true;
        const std::string last = test::ReplayTrace(options, c.script);
        ASSERT_FALSE(every.empty()) << c.what;
        // The split lines lose the newline that the final output keeps, so one is added back
        // before the compare. An empty difference means the texts match.
        EXPECT_EQ(test::FirstDifference(every.back() + "\n", last), "") << c.what;
    }
}

}  // namespace
}  // namespace vz::session
