// SPDX-License-Identifier: MIT
#include "host/tick_clock.h"

namespace vz::host {

// Keeps a fixed tick grid: Start places it, Advance steps it once per tick run, and DelayMs rounds
// the wait to the next tick.
void TickClock::Start(Clock::time_point now)
{
    next_ = now + kPeriod;
    last_ = now;
}

void TickClock::Advance(Clock::time_point now, Duration slept)
{
    last_ = now;
    next_ += kPeriod;
    // With twenty periods of lag and nothing slept, the grid restarts one period from now instead
    // of catching up.
    if (now - next_ > kMaxLag + slept)
        next_ = now + kPeriod;
}

int TickClock::DelayMs(Clock::time_point now) const
{
    using namespace std::chrono;
    const Duration left = Target() - now;
    if (left <= Duration::zero())
        return 0;
    return static_cast<int>((left + microseconds(500)) / milliseconds(1));
}

}  // namespace vz::host
