// SPDX-License-Identifier: MIT
// Enemies, their shot and missile, the player's bullets and the mirror.
#pragma once

#include "core/world.h"

namespace vz {

// Enemies: shown while alive, stomped from above, riding their platforms.
void ShowEnemies(World& w);
void CheckEnemyContact(World& w);
void PlaceEnemies(World& w);

// The player's fire: one bullet every second played tick while Up is held.
void CheckFire(World& w);
void FireBullet(World& w);
void MoveBullets(World& w);
void CheckReflectedHits(World& w);

// Enemy 2's straight shot and enemy 0's homing missile.
void CheckEnemyFireHits(World& w);
void AimEnemyFire(World& w);
void MoveEnemyFire(World& w);
void ShowEnemyFire(World& w);
void RecallEnemyFire(World& w);

// The mirror sweeps right, wraps, and returns above the top once it has
// scrolled out of the bottom.
void SweepMirror(World& w);
void ReturnMirror(World& w);

}  // namespace vz
