// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "powerups/powerups.h"
#include "support/game.h"

namespace vz::test {
namespace {

// The three item steps that a played tick runs in a row.
void ItemSteps(World& w)
{
    // The order matters here: pickups are checked before ShowItems updates visibility, so an item
    // made visible in one round can only be collected in the next round.
    PlaceItems(w);
    CheckItemPickups(w);
    ShowItems(w);
}

// The three items: where each rides, how it is offered, shown and timed.
struct Item {
    const char* name;
    // Index into shpPlatform of the platform the item rides on; the Items fixture moves that
    // platform next to the player.
    int platform;
    // Sets or clears the item's offer flag in the state, the way recycling would.
    void (*offer)(GameState&, bool);
    bool (*offered)(const GameState&);
    bool (*shown)(const World&);
    // Member pointer to the item's countdown, read as w.state.*item.ticks, so one loop can check
    // all three timers.
    std::int16_t GameState::*ticks;
};

// The ring and balloon flags are 16-bit values compared with kTrue, while the widener's flag is a
// plain bool, so each entry wraps its own flag.
const Item kItems[] = {
    {"ring", 0, [](GameState& g, bool on) { g.RingOffered = ToFlag16(on); },
     [](const GameState& g) { return g.RingOffered == kTrue; },
     [](const World& w) { return w.shpInvincible.Visible; }, &GameState::InvincibleTicks},
    {"balloon", 9, [](GameState& g, bool on) { g.BalloonOffered = ToFlag16(on); },
     [](const GameState& g) { return g.BalloonOffered == kTrue; },
     [](const World& w) { return w.imgBalloon.Visible; }, &GameState::BalloonTicks},
    {"widener", 7, [](GameState& g, bool on) { g.WidenerOffered = on; },
     [](const GameState& g) { return g.WidenerOffered; },
     [](const World& w) { return w.imgBig.Visible; }, &GameState::WideTicks},
};

// A player standing where an item rides: the item's platform at (1000,
// 5000), every other platform out of reach, nothing offered yet.
struct Items : Game {
    // Defaults to platform 0, the ring's platform, so a bare Items t sets up the ring.
    explicit Items(int platform = 0)
    {
        Started();
        ClearPlatforms();
        w.shpPlatform[platform].Left = 1000;
        w.shpPlatform[platform].Top = 5000;
        w.shpPlayer.Left = 1300;
        w.shpPlayer.Top = 4500;
        ShowItems(w);  // nothing offered after a new game
    }
};

TEST(Items, RideCentredOnTheirPlatformsAtTheirCurrentSize)
{
    Items t;
    World& w = t.w;
    // A width of 1700 rather than the normal 1215 checks that items centre on the platform's
    // present width.
    w.shpPlatform[9].Width = 1700;
    PlaceItems(w);
    EXPECT_EQ(w.shpInvincible.Top, 5000 - 975);
    // 607.5 is half the normal platform width of 1215, and 487.5 is half the ring's width of 975,
    // so the ring sits centred on the platform.
    EXPECT_EQ(w.shpInvincible.Left, 1000 + 607.5f - 487.5f);
    // 850 is half of platform 9's 1700 width, and 727.5 is half the balloon's width.
    EXPECT_EQ(w.imgBalloon.Left, 240 + 850 - 727.5f);
    EXPECT_EQ(w.imgBalloon.Top, 12000 - 1095);
    EXPECT_EQ(w.imgBig.Left, 1560 + 607.5f - 757.5f);
    EXPECT_EQ(w.imgBig.Top, 12000 - 525);
}

TEST(Items, AnOfferIsFirstCollectableTwoTicksLater)
{
    for (const Item& item : kItems) {
        SCOPED_TRACE(item.name);
        Items t(item.platform);
        World& w = t.w;
        item.offer(w.state, true);  // offered by recycling late in tick N
        ItemSteps(w);               // tick N+1: still hidden at the test
        EXPECT_EQ(w.state.*item.ticks, 0);
        EXPECT_TRUE(item.shown(w));
        ItemSteps(w);               // tick N+2
        // Collection starts the item's countdown at 400 ticks and clears its offer in the same
        // round.
        EXPECT_EQ(w.state.*item.ticks, 400);
        EXPECT_FALSE(item.offered(w.state));
        EXPECT_FALSE(item.shown(w));  // hidden in the same tick
    }
}

TEST(Items, AWithdrawnOfferCanStillBeCollectedInTheNextTick)
{
    for (const Item& item : kItems) {
        SCOPED_TRACE(item.name);
        Items t(item.platform);
        World& w = t.w;
        item.offer(w.state, true);
        ItemSteps(w);
        // The item is already visible from the previous round, so the pickup check still sees it
        // after the offer is gone.
        item.offer(w.state, false);  // withdrawn by recycling
        ItemSteps(w);
        EXPECT_EQ(w.state.*item.ticks, 400);
    }
}

TEST(Items, AHiddenItemIsNotCollected)
{
    for (const Item& item : kItems) {
        SCOPED_TRACE(item.name);
        Items t(item.platform);
        World& w = t.w;
        // With no offer, the item stays hidden and both rounds leave its countdown at 0.
        ItemSteps(w);
        ItemSteps(w);
        EXPECT_EQ(w.state.*item.ticks, 0);
    }
}

TEST(Items, AllTouchedItemsAreCollectedInOneTick)
{
    Items t;
    World& w = t.w;
    for (int i : {9, 7}) {
        w.shpPlatform[i].Left = 1000;
        w.shpPlatform[i].Top = 5000;
    }
    w.state.RingOffered = w.state.BalloonOffered = kTrue;
    w.state.WidenerOffered = true;
    w.state.InvincibleTicks = 150;  // a second pickup starts again at 400
    ItemSteps(w);
    ItemSteps(w);
    EXPECT_EQ(w.state.InvincibleTicks, 400);
    EXPECT_EQ(w.state.BalloonTicks, 400);
    EXPECT_EQ(w.state.WideTicks, 400);
    EXPECT_FALSE(w.state.WidenerOffered);
}

TEST(TickInvincibility, FourHundredTicksWithTheLastEightyBlinking)
{
    Items t;
    World& w = t.w;
    w.state.InvincibleTicks = 400;
    std::string blink;
    // The first 320 ticks hold the steady look; the last 80 are recorded as # for shown and . for
    // hidden.
    for (int tick = 1; tick <= 400; ++tick) {
        TickInvincibility(w);
        if (tick <= 320) {
            ASSERT_EQ(w.shpPlayer.InvincibleLook, 5);
            ASSERT_EQ(w.shpPlayer.BorderWidth, 2);
        } else {
            blink += w.shpPlayer.Visible ? '#' : '.';
        }
    }
    // n = 80 hidden, 79..75 shown, 74..70 hidden, ..., 4..1 hidden.
    std::string expected = ".";
    for (int k = 0; k < 7; ++k)
        expected += "#####.....";
    // 1 + 7 × 10 + 9 = 80 characters, one for each blinking tick.
    expected += "#####....";
    EXPECT_EQ(blink, expected);
    EXPECT_EQ(w.state.InvincibleTicks, 0);
    EXPECT_EQ(w.shpPlayer.InvincibleLook, 5);  // switched off the tick after
    TickInvincibility(w);
    EXPECT_EQ(w.shpPlayer.InvincibleLook, 0);
    // The border goes back from 2 to 4 along with the look.
    EXPECT_EQ(w.shpPlayer.BorderWidth, 4);
}

TEST(TickInvincibility, NoticeOncePerRunClearingTheSteeringKeys)
{
    Items t;
    World& w = t.w;
    w.state.InvincibleTicks = 400;
    // Only the steering keys are cleared; FireHeld is set here to show it survives.
    w.state.LeftHeld = w.state.RightHeld = w.state.FireHeld = 1;
    TickInvincibility(w);
    EXPECT_EQ(t.frame.Notices(), 1);
    EXPECT_EQ(w.state.NoticeShown, kTrue);
    EXPECT_EQ(w.state.LeftHeld, 0);
    EXPECT_EQ(w.state.RightHeld, 0);
    EXPECT_EQ(w.state.FireHeld, 1);

    w.cmdStart.Visible = true;
    ClickStart(w);  // a new game keeps NoticeShown
    w.state.InvincibleTicks = 400;
    w.state.LeftHeld = 1;
    // The notice has already been shown, so this pass neither shows it again nor clears LeftHeld.
    TickInvincibility(w);
    EXPECT_EQ(t.frame.Notices(), 1);
    EXPECT_EQ(w.state.LeftHeld, 1);
}

TEST(TickInvincibility, NoticeTextIsExact)
{
    // Captures each notice text instead of counting notices, so the exact wording can be compared.
    struct Recorder : HeadlessFrame {
        std::vector<std::string> texts;
        void ShowNotice(std::string_view text) override { texts.emplace_back(text); }
    } frame;
    World w = MakeWorld(frame);
    Load(w);
    // The countdown is 100 here, not 400, yet the notice still appears on this tick.
    w.state.InvincibleTicks = 100;
    TickInvincibility(w);
    ASSERT_EQ(frame.texts.size(), 1u);
    EXPECT_EQ(frame.texts[0], "You are now temporarily invincible to monsters and their weapons.");
}

TEST(TickBalloon, LiftsFor399TicksThenKicksAndShrinksTheTickAfter)
{
    Items t;
    World& w = t.w;
    w.state.BalloonTicks = 400;
    std::string blink;
    for (int tick = 1; tick <= 399; ++tick) {
        // Forcing SpeedY before each call shows that TickBalloon overrides any speed set earlier
        // in the tick.
        w.state.SpeedY = -500;  // a bounce in the same tick is overridden
        TickBalloon(w);
        ASSERT_EQ(w.state.SpeedY, -90) << tick;
        ASSERT_EQ(w.imgPlayer.Width, 1455);
        ASSERT_EQ(w.imgPlayer.Height, 1095);
        if (tick > 320)
            blink += w.imgPlayer.Visible ? '#' : '.';
    }
    EXPECT_EQ(blink.substr(0, 11), ".#####.....");
    EXPECT_EQ(blink.substr(blink.size() - 8), "#####...");  // m = 9..2
    // On the 400th call the countdown reaches 0 and the player is kicked up at -300, but the
    // balloon size lasts one more call.
    TickBalloon(w);
    EXPECT_EQ(w.state.SpeedY, -300);
    EXPECT_EQ(w.state.BalloonTicks, 0);
    EXPECT_EQ(w.imgPlayer.Width, 1455);
    TickBalloon(w);
    EXPECT_EQ(w.imgPlayer.Width, 495);
    EXPECT_EQ(w.imgPlayer.Height, 495);
    EXPECT_EQ(w.state.SpeedY, -300);
}

TEST(TickWidener, WideThroughTheLastTickThenNormal)
{
    Items t;
    World& w = t.w;
    // Two calls use up the countdown while the platforms stay at 1700 × 530; the third call
    // restores 1215 × 375.
    w.state.WideTicks = 2;
    TickWidener(w);
    TickWidener(w);
    for (const Shape& q : w.shpPlatform) {
        EXPECT_EQ(q.Width, 1700);
        EXPECT_EQ(q.Height, 530);
    }
    EXPECT_EQ(w.state.WideTicks, 0);
    TickWidener(w);
    EXPECT_EQ(w.shpPlatform[12].Width, 1215);
    EXPECT_EQ(w.shpPlatform[12].Height, 375);
}

// A new game started while all three items run still applies them during its first tick, then
// resets them at the end of that tick.
TEST(NewGame, FirstTickStillLandsOnTheWidenedPlatforms)
{
    Game game;
    game.Started();
    World& w = game.w;
    w.state.WideTicks = 300;
    w.state.BalloonTicks = 200;
    w.state.InvincibleTicks = 200;
    game.Ticks(1);
    w.cmdStart.Visible = true;
    ClickStart(w);
    // Platform 11 widened reaches down to 10200 + 530; put the player's
    // bottom edge in the widened part only.
    w.shpPlayer.Top = 10200 + 450 - 495;
    w.state.SpeedY = 10;
    EXPECT_EQ(w.shpPlatform[11].Height, 530);
    EXPECT_EQ(w.imgPlayer.Width, 1455);
    game.Ticks(1);
    // A landing sets SpeedY to -200; without the widening the player would have kept falling at
    // 10.
    EXPECT_EQ(w.state.SpeedY, -200);  // landed on the enlarged area
    EXPECT_EQ(w.shpPlatform[11].Height, 375);
    EXPECT_EQ(w.shpPlayer.BorderWidth, 4);
    EXPECT_EQ(w.shpPlayer.InvincibleLook, 0);
    EXPECT_EQ(w.imgPlayer.Width, 495);
}

}  // namespace
}  // namespace vz::test
