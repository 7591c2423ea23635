// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "climb/climb.h"
#include "support/game.h"

namespace vz::test {
namespace {

struct ScrollCase {
    float top;
    int shift;
};

TEST(ScrollView, ShiftIsTheRoundedDistanceAboveTheLine)
{
    // The scroll line is Top 6400, and the shift is 6400 - Top rounded half to even: 0.4 and 0.5
    // give 0, and 1.5 gives 2. Any Top below the line still scrolls, snapping the player to 6400
    // and writing the caption; -1 marks the case with no scroll.
    const ScrollCase cases[] = {
        {6400, -1},  // on the line: no scroll at all
        {6399.6f, 0},
        {6399.5f, 0},  // halves go to the even neighbour
        {6398.5f, 2},
        {6300, 100},
    };
    for (const ScrollCase& c : cases) {
        Game game;
        game.Started();
        World& w = game.w;
        w.state.Score = 1000;
        w.lblScore.Caption = "stale";
        w.shpPlayer.Top = c.top;
        w.imgEnemy[0].Top = 50;
        w.shpBullet[0].Top = 70;
        w.shpInvincible.Top = 90;
        ScrollView(w);
        // Everything scrolled moves down by the shift, Score gains it and StretchLeft loses it. In
        // a started game platform 3 sits at 4560, the missile and the shot at 960, and the mirror
        // at 2280.
        const int s = c.shift < 0 ? 0 : c.shift;
        EXPECT_EQ(w.shpPlayer.Top, c.shift < 0 ? c.top : 6400) << c.top;
        EXPECT_EQ(w.shpPlatform[3].Top, 4560 + s) << c.top;
        EXPECT_EQ(w.shpMissile.Top, 960 + s);
        EXPECT_EQ(w.shpEnemyBullet.Top, 960 + s);
        EXPECT_EQ(w.shpMirror.Top, 2280 + s);
        EXPECT_EQ(w.state.Score, 1000 + s);
        EXPECT_EQ(w.state.StretchLeft, 20000 - s);
        // Riders and bullets are not moved by the scroll.
        EXPECT_EQ(w.imgEnemy[0].Top, 50);
        EXPECT_EQ(w.shpBullet[0].Top, 70);
        EXPECT_EQ(w.shpInvincible.Top, 90);
        // The caption is written on every scroll, even a zero one.
        EXPECT_EQ(w.lblScore.Caption, c.shift < 0 ? "stale" : std::to_string(1000 + s));
    }
}

TEST(ScrollView, MovesHiddenAndParkedObjectsToo)
{
    Game game;
    game.Started();
    World& w = game.w;
    // Hidden, broken and parked objects shift like the rest. The player at 6390 gives a shift of
    // 10, applied even to the parked missile.
    w.shpPlatform[2].Visible = false;
    w.state.PlatformKind[2] = kBroken;
    w.shpMissile.Top = kParked;
    w.shpMirror.Visible = false;
    w.shpPlayer.Top = 6390;
    ScrollView(w);
    EXPECT_EQ(w.shpPlatform[2].Top, 5520 + 10);
    EXPECT_EQ(w.shpMissile.Top, kParked + 10);
    EXPECT_EQ(w.shpMirror.Top, 2280 + 10);
}

TEST(ScrollView, StretchesAlternateAndDropWhatPassedZero)
{
    // StretchLeft counts down by the shift. Once it reaches zero or below, FragileStretch flips
    // and StretchLeft restarts at 15000 for a fragile stretch or 20000 for a normal one, and any
    // overshoot is discarded.
    const struct {
        std::int16_t fragile, left;
        int shift;
        std::int16_t fragileAfter, leftAfter;
    } cases[] = {
        {0, 100, 100, 1, 15000},  // exactly 0 ends the stretch
        {0, 100, 99, 0, 1},
        {0, 50, 100, 1, 15000},   // 50 past zero is dropped
        {1, 30, 40, 0, 20000},
        {0, 0, 0, 1, 15000},      // a zero shift still ends an empty stretch
    };
    for (const auto& c : cases) {
        Game game;
        game.Started();
        World& w = game.w;
        w.state.FragileStretch = c.fragile;
        w.state.StretchLeft = c.left;
        // 6399.6 scrolls by a rounded 0, whereas exactly 6400 would not scroll at all.
        w.shpPlayer.Top = c.shift == 0 ? 6399.6f : float(6400 - c.shift);
        ScrollView(w);
        EXPECT_EQ(w.state.FragileStretch, c.fragileAfter) << c.left << "-" << c.shift;
        EXPECT_EQ(w.state.StretchLeft, c.leftAfter) << c.left << "-" << c.shift;
    }
}

TEST(ScrollView, CaptionIsTheWholeScoreInPlainDigits)
{
    Game game;
    game.Started();
    World& w = game.w;
    w.state.Score = 12344;
    // One twip above the line shifts by 1, taking the score from 12344 to 12345.
    w.shpPlayer.Top = 6399;
    ScrollView(w);
    EXPECT_EQ(w.lblScore.Caption, "12345");
}

TEST(ScrollView, NewGameKeepsTheOldCaptionUntilTheFirstScroll)
{
    Game game;
    game.Started();
    World& w = game.w;
    w.lblScore.Caption = "4321";
    w.cmdStart.Visible = true;
    ClickStart(w);
    // No scroll happens in these three ticks, so the caption written before the click is kept.
    game.Ticks(3);
    EXPECT_EQ(w.lblScore.Caption, "4321");
}

}  // namespace
}  // namespace vz::test
