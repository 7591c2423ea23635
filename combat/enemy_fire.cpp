// SPDX-License-Identifier: MIT
// Enemy 2's straight shot and enemy 0's homing missile. Each has one
// projectile, idle while both its speeds are 0.
#include <cmath>

#include "combat/combat.h"
#include "core/flow.h"
#include "core/numeric.h"
#include "core/overlaps.h"
#include "core/rules.h"

namespace vz {
namespace {

constexpr double kShotSpeed = 75;
constexpr double kMissileSpeed = 50;

// A projectile starts from, and waits on, its enemy's centre.
void PutOnCentre(Shape& s, const Image& e)
{
    s.Left = ToSingle(double(e.Left) + e.Width / 2.0);
    s.Top = ToSingle(double(e.Top) + e.Height / 2.0);
}

double Distance(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

void Recall(World& w, Shape& s, const Image& e, std::int16_t& speedX, std::int16_t& speedY)
{
    const float floor = FloorLine(w);
    const float width = w.frame->Width();
    if (s.Top > floor || s.Top < 0 || s.Left < 0 || s.Left > width) {
        PutOnCentre(s, e);
        speedX = 0;
        speedY = 0;
    }
}

}  // namespace

// Tested before the projectiles move, against what the last ShowEnemyFire
// showed. One kill even if both hit.
void CheckEnemyFireHits(World& w)
{
    const Shape& p = w.shpPlayer;
    const bool shot = w.shpEnemyBullet.Visible && Overlaps(w.shpEnemyBullet, p);
    const bool missile = w.shpMissile.Visible && Overlaps(w.shpMissile, p);
    if ((shot || missile) && !Protected(w.state))
        KillPlayer(w);
}

// The shot is aimed once, corner to corner, and then flies from the enemy's
// centre, parallel to the aim. The missile is steered every tick by the
// fraction 50/d of its offset, d measured from enemy 0, not the missile.
// A zero distance gives no direction: the shot stays idle and the missile
// keeps its speeds for that tick.
void AimEnemyFire(World& w)
{
    GameState& g = w.state;
    const Shape& p = w.shpPlayer;

    const Image& e2 = w.imgEnemy[2];
    if (g.ShotSpeedX == 0 && g.ShotSpeedY == 0 && e2.Visible) {
        const double dx = double(p.Left) - e2.Left;
        const double dy = double(p.Top) - e2.Top;
        const double d = Distance(dx, dy);
        if (d != 0) {
            const double k = kShotSpeed / d;
            g.ShotSpeedX = ToInt16(dx * k);
            g.ShotSpeedY = ToInt16(dy * k);
            PutOnCentre(w.shpEnemyBullet, e2);
        }
    }

    const Image& e0 = w.imgEnemy[0];
    if (!e0.Visible)
        return;
    Shape& m = w.shpMissile;
    if (g.MissileSpeedX == 0 && g.MissileSpeedY == 0)
        PutOnCentre(m, e0);
    const double d = Distance(double(p.Left) - e0.Left, double(p.Top) - e0.Top);
    if (d != 0) {
        const double k = kMissileSpeed / d;
        g.MissileSpeedX = ToInt16((double(p.Left) - m.Left) * k);
        g.MissileSpeedY = ToInt16((double(p.Top) - m.Top) * k);
    }
}

void MoveEnemyFire(World& w)
{
    const GameState& g = w.state;
    Shape& s = w.shpEnemyBullet;
    Shape& m = w.shpMissile;
    s.Left = ToSingle(double(s.Left) + g.ShotSpeedX);
    s.Top = ToSingle(double(s.Top) + g.ShotSpeedY);
    m.Left = ToSingle(double(m.Left) + g.MissileSpeedX);
    m.Top = ToSingle(double(m.Top) + g.MissileSpeedY);
}

void ShowEnemyFire(World& w)
{
    w.shpEnemyBullet.Visible = w.imgEnemy[2].Visible;
    w.shpMissile.Visible = w.imgEnemy[0].Visible;
}

// Out of the window (by the top-left corner alone): back to the enemy's
// centre, idle, whether or not the enemy lives.
void RecallEnemyFire(World& w)
{
    GameState& g = w.state;
    Recall(w, w.shpEnemyBullet, w.imgEnemy[2], g.ShotSpeedX, g.ShotSpeedY);
    Recall(w, w.shpMissile, w.imgEnemy[0], g.MissileSpeedX, g.MissileSpeedY);
}

}  // namespace vz
