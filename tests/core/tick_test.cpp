// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "support/game.h"

namespace vz::test {
namespace {

TEST(RunTick, TitleScreenRunsOnlyThePreamble)
{
    Game game;
    World& w = game.w;
    game.Ticks(1);
    for (const Image& e : w.imgEnemy)
        EXPECT_FALSE(e.Visible);  // laid out shown, hidden by the first tick
    EXPECT_EQ(w.imgPlayer.Left, 2880);  // the face caught up with the hit-box
    EXPECT_EQ(w.imgPlayer.Top, 9120);
    EXPECT_EQ(w.BackColor, (Rgb{0, 255, 255}));
    EXPECT_EQ(w.state.TickPhase, 0);
    EXPECT_EQ(w.shpMirror.Left, 1920);
}

TEST(RunTick, TickPhaseRunsZeroToSixtyOnPlayedTicksOnly)
{
    Game game;
    game.Started();
    World& w = game.w;
    for (int i = 1; i <= 60; ++i) {
        game.Ticks(1);
        EXPECT_EQ(w.state.TickPhase, i);
    }
    game.Ticks(1);
    EXPECT_EQ(w.state.TickPhase, 0);
    KeyDown(w, kKeySpace);
    game.Ticks(3);
    EXPECT_EQ(w.state.TickPhase, 0);
}

TEST(RunTick, AKillEarlyInTheTickLetsTheRestOfItRun)
{
    Game game;
    game.Started();
    World& w = game.w;
    game.ClearPlatforms();
    // Enemy 1 alive and level with the player: a touch that kills.
    w.state.EnemyAlive[1] = kTrue;
    w.imgEnemy[1].Left = w.shpPlayer.Left;
    w.imgEnemy[1].Top = w.shpPlayer.Top;
    const int phase = w.state.TickPhase;
    game.Ticks(1);
    EXPECT_EQ(w.state.PlayerDead, kTrue);
    EXPECT_EQ(w.state.TickPhase, phase + 1);  // step 20 still ran
    const float top = w.shpPlayer.Top;
    const auto speedY = w.state.SpeedY;
    game.Ticks(1);  // the fall starts with the next tick
    EXPECT_EQ(w.shpPlayer.Top, top + speedY);
    EXPECT_EQ(w.state.TickPhase, phase + 1);
}

TEST(RunTick, PlayerLookFollowsTheRingAndTheBalloon)
{
    const struct {
        std::int16_t look, balloon;
        bool shapeShown;
    } cases[] = {
        {0, 0, false},
        {5, 0, true},
        {5, 100, false},  // the balloon's face wins over the ring's look
        {0, 100, false},
    };
    for (const auto& c : cases) {
        Game game;
        game.w.shpPlayer.InvincibleLook = c.look;
        game.g().BalloonTicks = c.balloon;
        game.Ticks(1);  // title screen: only the preamble
        EXPECT_EQ(game.w.shpPlayer.Visible, c.shapeShown) << c.look << "/" << c.balloon;
        EXPECT_EQ(game.w.imgPlayer.Visible, !c.shapeShown);
    }
}

}  // namespace
}  // namespace vz::test
