// SPDX-License-Identifier: MIT
// Every game can end: whatever the window's height, a killed or fallen
// player brings the Start button back, and the next press starts anew.
#include <gtest/gtest.h>

#include "core/flow.h"
#include "support/game.h"

namespace vz::hardening {
namespace {

using test::Game;

TEST(GameEnd, TheStartButtonComesBackInAnyWindowHeight)
{
    // The dead face stops once its top passes 30000; windows taller than
    // that stop plus the 560-twip floor margin are the ones at risk.
    const float heights[] = {1, 12260, 30000, 30561, 31000, 32767};
    const struct {
        const char* name;
        void (*end)(Game&);
    } endings[] = {
        {"killed", [](Game& g) { KillPlayer(g.w); }},
        {"fallen out",  // nothing to land on, at any height
         [](Game& g) {
             for (Shape& q : g.w.shpPlatform)
                 q.Left = 1e6f;
         }},
    };
    for (float height : heights)
        for (const auto& e : endings) {
            SCOPED_TRACE(std::string(e.name) + " in a window " + std::to_string(height) +
                         " high");
            Game game;
            game.frame.SetHeight(height);
            game.Started();
            e.end(game);
            int ticks = 0;
            while (!game.w.cmdStart.Visible && ticks < 20000) {
                game.Ticks(1);
                ++ticks;
            }
            ASSERT_TRUE(game.w.cmdStart.Visible) << "no Start button after " << ticks << " ticks";
            ClickStart(game.w);
            EXPECT_EQ(game.g().PlayerDead, 0);
            EXPECT_FALSE(game.w.cmdStart.Visible);
            EXPECT_EQ(game.w.shpPlayer.Top, 9000);
        }
}

}  // namespace
}  // namespace vz::hardening
