// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "combat/combat.h"
#include "support/game.h"

namespace vz::test {
namespace {

// A bullet counts as parked only when both coordinates are kParked; half-parked means in flight.
bool Parked(const Shape& b) { return b.Left == kParked && b.Top == kParked; }

int InFlight(const World& w)
{
    int n = 0;
    for (const Shape& b : w.shpBullet)
        n += !Parked(b);
    return n;
}

struct Bullets : Game {
    // Enemies, the missile and the enemy shot are moved to Left 20000, so only the objects a test
    // places can meet a bullet.
    Bullets()
    {
        Started();
        ClearPlatforms();
        // Enemies and projectiles far from the bullets' path.
        for (Image& e : w.imgEnemy)
            e.Left = 20000;
        w.shpMissile.Left = 20000;
        w.shpEnemyBullet.Left = 20000;
    }
    // Fly places bullet i, sets its turned-back flag, and returns the shape so a test can watch it
    // move.
    Shape& Fly(int i, float left, float top, bool reflected = false)
    {
        w.shpBullet[i].Left = left;
        w.shpBullet[i].Top = top;
        g().BulletReflected[i] = reflected ? kTrue : kFalse;
        return w.shpBullet[i];
    }
};

TEST(CheckFire, ThirtyLaunchesInSixtyOnePlayedTicks)
{
    Bullets t;
    World& w = t.w;
    w.state.FireHeld = 1;
    int launches = 0;
    // TickPhase runs from 0 to 60 with fire held. 30 launches fits one launch on each odd phase;
    // launching on even phases would give 31.
    for (int tick = 0; tick < 61; ++tick) {
        w.state.TickPhase = std::int16_t(tick);
        const int before = InFlight(w);
        CheckFire(w);
        launches += InFlight(w) - before;
        for (Shape& b : w.shpBullet)  // keep the pool from running dry
            b.Left = b.Top = kParked;
    }
    EXPECT_EQ(launches, 30);
    // With fire released, even an odd phase launches nothing.
    w.state.FireHeld = 0;
    w.state.TickPhase = 1;
    CheckFire(w);
    EXPECT_EQ(InFlight(w), 0);
}

TEST(FireBullet, FirstParkedBulletLeavesFromTheTopOfTheFace)
{
    Bullets t;
    World& w = t.w;
    w.shpPlayer.Left = 1000;
    w.shpPlayer.Top = 5000;
    t.Fly(0, 100, 100);
    FireBullet(w);
    const Shape& b = w.shpBullet[1];
    // Bullet 0 is in flight, so bullet 1 is the first parked one. Top = 5000 - 495 puts its bottom
    // edge on the player's top, 495 being the bullet height the parking test also relies on.
    EXPECT_EQ(b.Left, 1000 + 247.5f - 67.5f);
    EXPECT_EQ(b.Top, 5000 - 495);
    EXPECT_TRUE(Parked(w.shpBullet[2]));  // one bullet a call
    MoveBullets(w);
    EXPECT_EQ(b.Top, 5000 - 795);  // its first step is in the same tick
}

TEST(FireBullet, NothingWhenThePoolIsEmptyOrHalfParked)
{
    Bullets t;
    World& w = t.w;
    for (int i = 0; i < kBullets; ++i)
        t.Fly(i, 100, float(100 + i));
    t.Fly(6, 3120, kParked);  // one coordinate parked is not parked
    // The whole world is copied so every bullet's Top can be compared after the call.
    const World before = w;
    FireBullet(w);
    for (int i = 0; i < kBullets; ++i)
        EXPECT_EQ(w.shpBullet[i].Top, before.shpBullet[i].Top);
}

TEST(MoveBullets, ParksOnLeavingTheWindowAtBothBounds)
{
    // Bullets move 300 a tick, upward unless turned back. -195 steps to -495, whose bottom edge is
    // exactly 0 and still flies, while -196 goes past. Going down, 12160 reaches 12460, the outer
    // height 12260 plus 200, and 12160.5 passes it.
    const struct {
        float top;
        bool reflected;
        bool parked;
    } cases[] = {
        {-195, false, false},  // bottom edge at exactly 0 after the step
        {-196, false, true},
        {12160, true, false},  // Top = Height + 200 still flies
        {12160.5f, true, true},
    };
    for (const auto& c : cases) {
        Bullets t;
        Shape& b = t.Fly(3, 500, c.top, c.reflected);
        MoveBullets(t.w);
        EXPECT_EQ(Parked(b), c.parked) << c.top;
        // Parking also clears the turned-back flag, so the bullet fires upward the next time.
        if (c.parked)
            EXPECT_EQ(t.g().BulletReflected[3], kFalse);
        else
            EXPECT_EQ(b.Top, c.top + (c.reflected ? 300 : -300));
    }
}

TEST(MoveBullets, ABulletParkedInATickCanBeFiredInTheNext)
{
    Bullets t;
    World& w = t.w;
    for (int i = 0; i < kBullets; ++i)
        t.Fly(i, 100, 3000);
    // Every other bullet flies at 3000, so bullet 9, parked by this tick's move, is the only one
    // FireBullet can take.
    t.Fly(9, 100, -400);
    MoveBullets(w);
    EXPECT_TRUE(Parked(w.shpBullet[9]));
    FireBullet(w);
    EXPECT_FALSE(Parked(w.shpBullet[9]));
}

TEST(MoveBullets, ABulletKillsTwoEnemiesAndFliesOn)
{
    Bullets t;
    World& w = t.w;
    for (int i : {0, 2}) {
        w.imgEnemy[i].Left = 1000;
        w.imgEnemy[i].Top = 2000;
        w.state.EnemyAlive[i] = kTrue;
    }
    w.state.EnemyAlive[1] = kTrue;
    // One step takes bullet 4 from 2900 to 2600 across enemies 0 and 2, killing both. Enemy 1 is
    // alive but far to the side, and the bullet keeps flying.
    Shape& b = t.Fly(4, 1500, 2900);
    MoveBullets(w);
    EXPECT_EQ(w.state.EnemyAlive[0], kFalse);
    EXPECT_EQ(w.state.EnemyAlive[1], kTrue);
    EXPECT_EQ(w.state.EnemyAlive[2], kFalse);
    EXPECT_EQ(b.Top, 2600);
}

TEST(MoveBullets, KnocksOutTheMissileAndTheShot)
{
    Bullets t;
    World& w = t.w;
    w.shpMissile.Left = 1000;
    w.shpMissile.Top = 1000;
    w.state.MissileSpeedX = 5;
    w.shpEnemyBullet.Left = 1000;
    w.shpEnemyBullet.Top = 1200;
    w.state.ShotSpeedY = -8;
    // A bullet touching both the missile and the enemy shot parks each and zeroes its speed, yet
    // it stays in flight itself.
    t.Fly(0, 1100, 1400);
    MoveBullets(w);
    EXPECT_TRUE(Parked(w.shpMissile));
    EXPECT_TRUE(Parked(w.shpEnemyBullet));
    EXPECT_EQ(w.state.MissileSpeedX, 0);
    EXPECT_EQ(w.state.ShotSpeedY, 0);
    EXPECT_FALSE(Parked(w.shpBullet[0]));
}

TEST(MoveBullets, OnlyAShownMirrorTurnsBulletsBack)
{
    for (const bool shown : {true, false}) {
        Bullets t;
        World& w = t.w;
        w.shpMirror.Left = 1000;
        w.shpMirror.Top = 1000;
        w.shpMirror.Visible = shown;
        t.Fly(2, 1500, 1300);
        t.Fly(3, 1600, 900, true);  // already turned back: stays so
        MoveBullets(w);
        EXPECT_EQ(w.state.BulletReflected[2], shown ? kTrue : kFalse);
        EXPECT_EQ(w.state.BulletReflected[3], kTrue);
        MoveBullets(w);
        // The first move still carries bullet 2 up to 1000 and turns it back on the shown mirror,
        // so the second brings it down to 1300. Past a hidden mirror it goes on up to 700.
        EXPECT_EQ(w.shpBullet[2].Top, shown ? 1300 : 700);
    }
}

TEST(CheckReflectedHits, ATurnedBackBulletKillsTheUnprotected)
{
    const struct {
        bool reflected;
        std::int16_t ring, balloon;
        bool killed;
    } cases[] = {
        {true, 0, 0, true},
        {false, 0, 0, false},
        {true, 10, 0, false},
        {true, 0, 10, false},
    };
    for (const auto& c : cases) {
        Bullets t;
        World& w = t.w;
        w.shpPlayer.Left = 1000;
        w.shpPlayer.Top = 5000;
        // InvincibleTicks or BalloonTicks above zero shields the player; a bullet that was never
        // turned back does no harm.
        w.state.InvincibleTicks = c.ring;
        w.state.BalloonTicks = c.balloon;
        t.Fly(7, 1100, 4800, c.reflected);
        CheckReflectedHits(w);
        EXPECT_EQ(w.state.PlayerDead, c.killed ? kTrue : kFalse);
        EXPECT_EQ(Parked(w.shpBullet[7]), c.killed);  // the kill parks every bullet
    }
}

}  // namespace
}  // namespace vz::test
