// SPDX-License-Identifier: MIT
// Sideways wrap-around of the player and of drifting platforms. Both measure
// the window by its outer width, which grows with the score.
#include "climb/climb.h"
#include "core/numeric.h"
#include "core/rules.h"

namespace vz {

// Moved by exactly the window's width either way.
void WrapPlayer(World& w)
{
    Shape& p = w.shpPlayer;
    const float width = w.frame->Width();
    const float left = p.Left;
    if (SumF(left, p.Width) < 0)
        p.Left = ToSingle(double(left) + width);
    else if (left > width)
        p.Left = ToSingle(double(left) - width);
}

// Drifting platforms wrap as the mirror does, not as the player.
void DriftPlatforms(World& w)
{
    const GameState& g = w.state;
    for (int i = 0; i < kPlatforms; ++i) {
        if (g.PlatformKind[i] != kDrifting)
            continue;
        Shape& q = w.shpPlatform[i];
        q.Left = ToSingle(double(q.Left) + g.PlatformDrift[i]);
        WrapAcross(q, w.frame->Width());
    }
}

}  // namespace vz
