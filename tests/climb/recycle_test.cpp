// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "climb/climb.h"
#include "support/game.h"

namespace vz::test {
namespace {

// The cases sit on the halves of Score / 20000. 10000 is 0.5 and rounds to the even 0, 30000 is
// 1.5 and rounds to 2, 50000 is 2.5 and stays at tier 2, and 90000 is 4.5 and stays at tier 4.
// Each one-point step past such a half moves up a tier.
TEST(ScoreTier, BoundariesFollowRoundingHalfToEven)
{
    const struct {
        double score;
        int plainTo, springTo, divisor;
    } cases[] = {
        {0, 89, 100, 8},       {10000, 89, 100, 8},  {10001, 79, 89, 6},
        {29999, 79, 89, 6},    {30000, 64, 74, 5},   {50000, 64, 74, 5},
        {50001, 39, 44, 4},    {70000, 9, 14, 3},    {90000, 9, 14, 3},
        {90001, 2, 5, 2},      {5000000, 2, 5, 2},
    };
    for (const auto& c : cases) {
        const TierRow row = ScoreTier(c.score);
        EXPECT_EQ(row.plainTo, c.plainTo) << c.score;
        EXPECT_EQ(row.springTo, c.springTo) << c.score;
        EXPECT_EQ(row.divisor, c.divisor) << c.score;
    }
}

// A game with one platform just past the window's outer height.
struct Recycled : Game {
    // Every platform's Top is set to 0, so only the platform a test moves lies past the outer
    // height and gets recycled. The seed fixes the random draws.
    explicit Recycled(std::uint64_t seed = 0) : Game(seed)
    {
        Started();
        for (Shape& q : w.shpPlatform)
            q.Top = 0;
    }
    // Recycle moves one platform and runs a full recycling pass at once, so the rng comparisons
    // count only that platform's draws.
    void Recycle(int index, float top)
    {
        w.shpPlatform[index].Top = top;
        RecyclePlatforms(w);
    }
};

TEST(RecyclePlatforms, OnlyPastTheOuterHeightAndKeepingTheOverrun)
{
    Recycled r;
    const RandomSource before = r.w.rng;
    r.Recycle(2, 12260);  // exactly the outer height: stays
    EXPECT_EQ(r.w.shpPlatform[2].Top, 12260);
    EXPECT_EQ(r.w.rng.State(), before.State());  // and draws nothing

    // 12270 overruns the outer height 12260 by 10, and the new top keeps that: -450 + 10 = -440.
    // Likewise 12260.5 gives -450 + 0.5 = -449.5, so the test is strict and fractions carry over.
    r.Recycle(2, 12270);
    EXPECT_EQ(r.w.shpPlatform[2].Top, -440);
    r.Recycle(4, 12260.5f);
    EXPECT_EQ(r.w.shpPlatform[4].Top, -449.5f);
}

TEST(RecyclePlatforms, DrawsLeftDriftAndKindInOrder)
{
    Recycled r(99);
    World& w = r.w;
    // Score 50000 gives the scale 50000 x 10 / 40000 = 12.5 and tier 2, whose kind bounds are 64
    // and 74.
    w.state.Score = 50000;  // tier 2, drift scale 12.5
    w.shpPlatform[2].Visible = false;
    w.state.PlatformKind[2] = kBroken;
    // The expected draws are taken from a copy of the generator, in this order: left, drift size,
    // drift sign, kind roll.
    RandomSource expect = w.rng;
    r.Recycle(2, 13000);

    // Left is drawn over the window width 5610 less the platform width 1215, so the platform's
    // right end stays within 5610.
    const double left = std::floor(expect.Next() * (5610 - 1215));
    const double s = 12.5;
    // floor(u x 12.5) + 12.5 always ends in .5, so nearbyint, in the default rounding mode, picks
    // the even neighbour.
    const double magnitude = std::nearbyint(std::floor(expect.Next() * s) + s);
    const double drift = expect.Next() < 0.5 ? -magnitude : magnitude;
    // The roll runs from 1 to 100: up to 64 is plain, 65 to 74 is spring, and anything above is
    // drifting.
    const int roll = int(std::floor(expect.Next() * 100)) + 1;
    EXPECT_EQ(w.shpPlatform[2].Left, float(left));
    EXPECT_EQ(w.state.PlatformDrift[2], drift);
    const std::int16_t kind = roll <= 64 ? kPlain : roll <= 74 ? kSpring : kDrifting;
    EXPECT_EQ(w.state.PlatformKind[2], kind);
    // The fill colour is taken from this four-entry table, indexed by the kind.
    const Rgb colours[] = {kGreen, kRed, kBlue, kWhite};
    EXPECT_EQ(w.shpPlatform[2].FillColor, colours[kind]);
    EXPECT_TRUE(w.shpPlatform[2].Visible);  // broken platforms come back
    EXPECT_EQ(w.rng.State(), expect.State());  // platform 2 carries nothing
}

TEST(RecyclePlatforms, LeftIsDrawnFromWhatTheWidenedPlatformLeaves)
{
    Recycled r(5);
    World& w = r.w;
    for (Shape& q : w.shpPlatform)
        q.Width = 1700;
    RandomSource expect = w.rng;
    r.Recycle(8, 12300);
    // Widened to 1700, the platform leaves 5610 - 1700 = 3910 for the left draw, so the range
    // follows the platform's current width.
    EXPECT_EQ(w.shpPlatform[8].Left, float(std::floor(expect.Next() * (5610 - 1700))));
}

TEST(RecyclePlatforms, DriftMagnitudeAtTheBoundaryScores)
{
    const struct {
        double score;
        int magnitude;
    } cases[] = {{0, 0}, {2000, 0}, {6000, 2}};
    for (const auto& c : cases) {
        for (std::uint64_t seed = 0; seed < 20; ++seed) {
            Recycled r(seed);
            r.w.state.Score = c.score;
            r.Recycle(6, 13000);
            EXPECT_EQ(std::abs(r.w.state.PlatformDrift[6]), c.magnitude) << c.score;
        }
    }
}


// The scale is (Score x 10) / 40000 as written. At 4004 that is 1.001 just
// below, where Score x (10 / 40000) lands just above, and a draw near 1/1.001
// then gives 1 or 2.
TEST(RecyclePlatforms, DriftMagnitudeFormsTheScaleAsWritten)
{
    const struct {
        double score, u;
        int magnitude;
    } cases[] = {
        {4004, 0.99900099900099892, 1},
        {4004, 0.999002, 2},
        {6000, 0.0, 2},
        {6000, 0.999, 2},
        {2000, 0.999, 0},
        {100000, 0.5, 37},
    };
    // 4004 with u near 1/1.001 floors to 0, and 1.001 rounds to 1; u = 0.999002 floors to 1, and
    // 2.001 rounds to 2. 100000 gives scale 25, floor(12.5) = 12, and 12 + 25 = 37. 6000 with u =
    // 0.999 gives floor(1.4985) = 1, and 2.5 rounds to the even 2.
    for (const auto& c : cases)
        EXPECT_EQ(DriftMagnitude(c.score, c.u), c.magnitude) << c.score << " " << c.u;
}
// During a fragile stretch the kind roll is overridden even at score 95000, and the fill follows
// the kind to white.
TEST(RollPlatform, FragileStretchMakesEveryPlatformFragile)
{
    for (std::uint64_t seed = 0; seed < 10; ++seed) {
        Recycled r(seed);
        r.w.state.FragileStretch = 1;
        r.w.state.Score = 95000;
        r.Recycle(10, 13000);
        EXPECT_EQ(r.w.state.PlatformKind[10], kFragile);
        EXPECT_EQ(r.w.shpPlatform[10].FillColor, kWhite);
    }
}

// The riders of platforms 5, 3, 1, 0, 9 and 7: how many numbers each
// recycling draws, and what decides.
TEST(RollPlatform, RidersDrawTheirOwnNumbers)
{
    const struct {
        int index;
        int draws;
    } cases[] = {{5, 6}, {3, 5}, {1, 5}, {0, 5}, {9, 5}, {7, 5}, {2, 4}, {12, 4}};
    for (const auto& c : cases) {
        Recycled r(7);
        RandomSource expect = r.w.rng;
        r.Recycle(c.index, 13000);
        for (int i = 0; i < c.draws; ++i)
            expect.Next();
        EXPECT_EQ(r.w.rng.State(), expect.State()) << c.index;
    }
}

// Each item is offered by its own platform alone: the ring by platform 0,
// the balloon by 9, the widener by 7, each 1 in 3d on the draw after the
// kind's; recycling one item's platform leaves the other offers alone.
TEST(RollPlatform, EachItemIsOfferedByItsOwnPlatform)
{
    const struct {
        const char* name;
        int platform;
    } items[] = {{"ring", 0}, {"balloon", 9}, {"widener", 7}};
    // The ring and balloon flags are 16-bit flags compared with kTrue, while the widener flag is a
    // plain bool.
    const auto offers = [](const GameState& g) {
        return std::array<bool, 3>{g.RingOffered == kTrue, g.BalloonOffered == kTrue,
                                   g.WidenerOffered};
    };
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(items[k].name);
        int offered = 0, withdrawn = 0;
        for (std::uint64_t seed = 0; seed < 60; ++seed) {
            for (const bool before : {false, true}) {
                Recycled r(seed);
                GameState& g = r.w.state;
                g.Score = 100000;  // d = 2: 1 in 6
                // Running each seed with all offers off and then all on shows that the roll
                // overwrites its own item's flag either way and leaves the other two as they were.
                g.RingOffered = g.BalloonOffered = ToFlag16(before);
                g.WidenerOffered = before;
                RandomSource expect = r.w.rng;
                for (int i = 0; i < 4; ++i)  // left, drift, its sign, kind
                    expect.Next();
                // The fifth draw decides: floor(u x 2 x 3) is 0 for one u in six.
                const bool roll = std::floor(expect.Next() * 2 * 3) == 0;
                r.Recycle(items[k].platform, 13000);
                const std::array<bool, 3> now = offers(g);
                for (int other = 0; other < 3; ++other)
                    EXPECT_EQ(now[other], other == k ? roll : before)
                        << items[other].name << ", seed " << seed;
                (roll ? offered : withdrawn)++;
            }
        }
        // Both outcomes must occur among the 60 seeds, so granting and withdrawing are each
        // checked.
        EXPECT_GT(offered, 0);
        EXPECT_GT(withdrawn, 0);
    }
}

TEST(RollPlatform, EnemiesNeedTheRollAndAPlayerNotRisingFast)
{
    // Find seeds where the enemy roll on platform 3 succeeds at tier 5 (d 2).
    int tried = 0;
    // Seeds are probed until five win the enemy roll, the fifth draw with floor(u x 2) == 0 at
    // divisor 2. Each winning seed is then replayed at four player speeds.
    for (std::uint64_t seed = 0; seed < 200 && tried < 5; ++seed) {
        Recycled probe(seed);
        probe.w.state.Score = 100000;
        RandomSource expect = probe.w.rng;
        for (int i = 0; i < 4; ++i)
            expect.Next();
        const bool roll = std::floor(expect.Next() * 2) == 0;
        if (!roll)
            continue;
        ++tried;
        for (const std::int16_t speedY : {-199, -200, -500, 0}) {
            Recycled r(seed);
            r.w.state.Score = 100000;
            r.w.state.EnemyAlive[1] = kTrue;
            r.w.state.SpeedY = speedY;
            r.Recycle(3, 13000);
            // Even with the roll won, a SpeedY of -200 or faster upward clears enemy 1's alive
            // flag, while -199 and 0 keep it alive.
            EXPECT_EQ(r.w.state.EnemyAlive[1], speedY > -200 ? kTrue : kFalse) << speedY;
        }
    }
    // Five of the first 200 seeds must win the roll; otherwise the inner checks would never run.
    EXPECT_EQ(tried, 5);
}

TEST(RollPlatform, MirrorRollIgnoresThePlayersSpeed)
{
    int shown = 0, hidden = 0;
    for (std::uint64_t seed = 0; seed < 100; ++seed) {
        Recycled r(seed);
        r.w.state.Score = 100000;  // d = 2
        r.w.state.SpeedY = -500;
        RandomSource expect = r.w.rng;
        for (int i = 0; i < 5; ++i)
            expect.Next();
        // The mirror is decided by platform 5's sixth draw, after the enemy roll. At SpeedY -500
        // it still shows on a won roll, even though enemy 0, on the same platform, is cleared.
        const bool roll = std::floor(expect.Next() * 2) == 0;
        r.Recycle(5, 13000);
        EXPECT_EQ(r.w.shpMirror.Visible, roll);
        EXPECT_EQ(r.w.state.EnemyAlive[0], kFalse);
        (roll ? shown : hidden)++;
    }
    EXPECT_GT(shown, 0);
    EXPECT_GT(hidden, 0);
}

}  // namespace
}  // namespace vz::test
