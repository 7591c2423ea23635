// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "support/game.h"

namespace vz::test {
namespace {

TEST(Load, RecordsHomesFrameAndTitle)
{
    Game game;
    const World& w = game.w;
    const int homeLeft[] = {2640, 840, 3120, 4200, 2160, 240, 3360, 1560, 5160, 240, 4320, 2520, 600};
    const int homeTop[] = {7560, 6480, 5520, 4560, 3480, 2400, 1680, 600, -360, 8520, 9240, 10200, 11040};
    for (int i = 0; i < kPlatforms; ++i) {
        EXPECT_EQ(w.state.PlatformHomeLeft[i], homeLeft[i]) << i;
        EXPECT_EQ(w.state.PlatformHomeTop[i], homeTop[i]) << i;
    }
    EXPECT_EQ(w.state.GameMode, kTitle);
    // The outer frame, not the client area's 5490.
    EXPECT_EQ(w.state.BaseWidth, 5610);
    EXPECT_EQ(w.state.BaseLeft, 9060);
    for (const Shape& b : w.shpBullet)
        EXPECT_EQ(b.FillColor, kRed);  // bullet 6 was laid out yellow
    EXPECT_EQ(w.imgMenu.Left, 0);
    EXPECT_TRUE(w.imgMenu.Visible);
    EXPECT_EQ(w.imgHowToPlay.Left, 0);
    EXPECT_FALSE(w.imgHowToPlay.Visible);
    EXPECT_TRUE(w.cmdStart.Visible);
    EXPECT_EQ(w.BackColor, (Rgb{0, 0, 128}));
}

TEST(Load, SaturatesAFrameBeyondSixteenBits)
{
    HeadlessFrame frame(40000, 12260, -40000);
    World w = MakeWorld(frame);
    Load(w);
    EXPECT_EQ(w.state.BaseWidth, 32767);
    EXPECT_EQ(w.state.BaseLeft, -32768);
}

TEST(StartButton, FirstPressShowsHowToPlaySecondStartsAGame)
{
    Game game;
    World& w = game.w;
    ClickStart(w);
    EXPECT_TRUE(w.imgHowToPlay.Visible);
    EXPECT_EQ(w.state.HowToPlaySeen, kTrue);
    EXPECT_EQ(w.state.GameMode, kTitle);
    EXPECT_TRUE(w.cmdStart.Visible);

    ClickStart(w);
    EXPECT_EQ(w.state.GameMode, kPlaying);
    EXPECT_FALSE(w.imgHowToPlay.Visible);
    EXPECT_FALSE(w.imgMenu.Visible);
    EXPECT_FALSE(w.cmdStart.Visible);
    EXPECT_EQ(w.shpPlayer.Left, 2640);
    EXPECT_EQ(w.shpPlayer.Top, 9000);
    EXPECT_EQ(w.state.StretchLeft, 20000);
    for (const Shape& b : w.shpBullet) {
        EXPECT_EQ(b.Left, kParked);
        EXPECT_EQ(b.Top, kParked);
    }

    // A hidden button cannot be pressed: the game goes on undisturbed.
    game.Ticks(3);
    const float top = w.shpPlayer.Top;
    ClickStart(w);
    EXPECT_EQ(w.shpPlayer.Top, top);
    EXPECT_EQ(w.state.SpeedY, 21);
}

TEST(StartButton, AfterAGameEveryPressStartsAnotherAtOnce)
{
    Game game;
    game.Started();
    World& w = game.w;
    w.state.Score = 777;
    w.cmdStart.Visible = true;  // the game has ended
    ClickStart(w);
    EXPECT_EQ(w.state.Score, 0);
    EXPECT_FALSE(w.imgHowToPlay.Visible);  // never shown again this run
    EXPECT_FALSE(w.cmdStart.Visible);
}

TEST(MenuStart, ActsAsTheButtonOnlyBeforeTheFirstGame)
{
    Game game;
    World& w = game.w;
    MenuStart(w);
    EXPECT_TRUE(w.imgHowToPlay.Visible);
    MenuStart(w);
    EXPECT_EQ(w.state.GameMode, kPlaying);

    w.state.Score = 500;
    w.cmdStart.Visible = true;  // even with the button shown again
    MenuStart(w);
    EXPECT_EQ(w.state.Score, 500);
}

TEST(MenuExit, AsksTheFrontEndToClose)
{
    Game game;
    EXPECT_FALSE(game.w.ExitRequested);
    MenuExit(game.w);
    EXPECT_TRUE(game.w.ExitRequested);
}

TEST(Keys, SetAndClearTheHeldFlagsInEveryMode)
{
    const struct {
        int code;
        std::int16_t GameState::*flag;
    } keys[] = {
        {kKeyLeft, &GameState::LeftHeld},
        {kKeyRight, &GameState::RightHeld},
        {kKeyUp, &GameState::FireHeld},
    };
    for (const std::int16_t mode : {kTitle, kPlaying, kPaused}) {
        for (const auto& k : keys) {
            Game game;
            game.g().GameMode = mode;
            KeyDown(game.w, k.code);
            EXPECT_EQ(game.g().*k.flag, 1) << k.code;
            KeyUp(game.w, k.code);
            EXPECT_EQ(game.g().*k.flag, 0) << k.code;
        }
    }
    Game game;
    KeyDown(game.w, 65);  // any other key does nothing
    KeyUp(game.w, kKeySpace);
    EXPECT_EQ(game.g().GameMode, kTitle);
}

TEST(Keys, SpacePausesAndResumesLeavingTheGameAsItWas)
{
    Game game;
    game.Started().Ticks(20);
    World& w = game.w;
    const float top = w.shpPlayer.Top;
    const auto speedY = w.state.SpeedY;
    const auto phase = w.state.TickPhase;

    KeyDown(w, kKeySpace);
    EXPECT_EQ(w.state.GameMode, kPaused);
    KeyDown(w, kKeyLeft);  // held while paused: only the flag changes
    game.Ticks(30);
    EXPECT_EQ(w.shpPlayer.Top, top);
    EXPECT_EQ(w.state.SpeedY, speedY);
    EXPECT_EQ(w.state.TickPhase, phase);
    EXPECT_EQ(w.state.SpeedX, 0);

    KeyDown(w, kKeySpace);
    EXPECT_EQ(w.state.GameMode, kPlaying);
    game.Ticks(1);
    EXPECT_EQ(w.state.SpeedX, -10);  // steers from the first tick on
}

TEST(Keys, SpaceBeforeTheFirstGamePlaysTheLaidOutWorldBehindTheTitle)
{
    Game game;
    World& w = game.w;
    KeyDown(w, kKeySpace);
    EXPECT_EQ(w.state.GameMode, kPlaying);
    game.Ticks(1);
    EXPECT_EQ(w.shpPlayer.Left, 2880);
    EXPECT_EQ(w.shpPlayer.Top, 9120);
    EXPECT_TRUE(w.imgMenu.Visible);
    // Bullet 6 stands half parked: it neither flies nor is fired.
    EXPECT_EQ(w.shpBullet[6].Left, 3120);
    EXPECT_EQ(w.shpBullet[6].Top, kParked);
    EXPECT_EQ(w.shpBullet[0].Top, 360 - 300);

    MenuStart(w);  // the menu no longer works
    EXPECT_FALSE(w.imgHowToPlay.Visible);
    ClickStart(w);  // the button does: first the how-to-play sheet
    EXPECT_TRUE(w.imgHowToPlay.Visible);
    ClickStart(w);
    EXPECT_EQ(w.shpPlayer.Top, 9000);
}

TEST(KillPlayer, ParksBulletsShowsTheDeadFaceAndLeavesTheRest)
{
    Game game;
    game.Started();
    World& w = game.w;
    w.shpBullet[3].Left = 100;
    w.shpBullet[3].Top = 200;
    w.state.BulletReflected[3] = kTrue;
    w.state.FireHeld = 1;
    w.state.SpeedY = 42;
    KillPlayer(w);
    KillPlayer(w);  // twice changes nothing further
    EXPECT_EQ(w.state.PlayerDead, kTrue);
    EXPECT_EQ(w.imgPlayer.Pic, Picture::DeadFace);
    EXPECT_EQ(w.state.FireHeld, 0);
    EXPECT_EQ(w.shpBullet[3].Left, kParked);
    EXPECT_EQ(w.shpBullet[3].Top, kParked);
    EXPECT_EQ(w.state.BulletReflected[3], kTrue);
    EXPECT_EQ(w.state.SpeedY, 42);
    EXPECT_EQ(w.state.GameMode, kPlaying);

    ClickStart(w);  // hidden until the dead face has dropped out
    EXPECT_EQ(w.state.PlayerDead, kTrue);
}

TEST(DeathFall, HalvesTheSidewaysSpeedAndShowsStartBelowTheFloor)
{
    Game game;
    game.Started();
    World& w = game.w;
    w.shpPlayer.Top = 11000;
    w.shpPlayer.Left = 1000;
    w.state.SpeedX = 10;
    w.state.SpeedY = 0;
    KillPlayer(w);
    const int phase = w.state.TickPhase;

    const float lefts[] = {1010, 1015, 1017, 1018, 1018, 1018};
    const float tops[] = {11000, 11010, 11030, 11060, 11100, 11150};
    for (int i = 0; i < 6; ++i) {
        game.Ticks(1);
        EXPECT_EQ(w.shpPlayer.Left, lefts[i]) << "tick " << i;
        EXPECT_EQ(w.shpPlayer.Top, tops[i]) << "tick " << i;
        EXPECT_FALSE(w.cmdStart.Visible);
    }
    EXPECT_EQ(w.state.TickPhase, phase);  // stands still during the fall
    // The floor line is the frame's height less 560: 11700.
    w.shpPlayer.Top = 11700;
    w.state.SpeedY = 0;
    game.Ticks(1);
    EXPECT_FALSE(w.cmdStart.Visible);
    w.state.SpeedY = 1;
    game.Ticks(1);
    EXPECT_TRUE(w.cmdStart.Visible);
}

TEST(DeathFall, StopsAtTheDeathFloorWhileTheSpeedSaturates)
{
    Game game;
    game.Started();
    World& w = game.w;
    KillPlayer(w);
    game.Ticks(5000);
    EXPECT_GE(w.shpPlayer.Top, 30000);
    EXPECT_LT(w.shpPlayer.Top, 30000 + 32767);
    const float top = w.shpPlayer.Top;
    game.Ticks(10);
    EXPECT_EQ(w.shpPlayer.Top, top);
    EXPECT_EQ(w.state.SpeedY, 32767);  // held at the limit, not wrapped
}

// A window taller than the stop plus the floor margin: the face still stops
// at the death floor, above the floor line, and the Start button shows as it
// comes to rest, so a new game can begin.
TEST(DeathFall, AFaceAtRestAboveTheFloorLineStillBringsBackStart)
{
    Game game;
    game.frame.SetHeight(31000);  // floor line at 30440
    game.Started();
    World& w = game.w;
    w.shpPlayer.Top = 29900;
    w.state.SpeedY = 90;
    KillPlayer(w);
    game.Ticks(1);
    EXPECT_EQ(w.shpPlayer.Top, 29990);
    EXPECT_FALSE(w.cmdStart.Visible);
    game.Ticks(1);
    EXPECT_EQ(w.shpPlayer.Top, 30090);
    EXPECT_TRUE(w.cmdStart.Visible);
    game.Ticks(3);
    EXPECT_EQ(w.shpPlayer.Top, 30090);
}

TEST(FallenOut, ShowsStartButKeepsPlaying)
{
    Game game;
    game.Started();
    World& w = game.w;
    game.ClearPlatforms();
    w.shpPlayer.Top = 11700;
    w.state.SpeedY = 0;
    game.Ticks(1);  // moves 0: exactly on the line is not below it
    EXPECT_FALSE(w.cmdStart.Visible);
    game.Ticks(1);
    EXPECT_TRUE(w.cmdStart.Visible);
    EXPECT_EQ(w.state.GameMode, kPlaying);
    EXPECT_EQ(w.state.PlayerDead, kFalse);
    const int phase = w.state.TickPhase;
    game.Ticks(1);
    EXPECT_NE(w.state.TickPhase, phase);  // the play branch goes on
}

TEST(FallenOut, SpeedYSaturatesWhileTheGameWaits)
{
    Game game;
    game.Started();
    game.ClearPlatforms();
    game.w.shpPlayer.Top = 20000;
    game.Ticks(6000);
    EXPECT_EQ(game.g().SpeedY, 32767);
}

}  // namespace
}  // namespace vz::test
