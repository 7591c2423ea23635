// SPDX-License-Identifier: MIT
#include "core/tick.h"

#include "climb/climb.h"
#include "combat/combat.h"
#include "core/flow.h"
#include "core/numeric.h"
#include "powerups/powerups.h"
#include "core/stage.h"

namespace vz {
namespace {

constexpr std::int16_t kLastTickPhase = 60;  // TickPhase runs 0..60: 61 played ticks a cycle

}  // namespace

// The face picture shows where the hit-box was when the tick began; it keeps
// its own size (the balloon enlarges it).
void FollowHitBox(World& w)
{
    w.imgPlayer.Left = w.shpPlayer.Left;
    w.imgPlayer.Top = w.shpPlayer.Top;
}

// The hit-box shape stands in for the face only while the ring's look is on
// and no balloon acts.
void ShowPlayerLook(World& w)
{
    const bool shapeShown =
        w.state.BalloonTicks == 0 && w.shpPlayer.InvincibleLook == kHatchedLook;
    w.imgPlayer.Visible = !shapeShown;
    w.shpPlayer.Visible = shapeShown;
}

void AdvanceTickPhase(World& w)
{
    GameState& g = w.state;
    g.TickPhase = g.TickPhase >= kLastTickPhase ? 0 : ToInt16(g.TickPhase + 1);
}

// The order of these calls is the order of the rules: every phase sees the
// world as the phases before it left it.
void RunTick(World& w)
{
    FollowHitBox(w);
    SetStage(w);
    ShowPlayerLook(w);
    ShowEnemies(w);
    if (w.state.GameMode != kPlaying)
        return;
    if (IsTrue(w.state.PlayerDead)) {
        DeathFall(w);
        return;
    }

    MovePlayer(w);
    LandOnPlatforms(w);
    CheckEnemyContact(w);
    PlaceEnemies(w);
    PlaceItems(w);
    CheckItemPickups(w);
    ShowItems(w);
    TickInvincibility(w);
    TickBalloon(w);
    TickWidener(w);
    CheckFire(w);
    SweepMirror(w);
    MoveBullets(w);
    CheckEnemyFireHits(w);
    CheckReflectedHits(w);
    AimEnemyFire(w);
    MoveEnemyFire(w);
    ShowEnemyFire(w);
    RecallEnemyFire(w);
    WrapPlayer(w);
    ScrollView(w);
    RecyclePlatforms(w);
    ReturnMirror(w);
    DriftPlatforms(w);
    CheckFallenOut(w);
    AdvanceTickPhase(w);
}

}  // namespace vz
