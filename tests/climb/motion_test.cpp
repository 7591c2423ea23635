// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <vector>

#include "climb/climb.h"
#include "support/game.h"

namespace vz::test {
namespace {

// Each of the first 14 ticks leaves SpeedY above zero, so the player is still falling. The 15th
// tick lands it and sets SpeedY to -200, with the player's bottom edge at 10230, strictly between
// platform 11's top and bottom edges.
TEST(Landing, FirstLandingOfANewGameIsOnTheFifteenthTickOnPlatformEleven)
{
    Game game;
    game.Started();
    World& w = game.w;
    for (int tick = 1; tick <= 14; ++tick) {
        game.Ticks(1);
        ASSERT_GT(w.state.SpeedY, 0) << "tick " << tick;
    }
    EXPECT_EQ(w.state.SpeedY, 98);  // 105 after this tick's gravity
    game.Ticks(1);
    // The landing replaces the speed outright: the 105 the tick would have reached becomes -200.
    EXPECT_EQ(w.state.SpeedY, -200);
    EXPECT_EQ(w.shpPlayer.Top + w.shpPlayer.Height, 10230);
    const Shape& p11 = w.shpPlatform[11];
    EXPECT_GT(10230, p11.Top);
    EXPECT_LT(10230, p11.Top + p11.Height);
}

// The rise from a bounce, with the world far away so nothing scrolls.
std::vector<float> Rise(std::int16_t bounce)
{
    Game game;
    game.Started();
    game.ClearPlatforms();
    World& w = game.w;
    // Tops grow downwards, so a rising player's Top shrinks each tick. With no platforms left,
    // only the bounce speed and gravity act on it.
    w.shpPlayer.Top = 100000;
    w.state.SpeedY = bounce;
    std::vector<float> moves;
    // The loop ends on the first move that does not raise the player. The list therefore holds
    // only the upward steps, each measured as the drop in Top.
    for (;;) {
        const float before = w.shpPlayer.Top;
        MovePlayer(w);
        if (w.shpPlayer.Top >= before)
            break;
        moves.push_back(before - w.shpPlayer.Top);
    }
    return moves;
}

TEST(MovePlayer, BouncesRiseByTheirKnownHeights)
{
    // Each move uses the speed from before that tick's gravity of 7. So 200, 193, ... 4 makes 29
    // steps (200 - 7 x 28 = 4), summing to 29 x (200 + 4) / 2 = 2958. After the step of 4 the
    // speed is +3, and the loop stops.
    const std::vector<float> plain = Rise(-200);
    ASSERT_EQ(plain.size(), 29u);
    EXPECT_EQ(plain.front(), 200);
    EXPECT_EQ(plain[1], 193);
    EXPECT_EQ(plain.back(), 4);
    float sum = 0;
    for (float m : plain)
        sum += m;
    EXPECT_EQ(sum, 2958);

    // A spring's -500 gives steps from 500 down to 3 (500 - 7 x 71), 72 of them, summing to 72 x
    // 503 / 2 = 18108.
    const std::vector<float> spring = Rise(-500);
    EXPECT_EQ(spring.size(), 72u);
    sum = 0;
    for (float m : spring)
        sum += m;
    EXPECT_EQ(sum, 18108);
}

TEST(MovePlayer, SidewaysSpeedDecaysToOneTwipAndNeverStops)
{
    Game game;
    game.Started();
    World& w = game.w;
    w.state.SpeedX = 10;
    // The expected values match multiplying by 0.7 and rounding halves to even. 10 gives 7; 7
    // gives 4.9, then 5; 5 gives 3.5, then 4; and 1 gives 0.7, which rounds back to 1, so an
    // unsteered speed never reaches zero.
    const int expected[] = {7, 5, 4, 3, 2, 1, 1, 1};
    for (int e : expected) {
        MovePlayer(w);
        EXPECT_EQ(w.state.SpeedX, e);
    }
    const struct {
        std::int16_t from, to;
    } cases[] = {{-10, -7}, {-1, -1}, {5, 4}, {15, 10}, {0, 0}};
    // 15 gives 10.5, which rounds to the even 10. The negative cases mirror the positive ones, and
    // zero stays zero.
    for (const auto& c : cases) {
        w.state.SpeedX = c.from;
        MovePlayer(w);
        EXPECT_EQ(w.state.SpeedX, c.to) << c.from;
    }
}

TEST(MovePlayer, MovesByTheOldSpeedThenSteers)
{
    // A started game has the player at Left 2640 with both speeds 0. The first move shifts nothing
    // and only then adds 10 in the held direction, while gravity takes SpeedY from 0 to 7 with Top
    // still 9000. The second move shows the new SpeedX in Left.
    const struct {
        int right, left;
        std::int16_t speedX;
    } cases[] = {{1, 0, 10}, {0, 1, -10}, {1, 1, 10}};  // Right wins over Left
    for (const auto& c : cases) {
        Game game;
        game.Started();
        World& w = game.w;
        w.state.RightHeld = std::int16_t(c.right);
        w.state.LeftHeld = std::int16_t(c.left);
        MovePlayer(w);
        EXPECT_EQ(w.shpPlayer.Left, 2640);  // the new speed acts next tick
        EXPECT_EQ(w.shpPlayer.Top, 9000);
        EXPECT_EQ(w.state.SpeedX, c.speedX);
        EXPECT_EQ(w.state.SpeedY, 7);
        MovePlayer(w);
        EXPECT_EQ(w.shpPlayer.Left, 2640 + c.speedX);
    }
}

// With a key held the speed is not decayed. 32760 plus the steering step of 10 clamps to 32767
// instead of wrapping, and it stays there on the next tick. Holding Left from -32765 clamps to
// -32768.
TEST(MovePlayer, HeldKeySaturatesTheSidewaysSpeed)
{
    Game game;
    game.Started();
    World& w = game.w;
    w.state.RightHeld = 1;
    w.state.SpeedX = 32760;
    MovePlayer(w);
    EXPECT_EQ(w.state.SpeedX, 32767);
    MovePlayer(w);
    EXPECT_EQ(w.state.SpeedX, 32767);
    w.state.RightHeld = 0;
    w.state.LeftHeld = 1;
    w.state.SpeedX = -32765;
    MovePlayer(w);
    EXPECT_EQ(w.state.SpeedX, -32768);
}

// Platform 4 alone at (1000, 5000), the player falling onto it with its
// bottom edge and centre placed exactly.
struct OnePlatform : Game {
    OnePlatform()
    {
        Started();
        ClearPlatforms();
        w.shpPlatform[4].Left = 1000;
        w.shpPlatform[4].Top = 5000;
    }
    // Top = 5000 + bottomOffset - Height puts the bottom edge bottomOffset below the platform's
    // top. Left = 1000 + centreOffset - Width / 2 puts the player's centre centreOffset right of
    // the platform's left.
    void Falling(float bottomOffset, float centreOffset, std::int16_t speedY)
    {
        w.shpPlayer.Top = 5000 + bottomOffset - w.shpPlayer.Height;
        w.shpPlayer.Left = 1000 + centreOffset - w.shpPlayer.Width / 2;
        w.state.SpeedY = speedY;
    }
};

struct LandCase {
    const char* what;
    float bottomOffset;  // player's bottom edge minus the platform's top
    float centreOffset;  // player's centre minus the platform's left
    std::int16_t speedY; // after gravity
    bool lands;
};

TEST(LandOnPlatforms, NeedsTheBottomEdgeAndCentreStrictlyInsideWhileFalling)
{
    // Every edge is strict. Offsets 0 and 375 are the platform's top and bottom edges, and 0 and
    // 1215 its left and right ends: half a twip inside passes, the edge itself fails. SpeedY must
    // also be above zero.
    const LandCase cases[] = {
        {"inside", 10, 600, 50, true},
        {"bottom on the top edge", 0, 600, 50, false},
        {"bottom just below the top edge", 0.5f, 600, 50, true},
        {"bottom on the bottom edge", 375, 600, 50, false},
        {"centre on the left end", 10, 0, 50, false},
        {"centre on the right end", 10, 1215, 50, false},
        {"centre just inside the right end", 10, 1214.5f, 50, true},
        {"rising", 10, 600, -5, false},
        {"still", 10, 600, 0, false},
    };
    for (const LandCase& c : cases) {
        OnePlatform t;
        t.Falling(c.bottomOffset, c.centreOffset, c.speedY);
        LandOnPlatforms(t.w);
        // A landing on this plain platform sets SpeedY to -200; a miss leaves the given speed
        // untouched.
        EXPECT_EQ(t.w.state.SpeedY, c.lands ? -200 : c.speedY) << c.what;
    }
}

TEST(LandOnPlatforms, BouncesByKindAndBreaksFragilePlatforms)
{
    // Plain and drifting platforms bounce by -200 and springs by -500. A fragile one bounces by
    // -200 and turns broken and hidden in the same call, while a broken one no longer catches the
    // player at all.
    const struct {
        std::int16_t kind, speedY, kindAfter;
        bool visibleAfter;
    } cases[] = {
        {kPlain, -200, kPlain, true},
        {kSpring, -500, kSpring, true},
        {kDrifting, -200, kDrifting, true},
        {kFragile, -200, kBroken, false},
        {kBroken, 50, kBroken, true},  // broken: nothing happens
    };
    for (const auto& c : cases) {
        OnePlatform t;
        World& w = t.w;
        w.state.PlatformKind[4] = c.kind;
        t.Falling(10, 600, 50);
        LandOnPlatforms(w);
        EXPECT_EQ(w.state.SpeedY, c.speedY) << c.kind;
        EXPECT_EQ(w.state.PlatformKind[4], c.kindAfter) << c.kind;
        EXPECT_EQ(w.shpPlatform[4].Visible, c.visibleAfter) << c.kind;
    }
}

TEST(LandOnPlatforms, ABrokenPlatformLetsALaterOneCatchThePlayer)
{
    Game game;
    game.Started();
    game.ClearPlatforms();
    World& w = game.w;
    for (int i : {2, 6}) {
        w.shpPlatform[i].Left = 1000;
        w.shpPlatform[i].Top = 5000;
    }
    // Platforms 2 and 6 overlap exactly. With 2 broken, the scan passes it and lands on spring 6,
    // giving -500.
    w.state.PlatformKind[2] = kBroken;
    w.state.PlatformKind[6] = kSpring;
    w.shpPlayer.Left = 1300;
    w.shpPlayer.Top = 5000 + 10 - 495;
    w.state.SpeedY = 50;
    LandOnPlatforms(w);
    EXPECT_EQ(w.state.SpeedY, -500);

    // A bounce on the lower-numbered platform ends it: one landing a tick.
    w.state.PlatformKind[2] = kFragile;
    w.state.SpeedY = 50;
    LandOnPlatforms(w);
    // -200 rather than -500 shows platform 6 was not applied after platform 2 caught the player,
    // even though the player still overlaps it.
    EXPECT_EQ(w.state.SpeedY, -200);
    EXPECT_EQ(w.state.PlatformKind[2], kBroken);
}

TEST(LandOnPlatforms, NoLandingAtOrBelowTheFloorLine)
{
    // Platform 0 spans 11500 to 11875, so both bottoms lie inside it; only the floor line at 11700
    // separates them. A bottom exactly on the line is refused, while half a twip above it lands.
    for (const float bottom : {11700.0f, 11699.5f}) {
        Game game;
        game.Started();
        game.ClearPlatforms();
        World& w = game.w;
        Shape& q = w.shpPlatform[0];
        q.Left = 1000;
        q.Top = 11500;
        w.shpPlayer.Left = 1300;
        w.shpPlayer.Top = bottom - 495;
        w.state.SpeedY = 50;
        LandOnPlatforms(w);
        EXPECT_EQ(w.state.SpeedY, bottom < 11700 ? -200 : 50) << bottom;
    }
}

}  // namespace
}  // namespace vz::test
