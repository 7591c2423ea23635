// SPDX-License-Identifier: MIT
// A world on a headless frame, loaded, for tests.
#pragma once

#include "core/flow.h"
#include "core/headless_frame.h"
#include "core/numeric.h"
#include "core/tick.h"
#include "core/world.h"

namespace vz::test {

struct Game {
    HeadlessFrame frame;
    World w;

    explicit Game(std::uint64_t seed = 0) : w(MakeWorld(frame, seed)) { Load(w); }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Both presses of the Start button: how-to-play, then the first game.
    Game& Started()
    {
        ClickStart(w);
        ClickStart(w);
        return *this;
    }

    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            RunTick(w);
    }

    // Every platform far below the player and out of reach of the landing
    // test, so a phase can be tried alone.
    void ClearPlatforms()
    {
        for (Shape& q : w.shpPlatform)
            q.Top = 12000;
    }

    GameState& g() { return w.state; }
};

}  // namespace vz::test
