// SPDX-License-Identifier: MIT
// The order of the phases in a tick, one test for each consequence of it
// that the rules state. Each runs whole ticks through RunTick on a world set
// up so that the two phases concerned decide the outcome; exchanging them
// makes that test fail.
#include <gtest/gtest.h>

#include <cmath>

#include "support/game.h"

namespace vz::test {
namespace {

constexpr float H = 12260;  // the default frame's outer height
constexpr float W = 5610;   // and width, at score 0

// A game under way: every platform out of reach below the player, the
// player at rest at (2000, 7000), below the scroll line and above the floor
// line, no enemy, item or mirror about, every bullet parked.
struct Played : Game {
    explicit Played(std::uint64_t seed = 0) : Game(seed)
    {
        Started();
        ClearPlatforms();
        PlayerAt(2000, 7000);
    }
    void PlayerAt(float left, float top)
    {
        w.shpPlayer.Left = left;
        w.shpPlayer.Top = top;
    }
    // Shows what a tick shows of the enemies' fire, as the last tick left it.
    void Shot(float left, float top, std::int16_t speedX, std::int16_t speedY)
    {
        w.shpEnemyBullet.Left = left;
        w.shpEnemyBullet.Top = top;
        w.shpEnemyBullet.Visible = true;
        g().ShotSpeedX = speedX;
        g().ShotSpeedY = speedY;
    }
};

// Preamble: the face picture follows the hit-box first, so it shows where
// the player was when the tick began.
TEST(PhaseOrder, TheFaceShowsWhereTheHitBoxWasWhenTheTickBegan)
{
    Played t;
    t.g().SpeedY = 50;
    t.Ticks(1);
    EXPECT_EQ(t.w.imgPlayer.Top, 7000);
    EXPECT_EQ(t.w.shpPlayer.Top, 7050);
}

// Preamble: the stage follows the score as the last tick left it.
TEST(PhaseOrder, TheWindowWidensWithTheScoreOfTheTickBefore)
{
    Played t;
    t.g().Score = 5000;
    t.PlayerAt(2000, 6500);
    t.g().SpeedY = -200;  // a scroll of 100 in this tick
    t.Ticks(1);
    EXPECT_EQ(t.g().Score, 5100);
    EXPECT_EQ(t.frame.Width(), W + 5000 / 50);
    t.Ticks(1);
    EXPECT_EQ(t.frame.Width(), W + 5100 / 50);
}

// Steps 1 and 2: the landing test sees the player after this tick's move.
TEST(PhaseOrder, TheLandingTestSeesThisTicksMove)
{
    Played t;
    Shape& q = t.w.shpPlatform[4];
    q.Left = 1800;
    q.Top = 7000 + 495 + 10;  // 10 below the player's bottom edge
    t.g().SpeedY = 20;        // the move takes the bottom edge 10 into it
    t.Ticks(1);
    EXPECT_EQ(t.g().SpeedY, -200);
}

// Steps 3 and 4: enemy contact is tested where the last tick placed the
// enemy; this tick's placement comes after.
TEST(PhaseOrder, EnemyContactComesBeforeThisTicksPlacement)
{
    const struct {
        const char* what;
        float imageLeft, imageTop;  // where the last tick left the picture
        float platformTop;          // where enemy 1's platform now stands
        bool killed;
    } cases[] = {
        {"picture on the player, platform far below", 1800, 6500, 12000, true},
        {"picture far below, platform under the player", 1800, 10815, 8180, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Played t;
        t.g().EnemyAlive[1] = kTrue;
        t.w.imgEnemy[1].Left = c.imageLeft;
        t.w.imgEnemy[1].Top = c.imageTop;
        t.w.shpPlatform[3].Left = 1800;
        t.w.shpPlatform[3].Top = c.platformTop;  // the enemy stands 1185 above it
        t.g().SpeedY = -100;                     // rising: a touch kills
        t.Ticks(1);
        EXPECT_EQ(t.g().PlayerDead, c.killed ? kTrue : kFalse);
    }
}

// Steps 5 and 6: an item is put on its platform before the pickup test, and
// one picked up is hidden in the same tick.
TEST(PhaseOrder, ItemsRideBeforeThePickupAndHideAfterIt)
{
    Played t;
    t.g().RingOffered = kTrue;
    t.w.shpInvincible.Visible = true;  // as the last tick showed it
    t.w.shpInvincible.Left = 0;        // and where it left it
    t.w.shpInvincible.Top = 0;
    t.w.shpPlatform[0].Left = 1700;    // its platform now under the player
    t.w.shpPlatform[0].Top = 7000 + 975 - 100;
    t.Ticks(1);
    EXPECT_EQ(t.g().InvincibleTicks, 399);  // 400 on pickup, then one tick off
    EXPECT_FALSE(t.w.shpInvincible.Visible);
}

// Steps 2 and 7: the player lands before the balloon acts, so the lift
// replaces the bounce, and a fragile platform landed on still breaks.
TEST(PhaseOrder, TheBalloonLiftsAfterTheLanding)
{
    Played t;
    t.w.shpPlatform[4].Left = 1800;
    t.w.shpPlatform[4].Top = 7000 + 495 - 10;
    t.g().PlatformKind[4] = kFragile;
    t.g().SpeedY = 20;
    t.g().BalloonTicks = 200;
    t.Ticks(1);
    EXPECT_EQ(t.g().PlatformKind[4], kBroken);
    EXPECT_EQ(t.g().SpeedY, -90);
}

// Steps 8 and 10: a bullet launched in a tick takes its first step in the
// same tick.
TEST(PhaseOrder, ABulletTakesItsFirstStepInTheTickItIsFired)
{
    Played t;
    t.g().TickPhase = 1;
    t.g().FireHeld = 1;
    t.Ticks(1);
    EXPECT_EQ(t.w.shpBullet[0].Top, 7000 - 495 - 300);
}

// Steps 9 and 10: the mirror sweeps before the bullets meet it.
TEST(PhaseOrder, TheMirrorSweepsBeforeTheBulletsMeetIt)
{
    Played t;
    Shape& b = t.w.shpBullet[0];
    b.Left = 3000;
    b.Top = 4000;  // 3700 after its step
    Shape& m = t.w.shpMirror;
    m.Visible = true;
    m.Top = 3800;
    m.Left = 3000 - 1815 - 10;  // its right edge 10 short of the bullet, 15 past it after the sweep
    t.Ticks(1);
    EXPECT_EQ(t.g().BulletReflected[0], kTrue);
}

// Steps 10 and 11: a projectile the bullets knock out cannot hit the player
// in the same tick.
TEST(PhaseOrder, AProjectileKnockedOutByABulletHitsNoOne)
{
    Played t;
    t.Shot(2300, 7100, 0, 0);  // on the player
    t.w.shpBullet[0].Left = 2400;
    t.w.shpBullet[0].Top = 7500;  // on the shot after its step
    t.Ticks(1);
    EXPECT_EQ(t.g().PlayerDead, kFalse);
}

// Steps 11 and 13: the enemy shot and the missile are tested against the
// player where they stand, before this tick's flight.
TEST(PhaseOrder, EnemyFireIsTestedBeforeItMoves)
{
    const struct {
        const char* what;
        float left;
        std::int16_t speedX;
        bool killed;
    } cases[] = {
        {"on the player, flying off", 2495 - 10, 75, true},
        {"beside the player, flying onto it", 2495 + 10, -75, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Played t;
        t.Shot(c.left, 7100, c.speedX, 0);
        t.Ticks(1);
        EXPECT_EQ(t.g().PlayerDead, c.killed ? kTrue : kFalse);
    }
}

// Steps 11 and 13: a projectile still counts as the last tick showed it,
// though its enemy has died since.
TEST(PhaseOrder, EnemyFireHitsAsTheLastTickShowedIt)
{
    Played t;
    t.Shot(2300, 7100, 0, 0);  // enemy 2 dead: hidden from this tick's preamble on
    t.Ticks(1);
    EXPECT_EQ(t.g().PlayerDead, kTrue);
    EXPECT_FALSE(t.w.shpEnemyBullet.Visible);
}

// Steps 10 and 12: a turned-back bullet that this tick's flight brings onto
// the player kills.
TEST(PhaseOrder, ATurnedBackBulletHitsAfterItsStep)
{
    Played t;
    t.w.shpBullet[0].Left = 2100;
    t.w.shpBullet[0].Top = 7000 - 495 - 100;  // 200 into the player after its step down
    t.g().BulletReflected[0] = kTrue;
    t.Ticks(1);
    EXPECT_EQ(t.g().PlayerDead, kTrue);
}

// Steps 4 and 13: the shot is aimed from where enemy 2 stands after this
// tick's placement, and flies its first step in the same tick.
TEST(PhaseOrder, TheShotLeavesFromWhereItsEnemyStandsThisTick)
{
    Played t;
    t.g().EnemyAlive[2] = kTrue;
    t.w.imgEnemy[2].Left = 0;  // where the last tick left it
    t.w.imgEnemy[2].Top = 0;
    t.w.shpPlatform[1].Left = 600;
    t.w.shpPlatform[1].Top = 3000;
    t.Ticks(1);
    const Image& e = t.w.imgEnemy[2];
    ASSERT_EQ(e.Top, 3000 - 1185);
    ASSERT_NE(t.g().ShotSpeedY, 0);
    EXPECT_EQ(t.w.shpEnemyBullet.Left, e.Left + 592.5f + t.g().ShotSpeedX);
    EXPECT_EQ(t.w.shpEnemyBullet.Top, e.Top + 592.5f + t.g().ShotSpeedY);
}

// The flight and the recall of step 13: a projectile that flies out of the
// window is back on its enemy, idle, by the end of the same tick.
TEST(PhaseOrder, AProjectileThatFliesOutIsRecalledInTheSameTick)
{
    Played t;
    t.Shot(1000, 30, 0, -75);
    t.Ticks(1);
    EXPECT_EQ(t.g().ShotSpeedY, 0);
    EXPECT_EQ(t.w.shpEnemyBullet.Top, t.w.imgEnemy[2].Top + 592.5f);
}

// Steps 15 and 16: recycling sees this tick's scroll: a platform the scroll
// pushes past the window's height comes back in the same tick, with the
// kind of a fragile stretch that the same scroll began.
TEST(PhaseOrder, RecyclingSeesThisTicksScroll)
{
    Played t;
    t.PlayerAt(2000, 6500);
    t.g().SpeedY = -200;  // up to 6300: a scroll of 100
    t.g().StretchLeft = 50;
    t.w.shpPlatform[12].Top = H - 50;
    t.Ticks(1);
    EXPECT_EQ(t.w.shpPlatform[12].Top, H - 50 + 100 - H - 450);
    EXPECT_EQ(t.g().FragileStretch, 1);
    EXPECT_EQ(t.g().PlatformKind[12], kFragile);
}

// Steps 15 and 17: the mirror's return sees this tick's scroll too.
TEST(PhaseOrder, AMirrorScrolledPastTheBottomReturnsInTheSameTick)
{
    Played t;
    t.PlayerAt(2000, 6500);
    t.g().SpeedY = -200;
    t.w.shpMirror.Top = H - 50;
    t.Ticks(1);
    EXPECT_EQ(t.w.shpMirror.Top, H - 50 + 100 - H - 450);
}

// Steps 16 and 17: platforms draw their numbers before the mirror draws its
// one.
TEST(PhaseOrder, PlatformsDrawBeforeTheMirror)
{
    Played t(11);
    t.w.shpPlatform[2].Top = H + 10;  // platform 2 carries nothing: 4 draws
    t.w.shpMirror.Top = H + 10;
    RandomSource expect = t.w.rng;
    const double platformDraw = expect.Next();
    for (int i = 0; i < 3; ++i)
        expect.Next();
    const double mirrorDraw = expect.Next();
    t.Ticks(1);
    EXPECT_EQ(t.w.shpPlatform[2].Left, float(std::floor(platformDraw * (W - 1215))));
    EXPECT_EQ(t.w.shpMirror.Left, float(std::floor(mirrorDraw * (W - 1815))));
    EXPECT_EQ(t.w.rng.State(), expect.State());
}

// Steps 16 and 18: a platform recycled as a drifting one drifts in the same
// tick.
TEST(PhaseOrder, ARecycledPlatformDriftsInTheSameTick)
{
    int tried = 0;
    for (std::uint64_t seed = 0; seed < 40 && tried < 3; ++seed) {
        Played t(seed);
        t.g().Score = 95000;  // drifting 95 times in 100, at 24 to 47 twips a tick
        t.w.shpPlatform[2].Top = H + 10;
        RandomSource expect = t.w.rng;
        const double leftDraw = expect.Next();
        t.Ticks(1);
        if (t.g().PlatformKind[2] != kDrifting)
            continue;
        ++tried;
        const double room = double(t.frame.Width()) - 1215;
        EXPECT_EQ(t.w.shpPlatform[2].Left,
                  float(std::floor(leftDraw * room) + t.g().PlatformDrift[2]))
            << "seed " << seed;
    }
    EXPECT_EQ(tried, 3);
}

}  // namespace
}  // namespace vz::test
