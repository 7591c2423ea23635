// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "climb/climb.h"
#include "support/game.h"

namespace vz::test {
namespace {

// The outer width of the default frame.
constexpr float W = 5610;

TEST(WrapPlayer, MovesByExactlyTheWindowWidth)
{
    const struct {
        float left, after;
    } cases[] = {
        {-495, -495},          // right edge exactly at 0: stays
        {-496, -496 + W},      // one twip further: wraps
        {W, W},                // left edge exactly at W: stays
        {W + 0.5f, 0.5f},
        {W + 30, 30},
        {100, 100},
    };
    for (const auto& c : cases) {
        Game game;
        game.Started();
        game.w.shpPlayer.Left = c.left;
        WrapPlayer(game.w);
        EXPECT_EQ(game.w.shpPlayer.Left, c.after) << c.left;
    }
}

TEST(DriftPlatforms, DriftingPlatformsWrapByTheirOwnRule)
{
    const struct {
        float left;
        std::int16_t drift;
        float width, after;
    } cases[] = {
        {-1200, -15, 1215, -1215},         // right edge exactly at 0: stays
        {-1200, -16, 1215, W},             // past 0: put at W, out of view
        {-1200, -16, 1700, -1216},         // widened: still partly in view
        {W - 10, 20, 1215, 10 - 1215},     // right edge 10 twips in from the left
        {W - 10, 10, 1215, W},             // exactly at W: stays
        {300, 0, 1215, 300},               // a zero speed never moves
    };
    for (const auto& c : cases) {
        Game game;
        game.Started();
        World& w = game.w;
        w.state.PlatformKind[4] = kDrifting;
        w.state.PlatformDrift[4] = c.drift;
        w.shpPlatform[4].Left = c.left;
        w.shpPlatform[4].Width = c.width;
        DriftPlatforms(w);
        EXPECT_EQ(w.shpPlatform[4].Left, c.after) << c.left << "+" << c.drift;
    }
}

TEST(DriftPlatforms, OnlyDriftingPlatformsMove)
{
    for (const std::int16_t kind : {kPlain, kSpring, kFragile, kBroken}) {
        Game game;
        game.Started();
        game.w.state.PlatformKind[4] = kind;
        game.w.state.PlatformDrift[4] = 50;
        DriftPlatforms(game.w);
        EXPECT_EQ(game.w.shpPlatform[4].Left, 2160) << kind;
    }
}

TEST(Wraps, FollowTheWidenedWindow)
{
    Game game;
    game.Started();
    World& w = game.w;
    w.state.Score = 10000;  // 200 twips wider from the next tick's stage step
    game.Ticks(1);
    EXPECT_EQ(w.frame->Width(), W + 200);
    w.shpPlayer.Left = W + 100;
    WrapPlayer(w);
    EXPECT_EQ(w.shpPlayer.Left, W + 100);
}

}  // namespace
}  // namespace vz::test
