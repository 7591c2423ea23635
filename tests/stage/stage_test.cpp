// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "support/game.h"
#include "core/stage.h"

namespace vz::test {
namespace {

TEST(StageColour, SamplesAcrossTheBands)
{
    const struct {
        double score;
        Rgb colour;
    } cases[] = {
        {0, {0, 255, 255}},
        {50000, {0, 64, 255}},
        {66666, {0, 0, 255}},   // last score of the first band
        {66667, {0, 0, 255}},   // first of the second: moves by less than a unit
        {100000, {0, 0, 180}},
        {112660, {0, 0, 151}},  // products taken left to right decide these two
        {124660, {0, 0, 125}},
        {133333, {0, 0, 105}},
        {133334, {0, 0, 105}},
        {150000, {64, 64, 143}},
        {200000, {255, 255, 255}},
        {250000, {255, 255, 255}},  // (446, 446, 368) held at white
        {1e7, {255, 255, 255}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StageColour(c.score), c.colour) << c.score;
}

TEST(SetStage, WidensTheWindowAroundItsCentre)
{
    const struct {
        double score;
        float width, left;
    } cases[] = {
        {0, 5610, 9060},
        {100000, 7610, 8060},
        {25, 5610.5f, 9059.75f},
        {12345, 5856.9f, 8936.55f},
    };
    for (const auto& c : cases) {
        Game game;
        game.g().Score = c.score;
        SetStage(game.w);
        EXPECT_EQ(game.frame.Width(), c.width) << c.score;
        EXPECT_EQ(game.frame.Left(), c.left) << c.score;
        EXPECT_EQ(game.frame.Height(), 12260);
    }
}

TEST(SetStage, PutsAMovedWindowBackAndANewGameBackToItsStartSize)
{
    Game game;
    game.Started();
    game.g().Score = 5000;
    game.frame.SetLeft(100);  // dragged by the user
    game.Ticks(1);
    EXPECT_EQ(game.frame.Left(), 9060 - 50);
    EXPECT_EQ(game.frame.Width(), 5610 + 100);

    game.w.cmdStart.Visible = true;
    ClickStart(game.w);
    game.Ticks(1);
    EXPECT_EQ(game.frame.Left(), 9060);
    EXPECT_EQ(game.frame.Width(), 5610);
    EXPECT_EQ(game.w.BackColor, (Rgb{0, 255, 255}));
}

}  // namespace
}  // namespace vz::test
