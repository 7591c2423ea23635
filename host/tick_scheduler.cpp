// SPDX-License-Identifier: MIT
#include "host/tick_scheduler.h"

#include <algorithm>

namespace vz::host {

TickScheduler::TickScheduler(std::function<bool()> tick, std::function<bool()> worldResting)
    : tick_(std::move(tick)), worldResting_(std::move(worldResting))
{
}

void TickScheduler::Wake(TimePoint now)
{
    if (Resting()) {
        RunDue(now);
    } else if (clock_.Due(now)) {
        clock_.Advance(now);
        tick_();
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
