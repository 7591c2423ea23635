// SPDX-License-Identifier: MIT
// The 16-bit values the rules let grow without bound stick at the limit
// instead of wrapping round to the other sign: the falling speed after a
// game ends, the steering speed with a key held, and the missile's speeds
// when the player stands almost on enemy 0's corner.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "combat/combat.h"
#include "core/flow.h"
#include "subprocess.h"
#include "support/game.h"

namespace vz::hardening {
namespace {

using test::Game;

// Runs `ticks` ticks and checks that `field` never moves against `step`'s
// sign, reaches `limit` and then stays there.
void ExpectSaturates(Game& game, const std::function<int()>& field, int step, int limit,
                     int ticks)
{
    int before = field();
    bool reached = false;
    for (int t = 0; t < ticks; ++t) {
        game.Ticks(1);
        const int now = field();
        ASSERT_TRUE(step > 0 ? now >= before : now <= before)
            << "went from " << before << " to " << now << " at tick " << t;
        reached = reached || now == limit;
        if (reached) {
            ASSERT_EQ(now, limit) << "left the limit at tick " << t;
        }
        before = now;
    }
    EXPECT_TRUE(reached) << "ended at " << before;
}

TEST(Saturation, FallingSpeedAfterAGameEnds)
{
    struct Case {
        const char* name;
        std::function<void(Game&)> end;
    } cases[] = {
        // Gravity 7 a tick: nothing left to land on, the player falls out.
        {"fallen out alive", [](Game& g) { g.ClearPlatforms(); }},
        // The death fall adds 10 a tick and stops moving the face at 30000.
        {"death fall", [](Game& g) { KillPlayer(g.w); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Game game;
        game.Started();
        c.end(game);
        ExpectSaturates(game, [&] { return int(game.g().SpeedY); }, +1, 32767, 6000);
        EXPECT_TRUE(std::isfinite(game.w.shpPlayer.Top));
        EXPECT_TRUE(game.w.cmdStart.Visible);
        // A new game starts from rest whatever the speed had come to.
        ClickStart(game.w);
        game.Ticks(1);
        EXPECT_EQ(game.g().SpeedY, 7);
    }
}

TEST(Saturation, SteeringSpeedWithAKeyHeld)
{
    struct Case {
        int key, limit;
        int damped;  // the limit times 0.7, on the first tick after release
    } cases[] = {{kKeyRight, 32767, 22937}, {kKeyLeft, -32768, -22938}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Game game;
        game.Started();
        game.ClearPlatforms();  // falls out, but play goes on: no kill, no stop
        KeyDown(game.w, c.key);
        ExpectSaturates(game, [&] { return int(game.g().SpeedX); }, c.limit > 0 ? 1 : -1,
                        c.limit, 4000);
        EXPECT_TRUE(std::isfinite(game.w.shpPlayer.Left));
        KeyUp(game.w, c.key);
        game.Ticks(1);
        EXPECT_EQ(game.g().SpeedX, c.damped);
    }
}

// Enemy 0 shown with its corner at (1000, 1000), the missile in flight far
// away; the player's corner a fraction of a twip from the enemy's makes the
// steering factor 50 / d enormous.
TEST(Saturation, MissileSpeedsNearEnemyZero)
{
    struct Case {
        const char* name;
        float playerLeft, playerTop, missileLeft, missileTop;
        int speedX, speedY;
    } cases[] = {
        {"toward lower right", 1000.5f, 1000, 100, 100, 32767, 32767},
        {"toward upper left", 999.5f, 1000, 4000, 5000, -32768, -32768},
        {"mixed signs", 1000, 1000.25f, 4000, 100, -32768, 32767},
        {"one axis level", 1000, 999.75f, 1000, 3000, 0, -32768},
        // No direction at all: the missile keeps the speeds it had.
        {"corner on corner", 1000, 1000, 4000, 5000, 3, -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game;
        game.Started();
        World& w = game.w;
        w.imgEnemy[0].Left = 1000;
        w.imgEnemy[0].Top = 1000;
        w.imgEnemy[0].Visible = true;
        w.shpPlayer.Left = c.playerLeft;
        w.shpPlayer.Top = c.playerTop;
        w.shpMissile.Left = c.missileLeft;
        w.shpMissile.Top = c.missileTop;
        game.g().MissileSpeedX = 3;
        game.g().MissileSpeedY = -4;
        AimEnemyFire(w);
        EXPECT_EQ(game.g().MissileSpeedX, c.speedX);
        EXPECT_EQ(game.g().MissileSpeedY, c.speedY);
        EXPECT_EQ(w.shpMissile.Left, c.missileLeft);
        EXPECT_EQ(w.shpMissile.Top, c.missileTop);
        // And the whole tick from there: the missile flies or is recalled,
        // but nothing becomes NaN or infinite.
        game.Ticks(1);
        EXPECT_TRUE(std::isfinite(w.shpMissile.Left) && std::isfinite(w.shpMissile.Top));
    }
}

// The shot aimed from exactly the player's corner has no direction: it is
// not launched in that tick, stays idle and stays where it was.
TEST(Saturation, ShotAtZeroDistanceStaysIdle)
{
    Game game;
    game.Started();
    World& w = game.w;
    w.imgEnemy[2].Left = w.shpPlayer.Left = 1500;
    w.imgEnemy[2].Top = w.shpPlayer.Top = 2500;
    w.imgEnemy[2].Visible = true;
    w.shpEnemyBullet.Left = 333;
    w.shpEnemyBullet.Top = 444;
    AimEnemyFire(w);
    EXPECT_EQ(game.g().ShotSpeedX, 0);
    EXPECT_EQ(game.g().ShotSpeedY, 0);
    EXPECT_EQ(w.shpEnemyBullet.Left, 333);
    EXPECT_EQ(w.shpEnemyBullet.Top, 444);
}

// The same limits through the replay tool, read off its last trace line.
// A frame 1 twip high leaves the player nothing to land on.
TEST(Saturation, ThroughTheReplayTool)
{
    struct Case {
        const char* name;
        std::string script;
        const char* ticks;
        const char* field;
        int expected;
    } cases[] = {
        {"falling speed", "0 start\n0 start\n", "6000", "SpeedY", 32767},
        {"right arrow held", "0 start\n0 start\n0 down 39\n", "4000", "SpeedX", 32767},
        {"left arrow held", "0 start\n0 start\n0 down 37\n", "4000", "SpeedX", -32768},
        {"death fall", "0 start\n0 start\n0 down 39\n10 up 39\n", "6000", "SpeedY", 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string script = dir.Write("s", c.script);
        const Outcome o = RunProgram(VZ_REPLAY_BINARY, {"--frame", "5610", "1", "9060", "--ticks",
                                                        c.ticks, "--final", "--script", script});
        ASSERT_EQ(o.status, 0) << o.err;
        std::smatch m;
        const std::regex re(std::string("\"") + c.field + "\": (-?[0-9]+)");
        ASSERT_TRUE(std::regex_search(o.out, m, re));
        EXPECT_EQ(std::stoi(m[1]), c.expected);
    }
}

}  // namespace
}  // namespace vz::hardening
