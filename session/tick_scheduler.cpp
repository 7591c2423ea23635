// SPDX-License-Identifier: MIT
#include "session/tick_scheduler.h"

#include <algorithm>

namespace vz::session {

TickScheduler::TickScheduler(std::function<bool()> tick, std::function<bool()> still)
    : tick_(std::move(tick)), still_(std::move(still))
{
}

void TickScheduler::Pulse(TimePoint now)
{
    // While resting, every overdue tick is caught up in one pulse. Otherwise a pulse runs at most
    // one tick, and only when the clock says one is due.
    if (Resting()) {
        CatchUp(now);
    } else if (clock_.Due(now)) {
        clock_.Advance(now);
        tick_();
    }
}

// Every tick that fell due on the grid, however late the wake-up, short of
// a stall.
void TickScheduler::CatchUp(TimePoint now)
{
    // batch_ is true only while this catch-up loop runs.
    batch_ = true;
    while (Resting() && clock_.Behind(now)) {
        clock_.Advance(now, kRestingWake);
        // The loop stops early when a tick returns false or the scheduler stops resting.
        if (!tick_())
            break;
    }
    batch_ = false;
}

void TickScheduler::Shown(bool changed, const std::function<bool()>& quietAhead)
{
    // A quiet countdown starts only when none is running, nothing changed on screen, still_ is
    // false and quietAhead agrees. It then starts from kQuietTicks.
    if (quietLeft_ == 0 && !changed && !still_() && quietAhead())
        quietLeft_ = kQuietTicks;
}

int TickScheduler::WakeInMs(TimePoint now) const
{
    const int delay = clock_.DelayMs(now);
    // While resting off the beat, the wake-up is never sooner than kRestingWake.
    return Resting() && !onBeat_ ? std::max(delay, int(kRestingWake.count())) : delay;
}

}  // namespace vz::session
