// SPDX-License-Identifier: MIT
// Platform recycling: the shaft is endless with only 13 platforms.
#include <algorithm>
#include <array>

#include "climb/climb.h"
#include "core/numeric.h"

namespace vz {
namespace {

constexpr float kReturnGap = 450;  // twips above the top of the window
constexpr std::int16_t kEnemyRiseLimit = -200;

constexpr std::array<TierRow, 6> kTiers{{
    {89, 100, 8},
    {79, 89, 6},
    {64, 74, 5},
    {39, 44, 4},
    {9, 14, 3},
    {2, 5, 2},
}};

constexpr std::array<Rgb, 4> kKindColour{kGreen, kRed, kBlue, kWhite};

// Which enemy slot rides a platform, or -1.
int EnemyOn(int index)
{
    switch (index) {
    case 5: return 0;
    case 3: return 1;
    case 1: return 2;
    default: return -1;
    }
}

}  // namespace

// (Score x 10) / 40000 as written: a premultiplied 1/4000 is off by an ulp
// for many scores, enough to move floor(u x s) across a whole number.
std::int16_t DriftMagnitude(double score, double u)
{
    const double s = score * 10 / 40000;
    return ToInt16(WholePart(u * s) + s);
}

TierRow ScoreTier(double score)
{
    const int tier = std::clamp<int>(ToInt16(score / 20000), 0, int(kTiers.size()) - 1);
    return kTiers[tier];
}

// A platform that has passed the window's outer height comes back above the
// top, keeping how far it had passed it.
void RecyclePlatforms(World& w)
{
    GameState& g = w.state;
    for (int i = 0; i < kPlatforms; ++i) {
        Shape& q = w.shpPlatform[i];
        const float height = w.frame->Height();
        if (!(q.Top > height))
            continue;
        q.Top = ToSingle(double(ToSingle(double(q.Top) - height)) - kReturnGap);
        q.Left = ToSingle(WholePart(w.rng.Next() * (double(w.frame->Width()) - q.Width)));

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
    const int r = int(WholePart(w.rng.Next() * 100)) + 1;
    const double d = row.divisor;
    std::int16_t kind = r <= row.plainTo ? kPlain : r <= row.springTo ? kSpring : kDrifting;
    if (g.FragileStretch == 1)
        kind = kFragile;

    if (const int slot = EnemyOn(index); slot >= 0) {
        const bool roll = WholePart(w.rng.Next() * d) == 0;
        g.EnemyAlive[slot] = ToFlag16(roll && g.SpeedY > kEnemyRiseLimit);
    }
    if (index == 0)
        g.RingOffered = ToFlag16(WholePart(w.rng.Next() * d * 3) == 0);
    if (index == 9)
        g.BalloonOffered = ToFlag16(WholePart(w.rng.Next() * d * 3) == 0);
    if (index == 7)
        g.WidenerOffered = WholePart(w.rng.Next() * d * 3) == 0;
    if (index == 5)
        w.shpMirror.Visible = WholePart(w.rng.Next() * d) == 0;

    g.PlatformKind[index] = kind;
    w.shpPlatform[index].FillColor = kKindColour[kind];
    w.shpPlatform[index].Visible = true;
}

}  // namespace vz
