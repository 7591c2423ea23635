// SPDX-License-Identifier: MIT
// The stage follows the score: the background passes from cyan through blue
// and dark blue to white, and the window widens around its centre.
#pragma once

#include "core/scene.h"
#include "core/world.h"

namespace vz {

// The background colour for a score.
Rgb StageColour(double score);

// Sets the background colour, the window's outer width and its left edge.
void SetStage(World& w);

}  // namespace vz
