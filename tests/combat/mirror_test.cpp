// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>

#include "combat/combat.h"
#include "support/game.h"

namespace vz::test {
namespace {

constexpr float W = 5610, H = 12260;

TEST(SweepMirror, MovesRightAndWraps)
{
    const struct {
        float left, after;
    } cases[] = {
        {W - 25, W},              // exactly at W after the step: not yet
        {W, 25 - 1815},           // W + 25 is past: right edge 25 in
        {W - 10, 15 - 1815},
        {-1840, -1815},           // right edge exactly at 0 after the step
        {-1840.5f, W},            // wholly left of the window: put at W
        {100, 125},
    };
    for (const auto& c : cases) {
        Game game;
        game.Started();
        game.w.shpMirror.Left = c.left;
        game.w.shpMirror.Visible = false;  // hidden or not, it sweeps
        SweepMirror(game.w);
        EXPECT_EQ(game.w.shpMirror.Left, c.after) << c.left;
    }
}

TEST(ReturnMirror, ComesBackAboveTheTopWithOneDraw)
{
    Game game(3);
    game.Started();
    World& w = game.w;
    w.shpMirror.Top = H;
    RandomSource unchanged = w.rng;
    ReturnMirror(w);
    EXPECT_EQ(w.shpMirror.Top, H);
    EXPECT_EQ(w.rng.State(), unchanged.State());

    w.shpMirror.Top = H + 10;
    RandomSource expect = w.rng;
    ReturnMirror(w);
    EXPECT_EQ(w.shpMirror.Top, -440);
    EXPECT_EQ(w.shpMirror.Left, float(std::floor(expect.Next() * (W - 1815))));
    EXPECT_EQ(w.rng.State(), expect.State());
}

TEST(Mirror, NewGameHidesItWhereverItIs)
{
    Game game;
    game.Started();
    World& w = game.w;
    w.shpMirror.Left = 777;
    w.shpMirror.Visible = true;
    w.cmdStart.Visible = true;
    ClickStart(w);
    EXPECT_FALSE(w.shpMirror.Visible);
    EXPECT_EQ(w.shpMirror.Left, 777);
}

}  // namespace
}  // namespace vz::test
