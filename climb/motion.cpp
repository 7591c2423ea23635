// SPDX-License-Identifier: MIT
// The player's motion and its landing on platforms.
#include "climb/climb.h"
#include "core/numeric.h"
#include "core/rules.h"

namespace vz {
namespace {

constexpr std::int16_t kSteerStep = 10;
constexpr double kSideDamping = 0.7;
constexpr std::int16_t kGravity = 7;
constexpr std::int16_t kBounce = -200;
constexpr std::int16_t kSpringBounce = -500;

}  // namespace

void MovePlayer(World& w)
{
    GameState& g = w.state;
    Shape& p = w.shpPlayer;
    p.Top = ToSingle(double(p.Top) + g.SpeedY);
    p.Left = ToSingle(double(p.Left) + g.SpeedX);

    // Steering takes effect on the next tick's move; Right wins over Left.
    if (g.RightHeld == 1)
        g.SpeedX = ToInt16(double(g.SpeedX) + kSteerStep);
    else if (g.LeftHeld == 1)
        g.SpeedX = ToInt16(double(g.SpeedX) - kSteerStep);
    else
        g.SpeedX = ToInt16(g.SpeedX * kSideDamping);

    g.SpeedY = ToInt16(double(g.SpeedY) + kGravity);
}

// Only the bottom edge and the horizontal centre count, and only while
// falling; a bounce makes SpeedY negative, so at most one platform acts.
// Broken platforms still qualify but do nothing, so a later one can catch.
void LandOnPlatforms(World& w)
{
    GameState& g = w.state;
    const Shape& p = w.shpPlayer;
    for (int i = 0; i < kPlatforms; ++i) {
        Shape& q = w.shpPlatform[i];
        const float bottom = SumF(p.Top, p.Height);
        const float centre = SumF(p.Left, p.Width / 2.0);
        const bool lands = bottom > q.Top && SumF(q.Top, q.Height) > bottom &&
                           centre > q.Left && SumF(q.Left, q.Width) > centre &&
                           FloorLine(w) > bottom &&
                           g.SpeedY > 0;
        if (!lands)
            continue;
        switch (g.PlatformKind[i]) {
        case kPlain:
        case kDrifting: g.SpeedY = kBounce; break;
        case kSpring: g.SpeedY = kSpringBounce; break;
        case kFragile:
            g.SpeedY = kBounce;
            g.PlatformKind[i] = kBroken;
            q.Visible = false;
            break;
        default: break;  // broken: falls through
        }
    }
}

}  // namespace vz
