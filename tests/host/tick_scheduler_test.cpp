// SPDX-License-Identifier: MIT
// When ticks run: on the beat while something moves, in batches a quarter
// of a second apart while nothing does, and an input first runs the ticks
// due before it.
#include "host/tick_scheduler.h"

#include <gtest/gtest.h>

#include <vector>

namespace vz::host {
namespace {

using namespace std::chrono;
using TimePoint = TickScheduler::TimePoint;
constexpr auto kPeriod = TickClock::kPeriod;

// A front end on a simulated clock: it counts ticks, says when the world is
// still, and shows every tick the scheduler lets it.
struct FrontEnd {
    TimePoint now{seconds(100)};
    bool worldResting = false;
    bool restsAhead = false;
    int ticks = 0, shown = 0;
    std::vector<TimePoint> ranAt;
    TickScheduler scheduler{[this] { return Tick(); }, [this] { return worldResting; }};

    bool Tick()
    {
        scheduler.TickBegins();
        ++ticks;
        ranAt.push_back(now);
        scheduler.TickEnded();
        if (!scheduler.InBatch(now)) {
            ++shown;
            scheduler.Shown(false, [this] { return restsAhead; });
        }
        return true;
    }
    // Sleeps as long as the scheduler asks, then wakes.
    void Wake()
    {
        now += milliseconds(scheduler.WakeInMs(now));
        scheduler.Wake(now);
    }
};

TEST(TickScheduler, AMovingWorldTicksOnTheBeat)
{
    FrontEnd f;
    f.scheduler.Start(f.now);
    const TimePoint t0 = f.now;
    for (int i = 0; i < 64; ++i)
        f.Wake();
    EXPECT_EQ(f.ticks, 64);
    EXPECT_EQ(f.shown, 64) << "every tick of a moving world is shown";
    EXPECT_LE(f.now - t0, seconds(1) + milliseconds(1));
    f.scheduler.Wake(f.now);  // woken again at once: nothing is due
    EXPECT_EQ(f.ticks, 64);
}

TEST(TickScheduler, AStillWorldRunsItsTicksInBatches)
{
    const struct {
        const char* what;
        milliseconds late;  // how late the front end wakes
        int ticks;          // ticks the batch runs
    } cases[] = {
        {"on time", milliseconds(0), 16},
        {"a little late", milliseconds(62), 20},
        {"as late as the longest lag made up", milliseconds(250), 32},
    };
    for (const auto& c : cases) {
        FrontEnd f;
        f.worldResting = true;
        f.scheduler.Start(f.now);
        const int sleep = f.scheduler.WakeInMs(f.now);
        EXPECT_EQ(sleep, 250) << c.what;
        f.now += milliseconds(sleep) + c.late;
        f.scheduler.Wake(f.now);
        EXPECT_EQ(f.ticks, c.ticks) << c.what;
        EXPECT_EQ(f.shown, 1) << c.what << ": only the batch's last tick is shown";
    }
}

TEST(TickScheduler, AnInputRunsTheTicksDueBeforeItAndTheNextComesOnTheBeat)
{
    FrontEnd f;
    f.worldResting = true;
    f.scheduler.Start(f.now);
    const TimePoint t0 = f.now;
    f.now += milliseconds(100);  // an input comes 100 ms in: six ticks were due
    f.scheduler.RunDue(f.now);
    EXPECT_EQ(f.ticks, 6);
    f.scheduler.InputTaken();
    f.worldResting = false;  // say, the input started a game
    EXPECT_LE(f.scheduler.WakeInMs(f.now), 16);
    f.Wake();
    EXPECT_EQ(f.ticks, 7);
    EXPECT_LE(abs(f.ranAt.back() - (t0 + 7 * kPeriod)), milliseconds(1)) << "the next tick on the grid";
}

TEST(TickScheduler, TicksKnownToChangeNothingRestLikeAStillWorld)
{
    FrontEnd f;
    f.scheduler.Start(f.now);
    f.Wake();
    EXPECT_EQ(f.ticks, 1);
    EXPECT_FALSE(f.scheduler.Resting());
    f.restsAhead = true;  // the ball fell out of sight
    f.Wake();
    EXPECT_TRUE(f.scheduler.Resting());
    EXPECT_EQ(f.scheduler.WakeInMs(f.now), 250);
    f.scheduler.InputTaken();  // an input: what was seen ahead no longer holds
    EXPECT_FALSE(f.scheduler.Resting());
    f.scheduler.Shown(false, [] { return false; });
    EXPECT_FALSE(f.scheduler.Resting());
}

TEST(TickScheduler, ABatchStopsWhenTheGameCloses)
{
    int ticks = 0;
    TickScheduler s([&] { return ++ticks < 3; }, [] { return true; });
    const TimePoint t0{seconds(5)};
    s.Start(t0);
    s.Wake(t0 + milliseconds(250));
    EXPECT_EQ(ticks, 3);
}

}  // namespace
}  // namespace vz::host
