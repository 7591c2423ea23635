// SPDX-License-Identifier: MIT
// The climb: the player's bounce, the scroll and score, endless platforms,
// drifting platforms and the wrap-around at the window's sides.
#pragma once

#include "core/world.h"

namespace vz {

// Move by the speeds the tick began with, then steer and fall.
void MovePlayer(World& w);

// Bounce off the lowest-numbered platform under the falling player.
void LandOnPlatforms(World& w);

// Leave one side of the window, come back at the other.
void WrapPlayer(World& w);

// Above the scroll line the world moves down instead, and that is the score.
void ScrollView(World& w);

// Platforms below the window come back above it with a new kind and riders.
void RecyclePlatforms(World& w);
void RollPlatform(World& w, int index);

// The size of a recycled platform's drift speed, for a score and a draw u.
std::int16_t DriftMagnitude(double score, double u);

// Drifting platforms slide sideways and wrap.
void DriftPlatforms(World& w);

// The kind table for a score tier: the kind for a roll r in 1..100, and the
// tier's spawn divisor.
struct TierRow {
    int plainTo, springTo;  // r up to plainTo is Plain, up to springTo Spring
    int divisor;
};
TierRow ScoreTier(double score);

}  // namespace vz
