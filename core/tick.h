// SPDX-License-Identifier: MIT
// One step of time.
#pragma once

#include "core/world.h"

namespace vz {

// Runs one tick: the preamble always, then the death fall or the play branch
// while a game runs.
void RunTick(World& w);

// Preamble steps.
void FollowHitBox(World& w);
void ShowPlayerLook(World& w);

// Last step of the play branch: 0, 1, ..., 60, 0, ...
void AdvanceTickPhase(World& w);

}  // namespace vz
