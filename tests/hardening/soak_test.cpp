// SPDX-License-Identifier: MIT
// The soak: random but legal input over many seeds and frames, every
// invariant checked after every tick. VZ_SOAK_TICKS sets the total budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "soak.h"

namespace vz::hardening {
namespace {

// Reads the tick budget from VZ_SOAK_TICKS. atoll yields 0 for text that is not a number, so an
// unset, non-numeric, zero or negative value falls back to ten million.
std::int64_t Budget()
{
    const char* env = std::getenv("VZ_SOAK_TICKS");
    const long long v = env ? std::atoll(env) : 0;
    return v > 0 ? v : 10'000'000;
}

TEST(Soak, EveryInvariantHoldsAcrossSeeds)
{
    constexpr std::int64_t kTicksPerSeed = 200'000;
    const std::int64_t budget = Budget();
    // The seed count comes from the budget. The default of 10,000,000 gives 50 seeds of 200,000
    // ticks each. Any budget under 200,000 still runs one full seed, so the ticks run can exceed
    // the budget.
    const int seeds = int(std::max<std::int64_t>(1, budget / kTicksPerSeed));

    std::vector<SoakReport> reports(seeds);
    std::atomic<int> next{0};
    std::vector<std::thread> pool;
    // Starts one worker per hardware thread, or one worker if hardware_concurrency reports 0. Each
    // worker claims seed indices from the shared atomic counter, so every index runs once and
    // writes only its own slot in reports.
    for (unsigned j = 0; j < std::max(1u, std::thread::hardware_concurrency()); ++j)
        pool.emplace_back([&] {
            for (int k; (k = next++) < seeds;)
                reports[k] = SoakRun(1000 + k, kTicksPerSeed);
        });
    for (auto& t : pool)
        t.join();

    SoakReport all;
    for (int k = 0; k < seeds; ++k) {
        const SoakReport& r = reports[k];
        // A failing seed is reported with the seed and the tick count needed to rebuild its script
        // with vz-soak and replay it.
        EXPECT_EQ(r.failure, "") << "seed " << 1000 + k << " after " << r.failTick
                                 << " ticks; replay: vodevevizer-replay " << ReplayArgs(1000 + k)
                                 << " with the script of vz-soak --seed " << 1000 + k
                                 << " --ticks " << r.failTick << " --write-script F";
        // Counts are summed over all seeds, while the flags are OR-ed, so a state counts as
        // reached if any one seed reached it.
        all.ticks += r.ticks;
        all.maxScore = std::max(all.maxScore, r.maxScore);
        all.notices += r.notices;
        all.games += r.games;
        all.kills += r.kills;
        all.speedYAtTop |= r.speedYAtTop;
        all.speedXAtTop |= r.speedXAtTop;
        all.speedXAtBottom |= r.speedXAtBottom;
        all.wideWindow |= r.wideWindow;
        all.laidOutBulletSeen |= r.laidOutBulletSeen;
    }

    // A soak that never reaches these states would check them vacuously.
    EXPECT_GE(all.ticks, budget * 9 / 10);
    EXPECT_GT(all.maxScore, 90000) << "never reached the top score tier";
    EXPECT_GT(all.notices, 0) << "never picked up the ring";
    // There must be more games than seeds, so the seeds must average more than one game each.
    EXPECT_GT(all.games, seeds) << "too few games";
    EXPECT_GT(all.kills, 0) << "never killed";
    EXPECT_TRUE(all.speedYAtTop) << "SpeedY never reached its limit";
    EXPECT_TRUE(all.speedXAtTop && all.speedXAtBottom) << "SpeedX never reached both limits";
    EXPECT_TRUE(all.wideWindow) << "the window never grew by half";
    EXPECT_TRUE(all.laidOutBulletSeen) << "never played on the laid-out world";
}

}  // namespace
}  // namespace vz::hardening
