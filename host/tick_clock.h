// SPDX-License-Identifier: MIT
// Paces the game at a fixed 64 ticks a second on an absolute grid, so that
// timer lateness never accumulates into a slower game.
#pragma once

#include <algorithm>
#include <chrono>

namespace vz::host {

class TickClock {
public:
    using Clock = std::chrono::steady_clock;
    using Duration = std::chrono::nanoseconds;

    // 1/64 s exactly.
    static constexpr Duration kPeriod{15'625'000};

    // Further behind the grid than this, the game skips ahead instead of
    // catching up (a stall: the notice box, a suspended process). A shorter
    // hiccup of the machine is made up, so that a second still holds 64
    // ticks.
    static constexpr Duration kMaxLag = 16 * kPeriod;

    // While making up lost ticks, never more than two a period: the game
    // speeds up for a moment instead of jumping.
    static constexpr Duration kCatchUpGap = kPeriod / 2;

    // The first tick falls due one period after `now`.
    void Start(Clock::time_point now);

    // Drops the old grid; the next tick falls due one period after `now`.
    void Resync(Clock::time_point now) { Start(now); }

    // Whether the tick at the head of the grid may run at `now`. A timer
    // that fires a little early still counts, so that millisecond timer
    // resolution does not push every tick a whole millisecond late.
    bool Due(Clock::time_point now) const { return now + kEarly >= Target(); }

    // Whether the grid has a tick due at `now` at all, the catch-up gap
    // aside: for ticks that change nothing on screen and may run in a batch.
    bool Behind(Clock::time_point now) const { return now + kEarly >= next_; }

    // Called once a tick has run at `now`: moves to the next grid point, or
    // resynchronises when the game has fallen too far behind. `slept` is how
    // long the caller let ticks fall due on purpose (a resting window): that
    // much more lag is made up too.
    void Advance(Clock::time_point now, Duration slept = Duration::zero());

    // How long to arm the timer for the next tick, in whole milliseconds,
    // rounded to the nearest so that the tick lands within half a
    // millisecond of the grid. Never negative.
    int DelayMs(Clock::time_point now) const;

    Clock::time_point Next() const { return next_; }

private:
    static constexpr Duration kEarly{500'000};

    // When the next tick may run: its grid point, but not sooner than the
    // catch-up gap after the last tick.
    Clock::time_point Target() const { return std::max(next_, last_ + kCatchUpGap); }

    Clock::time_point next_{};
    Clock::time_point last_{};
};

}  // namespace vz::host
