// SPDX-License-Identifier: MIT
// The player's 25 bullets.
#include "combat/combat.h"
#include "core/flow.h"
#include "core/numeric.h"
#include "core/overlaps.h"
#include "core/rules.h"

namespace vz {
namespace {

constexpr float kBulletStep = 300;
constexpr float kLowerParkMargin = 200;

}  // namespace

// On the odd values of TickPhase: 30 launches every 61 played ticks.
void CheckFire(World& w)
{
    if (w.state.TickPhase % 2 == 1 && w.state.FireHeld == 1)
        FireBullet(w);
}

// The first parked bullet leaves from the top of the face, centred on it.
void FireBullet(World& w)
{
    const Shape& p = w.shpPlayer;
    for (Shape& b : w.shpBullet) {
        if (!IsParked(b))
            continue;
        const float left = ToSingle(double(p.Left) + p.Width / 2.0 - b.Width / 2.0);
        const float top = ToSingle(double(p.Top) - b.Height);
        // Launched with one coordinate on the parking value, the bullet would
        // be neither parked nor in flight: stuck, and lost to the pool until
        // the next game. It stays parked instead; the next launch goes out.
        if (left == kParked || top == kParked)
            return;
        b.Left = left;
        b.Top = top;
        return;
    }
}

// Flight and parking, then hits. Every bullet stands in the hit tests, in
// flight or not, and a hit never stops it: one bullet can kill two enemies
// and still meet the mirror in the same tick.
void MoveBullets(World& w)
{
    GameState& g = w.state;
    for (int i = 0; i < kBullets; ++i) {
        Shape& b = w.shpBullet[i];
        if (InFlight(b)) {
            const double step = IsTrue(g.BulletReflected[i]) ? kBulletStep : -kBulletStep;
            b.Top = ToSingle(double(b.Top) + step);
            if (SumF(b.Top, b.Height) < 0 ||
                b.Top > SumF(w.frame->Height(), kLowerParkMargin)) {
                Park(b);
                g.BulletReflected[i] = kFalse;
            }
        }

        for (int e = 0; e < kEnemies; ++e)
            if (Overlaps(b, w.imgEnemy[e]))
                g.EnemyAlive[e] = kFalse;
        if (Overlaps(b, w.shpMissile)) {
            g.MissileSpeedX = g.MissileSpeedY = 0;
            Park(w.shpMissile);
        }
        if (Overlaps(b, w.shpEnemyBullet)) {
            g.ShotSpeedX = g.ShotSpeedY = 0;
            Park(w.shpEnemyBullet);
        }
        if (w.shpMirror.Visible && Overlaps(b, w.shpMirror))
            g.BulletReflected[i] = kTrue;
    }
}

void CheckReflectedHits(World& w)
{
    GameState& g = w.state;
    for (int i = 0; i < kBullets; ++i) {
        if (Overlaps(w.shpBullet[i], w.shpPlayer) && IsTrue(g.BulletReflected[i]) && !Protected(g))
            KillPlayer(w);
    }
}

}  // namespace vz
