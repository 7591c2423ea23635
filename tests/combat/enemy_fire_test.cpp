// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "combat/combat.h"
#include "support/game.h"

namespace vz::test {
namespace {

// Enemies 0 and 2 at (1000, 1000), shown only as each test says.
struct Fire : Game {
    Fire()
    {
        // Both enemies start hidden, so a test shows only the one whose fire it wants.
        Started();
        ClearPlatforms();
        for (int i : {0, 2}) {
            w.imgEnemy[i].Left = 1000;
            w.imgEnemy[i].Top = 1000;
            w.imgEnemy[i].Visible = false;
        }
    }
    void PlayerAt(float left, float top)
    {
        w.shpPlayer.Left = left;
        w.shpPlayer.Top = top;
    }
};

TEST(AimEnemyFire, ShotIsAimedCornerToCornerAndStartsFromTheCentre)
{
    const struct {
        float dx, dy;
        int speedX, speedY;
    } cases[] = {
        {3000, 4000, 45, 60},
        {1000, 1000, 53, 53},
        {1200, -300, 73, -18},
        {-500, 0, -75, 0},
        {0, 2000, 0, 75},
    };
    // The shot's speed is 75 along the line from the enemy's top-left corner to the player's.
    // 3000, 4000 is 5000 long, giving 45 and 60; 1000, 1000 gives 53.03, so 53; 1200, -300 gives
    // about 72.8 and -18.2, so 73 and -18. The shot starts at the enemy's centre, 1000 + 592.5.
    for (const auto& c : cases) {
        Fire t;
        World& w = t.w;
        w.imgEnemy[2].Visible = true;
        t.PlayerAt(1000 + c.dx, 1000 + c.dy);
        AimEnemyFire(w);
        EXPECT_EQ(w.state.ShotSpeedX, c.speedX) << c.dx << "," << c.dy;
        EXPECT_EQ(w.state.ShotSpeedY, c.speedY) << c.dx << "," << c.dy;
        EXPECT_EQ(w.shpEnemyBullet.Left, 1592.5f);
        EXPECT_EQ(w.shpEnemyBullet.Top, 1592.5f);
    }
}

TEST(AimEnemyFire, ShotLaunchesOnlyWhenIdleAndItsEnemyShown)
{
    Fire t;
    World& w = t.w;
    t.PlayerAt(4000, 5000);
    // With enemy 2 hidden nothing launches, and the shot stays where the started game left it.
    AimEnemyFire(w);  // enemy 2 hidden
    EXPECT_EQ(w.state.ShotSpeedX, 0);
    EXPECT_EQ(w.shpEnemyBullet.Left, 3960);

    w.imgEnemy[2].Visible = true;
    w.state.ShotSpeedX = 7;  // in flight: never steered
    AimEnemyFire(w);
    EXPECT_EQ(w.state.ShotSpeedX, 7);
    EXPECT_EQ(w.state.ShotSpeedY, 0);
}

TEST(AimEnemyFire, MissileClosesInByTheFractionOfItsOffset)
{
    Fire t;
    World& w = t.w;
    w.imgEnemy[0].Visible = true;
    t.PlayerAt(1000, 4000);  // d = 3000 from enemy 0: 1/60 a tick
    // The speed is the player's corner minus the missile's, scaled by 50 / d, which fits 1/60 at d
    // = 3000 here and k = 6400 at d = 1/128 below. From the centre 1592.5, -592.5 and 2407.5 over
    // 60 give -9.875 and 40.125, so -10 and 40. Each move shrinks the offset, until -562.5 / 60 =
    // -9.375 rounds to -9.
    const int expected[][2] = {{-10, 40}, {-10, 39}, {-10, 39}, {-9, 38}};
    for (int i = 0; i < 4; ++i) {
        AimEnemyFire(w);
        if (i == 0) {
            EXPECT_EQ(w.shpMissile.Left, 1592.5f);
            EXPECT_EQ(w.shpMissile.Top, 1592.5f);
        }
        EXPECT_EQ(w.state.MissileSpeedX, expected[i][0]) << i;
        EXPECT_EQ(w.state.MissileSpeedY, expected[i][1]) << i;
        MoveEnemyFire(w);
    }
}

TEST(AimEnemyFire, MissileKeepsItsSpeedsWhileEnemyZeroIsHidden)
{
    Fire t;
    World& w = t.w;
    w.state.MissileSpeedX = 12;
    w.state.MissileSpeedY = -3;
    t.PlayerAt(3000, 3000);
    // While enemy 0 is hidden the missile is not re-aimed, so its speeds carry over.
    AimEnemyFire(w);
    EXPECT_EQ(w.state.MissileSpeedX, 12);
    EXPECT_EQ(w.state.MissileSpeedY, -3);
}

TEST(AimEnemyFire, ZeroDistanceLaunchesNothingAndKeepsTheMissilesSpeeds)
{
    Fire t;
    World& w = t.w;
    w.imgEnemy[0].Visible = true;
    w.imgEnemy[2].Visible = true;
    // At distance 0 no aim is taken: the shot keeps speed 0, and a missile that is already moving
    // keeps its 5 and 6 below.
    t.PlayerAt(1000, 1000);  // on both enemies' corners
    AimEnemyFire(w);
    EXPECT_EQ(w.state.ShotSpeedX, 0);
    EXPECT_EQ(w.state.ShotSpeedY, 0);
    EXPECT_EQ(w.shpEnemyBullet.Left, 3960);  // not even put on the centre
    EXPECT_EQ(w.shpMissile.Left, 1592.5f);   // an idle missile still is
    EXPECT_EQ(w.state.MissileSpeedX, 0);

    w.state.MissileSpeedX = 5;
    w.state.MissileSpeedY = 6;
    AimEnemyFire(w);
    EXPECT_EQ(w.state.MissileSpeedX, 5);
    EXPECT_EQ(w.state.MissileSpeedY, 6);
}

TEST(AimEnemyFire, MissileSpeedsSaturateNearEnemyZero)
{
    Fire t;
    World& w = t.w;
    w.imgEnemy[0].Visible = true;
    w.imgEnemy[0].Left = 100;
    w.imgEnemy[0].Top = 100;
    t.PlayerAt(100, 100.0078125f);  // d = 1/128: k = 6400
    w.shpMissile.Left = 9000;
    w.shpMissile.Top = -9000;
    w.state.MissileSpeedX = 1;
    // Offsets of -8900 and about 9100 times 6400 are far beyond 16 bits, so the speeds clamp to
    // -32768 and 32767.
    AimEnemyFire(w);
    EXPECT_EQ(w.state.MissileSpeedX, -32768);
    EXPECT_EQ(w.state.MissileSpeedY, 32767);
}

TEST(RecallEnemyFire, OutOfTheWindowBackToTheEnemysCentre)
{
    const struct {
        float left, top;
        bool out;
    } cases[] = {
        {100, 11700, false}, {100, 11700.5f, true},  // floor line: H - 560
        {100, 0, false},     {100, -0.5f, true},
        {0, 100, false},     {-0.5f, 100, true},
        {5610, 100, false},  {5610.5f, 100, true},   // W
    };
    // The shot counts as out when Top is greater than 11700 or less than 0, or Left is less than 0
    // or greater than 5610; the edges themselves stay in. A recalled shot returns to the enemy
    // centre 1592.5 with its speeds zeroed.
    for (const auto& c : cases) {
        Fire t;
        World& w = t.w;
        w.shpEnemyBullet.Left = c.left;
        w.shpEnemyBullet.Top = c.top;
        w.state.ShotSpeedX = 4;
        w.state.ShotSpeedY = 4;
        RecallEnemyFire(w);  // whether or not the enemy is shown
        EXPECT_EQ(w.shpEnemyBullet.Left, c.out ? 1592.5f : c.left) << c.left << "," << c.top;
        EXPECT_EQ(w.state.ShotSpeedX, c.out ? 0 : 4);
    }
}

TEST(CheckEnemyFireHits, ShownProjectilesKillTheUnprotected)
{
    const struct {
        bool shotShown, missileOnPlayer;
        std::int16_t ring;
        bool killed;
    } cases[] = {
        {true, false, 0, true},
        {false, false, 0, false},
        {false, true, 0, true},
        {true, true, 30, false},
    };
    // Either projectile kills when it is shown and overlapping the player, unless InvincibleTicks
    // is running. The missile overlaps the player at Left 1900 and is far off at 100.
    for (const auto& c : cases) {
        Fire t;
        World& w = t.w;
        t.PlayerAt(2000, 2000);
        w.shpEnemyBullet.Left = 2100;
        w.shpEnemyBullet.Top = 2100;
        w.shpEnemyBullet.Visible = c.shotShown;
        w.shpMissile.Left = c.missileOnPlayer ? 1900.0f : 100.0f;
        w.shpMissile.Top = 1900;
        w.shpMissile.Visible = true;
        w.state.InvincibleTicks = c.ring;
        w.state.ShotSpeedX = 9;
        CheckEnemyFireHits(w);
        EXPECT_EQ(w.state.PlayerDead, c.killed ? kTrue : kFalse);
        EXPECT_EQ(w.shpEnemyBullet.Left, 2100);  // a hit changes nothing on it
        EXPECT_EQ(w.state.ShotSpeedX, 9);
    }
}

TEST(ShowEnemyFire, ProjectilesShowWithTheirEnemies)
{
    Fire t;
    World& w = t.w;
    w.imgEnemy[2].Visible = true;
    // The enemy shot's visibility follows enemy 2 and the missile's follows enemy 0, which stays
    // hidden here.
    ShowEnemyFire(w);
    EXPECT_TRUE(w.shpEnemyBullet.Visible);
    EXPECT_FALSE(w.shpMissile.Visible);
}

}  // namespace
}  // namespace vz::test
