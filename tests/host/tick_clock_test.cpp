// SPDX-License-Identifier: MIT
#include "host/tick_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace vz::host {
namespace {

using namespace std::chrono;
using Clock = TickClock::Clock;

// A timer of whole milliseconds that fires `latency` after it was due,
// driving the clock the way the window does; returns when each tick ran.
std::vector<Clock::time_point> Simulate(Clock::time_point start, int ticks, nanoseconds latency,
                                        nanoseconds stallAfterTick10 = nanoseconds::zero())
{
    TickClock c;
    c.Start(start);
    std::vector<Clock::time_point> ran;
    Clock::time_point now = start;
    while (static_cast<int>(ran.size()) < ticks) {
        now += milliseconds(c.DelayMs(now)) + latency;
        if (!c.Due(now))
            continue;
        c.Advance(now);
        ran.push_back(now);
        if (ran.size() == 10)
            now += stallAfterTick10;  // the tick itself took that long
    }
    return ran;
}

TEST(TickClock, KeepsToTheGridWithoutDrift)
{
    const Clock::time_point t0{seconds(1000)};
    for (nanoseconds latency : {nanoseconds(0), nanoseconds(microseconds(300)),
                                nanoseconds(microseconds(1000))}) {
        const auto ran = Simulate(t0, 6400, latency);
        for (std::size_t k = 0; k < ran.size(); ++k) {
            const auto due = t0 + TickClock::kPeriod * static_cast<long>(k + 1);
            ASSERT_LE(abs(ran[k] - due), microseconds(1500))
                << "tick " << k << " with latency " << latency.count() << " ns";
        }
        // 6400 ticks take 100 s, not a tick more.
        EXPECT_LE(abs(ran.back() - (t0 + seconds(100))), milliseconds(2));
    }
}

TEST(TickClock, ResynchronisesAfterAStallInsteadOfBursting)
{
    const Clock::time_point t0{seconds(5)};
    const auto ran = Simulate(t0, 20, nanoseconds(0), milliseconds(500));
    // After the stall the ticks come one period apart again, from where the
    // stall ended.
    for (std::size_t k = 10; k < ran.size(); ++k)
        EXPECT_GE(ran[k] - ran[k - 1], TickClock::kPeriod - milliseconds(1)) << "tick " << k;
}

// A hiccup of the machine shorter than the longest lag: the lost ticks are
// made up at no more than two a period, and the game is back on its grid.
TEST(TickClock, MakesUpAHiccupAtTwiceTheRateAtMost)
{
    const Clock::time_point t0{seconds(5)};
    const auto ran = Simulate(t0, 40, nanoseconds(0), milliseconds(100));
    for (std::size_t k = 11; k < ran.size(); ++k)
        EXPECT_GE(ran[k] - ran[k - 1], TickClock::kCatchUpGap - milliseconds(1)) << "tick " << k;
    const auto due = t0 + TickClock::kPeriod * static_cast<long>(ran.size());
    EXPECT_LE(abs(ran.back() - due), microseconds(1500)) << "not back on the grid";
}

// A caller that let ticks fall due on purpose makes them up past the
// longest lag by as long as it slept; beyond that it is a stall again.
TEST(TickClock, MakesUpWhatFellDueWhileTheCallerSlept)
{
    const Clock::time_point t0{seconds(1)};
    const auto slept = milliseconds(250);
    struct Case {
        milliseconds late;  // past the first grid point
        nanoseconds slept;
        bool keepsGrid;
    };
    for (const Case& k : {Case{milliseconds(200), nanoseconds::zero(), true},
                          Case{milliseconds(300), nanoseconds::zero(), false},
                          Case{milliseconds(300), slept, true},
                          Case{milliseconds(480), slept, true},
                          Case{milliseconds(600), slept, false}}) {
        TickClock c;
        c.Start(t0);
        const auto now = t0 + TickClock::kPeriod + k.late;
        c.Advance(now, k.slept);
        EXPECT_EQ(c.Next(), k.keepsGrid ? t0 + 2 * TickClock::kPeriod : now + TickClock::kPeriod)
            << k.late.count() << " ms late, " << k.slept.count() << " ns slept";
    }
}

TEST(TickClock, CatchesUpASmallDelayOnTheSameGrid)
{
    TickClock c;
    const Clock::time_point t0{seconds(1)};
    c.Start(t0);
    // The first tick runs 10 ms late: the grid stays where it was. The
    // second waits the catch-up gap rather than its grid point, 5.625 ms on;
    // the third is on the grid again.
    const auto late = t0 + TickClock::kPeriod + milliseconds(10);
    ASSERT_TRUE(c.Due(late));
    c.Advance(late);
    EXPECT_EQ(c.Next(), t0 + 2 * TickClock::kPeriod);
    EXPECT_EQ(c.DelayMs(late), 8);  // 7.8125 ms
    const auto second = late + TickClock::kCatchUpGap;
    ASSERT_TRUE(c.Due(second));
    c.Advance(second);
    EXPECT_EQ(c.Next(), t0 + 3 * TickClock::kPeriod);
    EXPECT_EQ(c.DelayMs(second), 13);  // 13.4375 ms
}

TEST(TickClock, NeverArmsANegativeDelay)
{
    TickClock c;
    const Clock::time_point t0{seconds(1)};
    c.Start(t0);
    EXPECT_EQ(c.DelayMs(t0 + seconds(3)), 0);
    EXPECT_FALSE(c.Due(t0 + milliseconds(15)));
    EXPECT_TRUE(c.Due(t0 + microseconds(15200)));  // half a millisecond early counts
}

}  // namespace
}  // namespace vz::host
