// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "combat/combat.h"
#include "support/game.h"

namespace vz::test {
namespace {

// Enemy 1 alive at (1000, 5000); the player placed against it.
struct Contact : Game {
    Contact()
    {
        Started();
        ClearPlatforms();
        Image& e = w.imgEnemy[1];
        e.Left = 1000;
        e.Top = 5000;
        g().EnemyAlive[1] = kTrue;
    }
};

TEST(CheckEnemyContact, StompFromAboveOtherwiseKillUnlessProtected)
{
    const struct {
        const char* what;
        float topAboveEnemy;  // enemy's top minus the player's top
        std::int16_t speedY, invincible, balloon;
        bool stomped, killed;
    } cases[] = {
        {"falling, top one twip above", 1, 30, 0, 0, true, false},
        {"falling, level tops", 0, 30, 0, 0, false, true},
        {"falling, lower down the side", -300, 30, 0, 0, false, true},
        {"rising into it", -300, -50, 0, 0, false, true},
        {"still", 1, 0, 0, 0, false, true},
        {"just bounced", 1, -200, 0, 0, false, true},
        {"ring: passes through", 0, 30, 100, 0, false, false},
        {"balloon: passes through", -300, -90, 0, 100, false, false},
        {"ring: still stomps", 1, 30, 100, 0, true, false},
    };
    // A stomp needs SpeedY above zero and the player's top strictly above the enemy's. It kills
    // the enemy and sets SpeedY to -350 without moving the player. Any other contact kills the
    // player unless InvincibleTicks or BalloonTicks is running, and with the ring on a stomp still
    // works.
    for (const auto& c : cases) {
        Contact t;
        World& w = t.w;
        w.shpPlayer.Left = 1200;
        w.shpPlayer.Top = 5000 - c.topAboveEnemy;
        w.state.SpeedY = c.speedY;
        w.state.InvincibleTicks = c.invincible;
        w.state.BalloonTicks = c.balloon;
        CheckEnemyContact(w);
        EXPECT_EQ(w.state.EnemyAlive[1], c.stomped ? kFalse : kTrue) << c.what;
        EXPECT_EQ(w.state.SpeedY, c.stomped ? -350 : c.speedY) << c.what;
        EXPECT_EQ(w.state.PlayerDead, c.killed ? kTrue : kFalse) << c.what;
        EXPECT_EQ(w.shpPlayer.Top, 5000 - c.topAboveEnemy) << "the player is not moved";
    }
}

TEST(CheckEnemyContact, NoTouchWithoutOverlapOrLife)
{
    Contact t;
    World& w = t.w;
    // At Left 1000 - 495 the player's right edge meets the enemy's left edge exactly, which is not
    // an overlap.
    w.shpPlayer.Left = 1000 - 495;  // only touches the enemy's left edge
    w.shpPlayer.Top = 5000;
    CheckEnemyContact(w);
    EXPECT_EQ(w.state.PlayerDead, kFalse);

    w.shpPlayer.Left = 1200;
    w.state.EnemyAlive[1] = kFalse;
    w.imgEnemy[1].Visible = true;  // shown or not, a dead enemy does nothing
    CheckEnemyContact(w);
    EXPECT_EQ(w.state.PlayerDead, kFalse);
}

TEST(CheckEnemyContact, SecondEnemyInTheSameTickKillsAfterAStomp)
{
    for (const std::int16_t ring : {0, 50}) {
        Contact t;
        World& w = t.w;
        // Enemy 0 is copied onto enemy 1's spot so the player touches both. Enemy 0 is checked
        // first and stomped, which sets SpeedY to -350. Enemy 1 then meets a rising player and
        // kills unless the ring is on.
        w.imgEnemy[0] = w.imgEnemy[1];
        w.state.EnemyAlive[0] = kTrue;
        w.shpPlayer.Left = 1200;
        w.shpPlayer.Top = 4990;
        w.state.SpeedY = 40;
        w.state.InvincibleTicks = ring;
        CheckEnemyContact(w);
        EXPECT_EQ(w.state.EnemyAlive[0], kFalse);  // the lower-numbered is stomped
        EXPECT_EQ(w.state.EnemyAlive[1], kTrue);
        EXPECT_EQ(w.state.SpeedY, -350);
        EXPECT_EQ(w.state.PlayerDead, ring ? kFalse : kTrue);
    }
}

TEST(PlaceEnemies, StandCentredOnTheirPlatformsWhateverTheirState)
{
    Game game;
    game.Started();
    World& w = game.w;
    w.shpPlatform[5].Width = 1700;  // widened: stays centred
    w.shpPlatform[3].Visible = false;
    PlaceEnemies(w);
    const struct {
        int enemy, platform;
    } rides[] = {{0, 5}, {1, 3}, {2, 1}};
    for (const auto& r : rides) {
        const Shape& q = w.shpPlatform[r.platform];
        // Top is the platform's top less 1185, standing the enemy on it, and Left puts the enemy's
        // centre, 592.5 from its left, on the platform's centre. This holds for widened and hidden
        // platforms alike.
        EXPECT_EQ(w.imgEnemy[r.enemy].Top, q.Top - 1185);
        EXPECT_EQ(w.imgEnemy[r.enemy].Left, q.Left + q.Width / 2 - 592.5f);
    }
}

TEST(PlaceEnemies, CentringIsFormedInSinglePrecisionStepByStep)
{
    Game game;
    World& w = game.w;
    // On a wide window the half-twip of the centre falls off in single
    // precision: (607.5 + 16777216) rounds before 592.5 is taken away.
    w.shpPlatform[1].Left = 16777216;
    PlaceEnemies(w);
    // The sum is rounded to single precision before the subtraction. Above 2^24 floats lie 2
    // apart, so 16777823.5 becomes 16777824. Less 592.5 that is 16777231.5, which rounds to
    // 16777232 rather than the exact 16777231.
    const float stepwise = (1215.0f / 2 + 16777216.0f) - 592.5f;
    EXPECT_EQ(w.imgEnemy[2].Left, stepwise);
    EXPECT_NE(double(w.imgEnemy[2].Left), 16777216.0 + 607.5 - 592.5);
}

TEST(ShowEnemies, FollowTheAliveFlags)
{
    Game game;
    World& w = game.w;
    w.state.EnemyAlive = {kTrue, kFalse, kTrue};
    // Visible copies each enemy's alive flag directly.
    ShowEnemies(w);
    EXPECT_TRUE(w.imgEnemy[0].Visible);
    EXPECT_FALSE(w.imgEnemy[1].Visible);
    EXPECT_TRUE(w.imgEnemy[2].Visible);
}

}  // namespace
}  // namespace vz::test
