// SPDX-License-Identifier: MIT
#include "host/tick_scheduler.h"

#include <algorithm>

namespace vz::host {

TickScheduler::TickScheduler(std::function<bool()> tick, std::function<bool()> worldResting)
    : tick_(std::move(tick)), worldResting_(std::move(worldResting))
{
}

void TickScheduler::Wake(TimePoint now, int pace)
{
    if (Resting()) {
        RunDue(now);
        return;
    }
    // Played fast, a tick falls due sooner than a front end can wake: each
    // wake-up runs what fell due since the last.
    const TickClock::Duration stall = TickClock::kMaxLag * (pace - 1);
    for (int k = 0; k < pace && (k == 0 ? clock_.Due(now) : clock_.Behind(now)); ++k) {
        clock_.Advance(now, stall);
        if (!tick_())
            break;
    }
}

// Every tick that fell due on the grid, however late the wake-up, short of
// a stall.
void TickScheduler::RunDue(TimePoint now)
{
    batch_ = true;
    while (Resting() && clock_.Behind(now)) {
        clock_.Advance(now, kRestingWake);
        if (!tick_())
            break;
    }
    batch_ = false;
}

void TickScheduler::Shown(bool changed, const std::function<bool()>& restsAhead)
{
    if (restLeft_ == 0 && !changed && !worldResting_() && restsAhead())
        restLeft_ = kRestAheadTicks;
}

int TickScheduler::WakeInMs(TimePoint now) const
{
    const int delay = clock_.DelayMs(now);
    return Resting() && !onBeat_ ? std::max(delay, int(kRestingWake.count())) : delay;
}

}  // namespace vz::host
