// SPDX-License-Identifier: MIT
// No bullet is lost to the pool: each one is parked or in flight.
#include <gtest/gtest.h>

#include "core/flow.h"
#include "support/game.h"

namespace vz::hardening {
namespace {

using test::Game;

bool Parked(const Shape& b) { return b.Left == kParked && b.Top == kParked; }
bool Flying(const Shape& b) { return b.Left != kParked && b.Top != kParked; }

// A player whose move ends at Left -1180 would launch a bullet at exactly
// Left -1000 (its centre 180 twips in): a hard left steer past the window's
// left edge, just before the wrap. Such a bullet could neither fly nor be
// fired again until the next game.
TEST(BulletPool, NoLaunchLeavesABulletHalfParked)
{
    Game game;
    game.Started();
    game.ClearPlatforms();
    World& w = game.w;
    w.shpPlayer.Left = -100;
    game.g().SpeedX = -1080;
    KeyDown(w, kKeyUp);
    game.g().TickPhase = 1;
    for (int t = 0; t < 3; ++t) {
        game.Ticks(1);
        for (int i = 0; i < kBullets; ++i)
            ASSERT_TRUE(Parked(w.shpBullet[i]) || Flying(w.shpBullet[i]))
                << "bullet " << i << " at (" << w.shpBullet[i].Left << ", "
                << w.shpBullet[i].Top << ") after tick " << t;
    }
    // Two ticks on, with the player elsewhere, the first bullet goes out.
    EXPECT_TRUE(Flying(w.shpBullet[0]));
}

}  // namespace
}  // namespace vz::hardening
