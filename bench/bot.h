// SPDX-License-Identifier: MIT
// A simple player for the benchmarks: starts games, steers the ball onto the
// platform below, fires at enemies and in bursts, pauses now and then, and
// starts again after each game. Deterministic, so a script it writes replays
// exactly the game it played.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/input.h"
#include "core/world.h"

namespace vz::bench {

class Bot {
public:
    // The input to give after `tick` ticks, seeing the world as it is then.
    void Decide(std::int64_t tick, const World& w, std::vector<Input>& out);

private:
    void Hold(int key, bool want, std::vector<Input>& out);

    bool held_[256] = {};
    std::int64_t startAt_ = -1;  // when to click Start next
    std::int64_t pauseUntil_ = -1;
};

}  // namespace vz::bench
