// SPDX-License-Identifier: MIT
// When the ticks run, apart from what a tick does: the beat of 64 ticks a
// second on the tick clock, and the rest a resting world takes. While
// nothing can move (the title sheet, a pause, a dead face at rest), or the
// next ticks are known to change nothing on screen, the front end sleeps a
// quarter of a second at a time and the ticks due run in a batch on waking,
// every one of them. An input first runs the ticks due before it, so it
// lands on the tick it would have on the beat, and the tick after it comes
// on the beat. No toolkit here: the host says when to wake, the window arms
// a QTimer for it, the browser page a setTimeout.
#pragma once

#include <chrono>
#include <functional>

#include "host/tick_clock.h"

namespace vz::host {

class TickScheduler {
public:
    using TimePoint = TickClock::Clock::time_point;

    // How long a resting front end sleeps between batches.
    static constexpr std::chrono::milliseconds kRestingWake{250};
    // Ticks looked at ahead for a change on screen: as many as fall due
    // between two resting wake-ups.
    static constexpr int kRestAheadTicks = 16;

    // `tick` runs one tick (the inputs due before it included) and shows
    // it, and says whether ticks may go on (false once the game closes or
    // waits); `worldResting` says whether nothing can move now.
    TickScheduler(std::function<bool()> tick, std::function<bool()> worldResting);

    // The first tick falls due one period after `now`; or at `now`.
    void Start(TimePoint now) { clock_.Start(now); }
    void StartNow(TimePoint now) { clock_.Start(now - TickClock::kPeriod); }
    // Picks up the beat from `now`, after the game was held (a notice box).
    void Resync(TimePoint now) { clock_.Resync(now); }

    // The front end woke: a resting world runs its batch, a moving one the
    // tick due, if one is; at `pace` times the game's speed (a recording
    // played fast), every tick due, as many as `pace` at most, and a stall
    // is that many times as long before ticks are skipped.
    void Wake(TimePoint now, int pace = 1);
    // An input comes: the ticks due before it run first, if the world rests.
    void RunDue(TimePoint now);
    // An input was taken: what was seen ahead no longer holds, and the next
    // tick comes on the beat.
    void InputTaken()
    {
        restLeft_ = 0;
        onBeat_ = true;
    }
    // Something wants the next tick on the beat (the window was moved).
    void WakeOnBeat() { onBeat_ = true; }
    // Before and after every tick, however it was run.
    void TickBegins() { onBeat_ = false; }
    void TickEnded() { restLeft_ = restLeft_ > 0 ? restLeft_ - 1 : 0; }
    // Inside a batch that goes on after this tick: its frames are not worth
    // working out, only the last one.
    bool InBatch(TimePoint now) const { return batch_ && Resting() && clock_.Behind(now); }
    // A tick was shown, changing the screen or not; `restsAhead` tries
    // whether the next kRestAheadTicks ticks would change nothing either.
    void Shown(bool changed, const std::function<bool()>& restsAhead);

    // Whether ticks may run in batches now.
    bool Resting() const { return worldResting_() || restLeft_ > 0; }
    // How long the front end may sleep from `now`, in whole milliseconds.
    int WakeInMs(TimePoint now) const;

    const TickClock& clock() const { return clock_; }

private:
    std::function<bool()> tick_;
    std::function<bool()> worldResting_;
    TickClock clock_;
    int restLeft_ = 0;  // ticks ahead known to change nothing on screen
    bool batch_ = false;
    bool onBeat_ = false;  // an input came: the next tick, at least, on the beat
};

}  // namespace vz::host
