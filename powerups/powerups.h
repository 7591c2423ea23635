// SPDX-License-Identifier: MIT
// The ring, the balloon and the widener, from pickup to the end of their
// 400-tick effects.
#pragma once

#include "core/world.h"

namespace vz {

inline constexpr const char* kNoticeText =
    "You are now temporarily invincible to monsters and their weapons.";

void PlaceItems(World& w);        // each item rides its platform
void CheckItemPickups(World& w);  // a shown item touched starts its effect
void ShowItems(World& w);         // items show while offered
void TickInvincibility(World& w);
void TickBalloon(World& w);
void TickWidener(World& w);

}  // namespace vz
