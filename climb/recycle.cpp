// SPDX-License-Identifier: MIT
// Platform recycling: the shaft is endless with only 13 platforms.
#include <algorithm>
#include <array>

#include "climb/climb.h"
#include "core/numeric.h"
#include "core/rules.h"

namespace vz {
namespace {

constexpr double kTierScore = 20000;  // the tier is Score / 20000, rounded
constexpr int kRollSides = 100;       // the kind roll r runs 1..100
constexpr double kItemRarity = 3;     // an item is offered 1 in 3d, an enemy 1 in d
constexpr std::int16_t kEnemyRiseLimit = -200;  // no enemy comes alive rising this fast
// The drift scale s = Score x 10 / 40000, formed in that order.
constexpr double kDriftScoreFactor = 10, kDriftScoreDivisor = 40000;

// The kind table by score tier; tiers above the last use the last row.
constexpr int kTopTier = 5;
constexpr std::array<TierRow, kTopTier + 1> kTiers{{
    {89, 100, 8},
    {79, 89, 6},
    {64, 74, 5},
    {39, 44, 4},
    {9, 14, 3},
    {2, 5, 2},
}};

constexpr std::array<Rgb, 4> kKindColour{kGreen, kRed, kBlue, kWhite};

// One chance in d x rarity, with a fresh draw: floor(u x d x rarity) = 0,
// the product formed left to right.
bool OneIn(World& w, double d, double rarity = 1)
{
    return WholePart(w.rng.Next() * d * rarity) == 0;
}

}  // namespace

// (Score x 10) / 40000 as written: a premultiplied 1/4000 is off by an ulp
// for many scores, enough to move floor(u x s) across a whole number.
std::int16_t DriftMagnitude(double score, double u)
{
    const double s = score * kDriftScoreFactor / kDriftScoreDivisor;
    return ToInt16(WholePart(u * s) + s);
}

TierRow ScoreTier(double score)
{
    const int tier = std::clamp<int>(ToInt16(score / kTierScore), 0, kTopTier);
    return kTiers[tier];
}

// Every platform that has passed the window's outer height comes back above
// the top with a new drift speed, kind and riders.
void RecyclePlatforms(World& w)
{
    GameState& g = w.state;
    for (int i = 0; i < kPlatforms; ++i) {
        if (!ReturnAboveTop(w, w.shpPlatform[i]))
            continue;

        // Faster drift the higher the score; every platform gets a speed,
        // whatever kind it then takes.
        const std::int16_t magnitude = DriftMagnitude(g.Score, w.rng.Next());
        g.PlatformDrift[i] = w.rng.Next() < 0.5 ? ToInt16(-double(magnitude)) : magnitude;

        RollPlatform(w, i);
    }
}

// The kind from the score tier, and whatever rides this platform. Every
// decision draws its own number, in this order, whether or not it counts.
void RollPlatform(World& w, int index)
{
    GameState& g = w.state;
    const TierRow row = ScoreTier(g.Score);
    const int r = ToInt16(WholePart(w.rng.Next() * kRollSides)) + 1;
    const double d = row.divisor;
    std::int16_t kind = r <= row.plainTo ? kPlain : r <= row.springTo ? kSpring : kDrifting;
    if (g.FragileStretch == 1)
        kind = kFragile;

    for (int slot = 0; slot < kEnemies; ++slot)
        if (kEnemyPlatform[slot] == index)
            g.EnemyAlive[slot] = ToFlag16(OneIn(w, d) && g.SpeedY > kEnemyRiseLimit);
    if (index == kRingPlatform)
        g.RingOffered = ToFlag16(OneIn(w, d, kItemRarity));
    if (index == kBalloonPlatform)
        g.BalloonOffered = ToFlag16(OneIn(w, d, kItemRarity));
    if (index == kWidenerPlatform)
        g.WidenerOffered = OneIn(w, d, kItemRarity);
    if (index == kMirrorPlatform)
        w.shpMirror.Visible = OneIn(w, d);

    g.PlatformKind[index] = kind;
    w.shpPlatform[index].FillColor = kKindColour[kind];
    w.shpPlatform[index].Visible = true;
}

}  // namespace vz
