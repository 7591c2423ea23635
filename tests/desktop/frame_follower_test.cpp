// SPDX-License-Identifier: MIT
// The real window follows the world's frame model, and the model hears of
// what the desktop did, without the two ever fighting.
#include <gtest/gtest.h>

#include "desktop/frame_follower.h"

namespace vz::desktop {
namespace {

constexpr int kT = 15;
constexpr PixelFrame kStart{100, 50, 374, 818};

FrameGeometry Model(int x, int width, int height = kStart.height)
{
    return {float(width * kT), float(height * kT), float(x * kT)};
}

PixelFrame At(int x, int width, int y = kStart.y, int height = kStart.height)
{
    return {x, y, width, height};
}

class Follower : public ::testing::Test {
protected:
    void SetUp() override { f.Start(kStart, Model(kStart.x, kStart.width)); }

    // Looks `n` times at the same real frame and returns what the last look
    // said, checking that the ones before said nothing.
    std::optional<FrameGeometry> LookRepeatedly(const PixelFrame& real, int n)
    {
        for (int i = 1; i < n; ++i)
            EXPECT_FALSE(f.Look(real)) << "look " << i;
        return f.Look(real);
    }

    FrameFollower f{kT, 0};
};

TEST_F(Follower, AGrantedRequestIsNoInputAndIsNotRepeated)
{
    const auto ask = f.Follow(Model(98, 378));
    ASSERT_TRUE(ask);
    EXPECT_EQ(*ask, At(98, 378)) << "the top and height stay the desktop's";
    EXPECT_FALSE(f.Follow(Model(98, 378))) << "still waiting: not asked twice";

    EXPECT_FALSE(f.Look(At(100, 378))) << "a request answered in steps";
    EXPECT_FALSE(f.Look(At(98, 378)));
    EXPECT_FALSE(f.Follow(Model(98, 378)));
    EXPECT_FALSE(f.Look(At(98, 378)));
}

TEST_F(Follower, ADesktopThatAnswersElsewhereIsHeardAndNotFought)
{
    ASSERT_TRUE(f.Follow(Model(-40, 500)));
    // The window manager keeps the window on the screen.
    const auto heard = LookRepeatedly(At(0, 500), FrameFollower::kAnswerLooks);
    ASSERT_TRUE(heard);
    EXPECT_EQ(*heard, Model(0, 500));

    // The rules keep wanting the same place: nobody asks again.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(f.Follow(Model(-40, 500)));
        EXPECT_FALSE(f.Look(At(0, 500)));
    }
    // A new wish is asked for.
    EXPECT_TRUE(f.Follow(Model(-41, 502)));
}

TEST_F(Follower, ADragIsHeardAndUndone)
{
    const auto heard = f.Look(At(300, 374, 80));
    ASSERT_TRUE(heard);
    EXPECT_EQ(*heard, Model(300, 374));
    const auto back = f.Follow(Model(100, 374));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, At(100, 374, 80)) << "sideways back; the vertical move stays";
}

TEST_F(Follower, AMoveOfSomeoneElsesIsToldFromAnAnswer)
{
    EXPECT_FALSE(f.Moved(kStart));
    EXPECT_TRUE(f.Moved(At(110, 374))) << "dragged sideways";
    EXPECT_TRUE(f.Moved(At(100, 374, 60))) << "dragged down";
    ASSERT_TRUE(f.Follow(Model(98, 378)));
    EXPECT_FALSE(f.Moved(At(98, 378))) << "the answer";
    EXPECT_FALSE(f.Moved(At(100, 378))) << "a step of it";
    EXPECT_TRUE(f.Moved(At(130, 378)));
    EXPECT_TRUE(f.Moved(At(98, 378, 90)));
}

// The player took hold of the window while a request was on its way, and
// dropped it elsewhere: the wish is asked for once more, and a desktop that
// keeps the window where it was dropped is heard, not fought.
TEST_F(Follower, LetGoTheWishIsAskedOnceMore)
{
    ASSERT_TRUE(f.Follow(Model(98, 378)));
    f.LetGo();
    const auto dropped = f.Look(At(300, 374));
    ASSERT_TRUE(dropped) << "where it was dropped is heard";
    EXPECT_EQ(*dropped, Model(300, 374));
    const auto back = f.Follow(Model(98, 378));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, At(98, 378));
    EXPECT_FALSE(LookRepeatedly(At(300, 374), FrameFollower::kAnswerLooks));
    EXPECT_FALSE(f.Follow(Model(98, 378))) << "kept where it was dropped: not asked again";
}

TEST_F(Follower, ASilentRefusalIsNotAskedAgain)
{
    ASSERT_TRUE(f.Follow(Model(90, 380)));
    EXPECT_FALSE(LookRepeatedly(kStart, FrameFollower::kAnswerLooks)) << "nothing changed";
    EXPECT_FALSE(f.Follow(Model(90, 380)));
}

TEST_F(Follower, WhatTheWorldCannotSeeIsNoInput)
{
    EXPECT_FALSE(f.Look(At(kStart.x, kStart.width, kStart.y + 200))) << "up or down only";
    const auto taller = f.Look(At(kStart.x, kStart.width, kStart.y, 900));
    ASSERT_TRUE(taller);
    EXPECT_EQ(taller->Height, 900.0f * kT) << "a new height moves the floor line";
}

TEST(FrameFollowerPlayback, TheWindowFollowsTheChangesOfAModelFromElsewhere)
{
    // A recording made on another desktop: its frame is not this window's.
    FrameFollower f(kT, 0);
    f.Start(kStart, Model(604, 374, 818));
    EXPECT_FALSE(f.Follow(Model(604, 374, 818))) << "the window stays as it opened";
    const auto grown = f.Follow(Model(602, 378, 818));
    ASSERT_TRUE(grown);
    EXPECT_EQ(*grown, At(kStart.x - 2, kStart.width + 4));
}

TEST(FrameFollowerModel, KeepsWithinTheRangesOfAFrameInput)
{
    const struct {
        PixelFrame real;
        FrameGeometry model;
    } cases[] = {
        {{10, 0, 374, 818}, {5610, 12270, 150}},
        {{-5000, 0, 374, 818}, {5610, 12270, -32768}},
        {{5000, 0, 3000, 3000}, {32767, 32767, 32767}},
        {{0, 0, 0, 0}, {1, 1, 0}},
    };
    const FrameFollower f(kT, 0);
    for (const auto& c : cases) {
        const FrameGeometry m = f.ToModel(c.real);
        EXPECT_EQ(m, c.model) << c.real.x << " " << c.real.width;
    }
    // Left counts from the screen the window is on.
    EXPECT_EQ(FrameFollower(kT, 1920).ToModel({1930, 0, 374, 818}).Left, 150.0f);
}

}  // namespace
}  // namespace vz::desktop
