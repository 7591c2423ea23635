// SPDX-License-Identifier: MIT
#include "host/steering.h"

#include <cmath>

#include "core/flow.h"

namespace vz::host {

// Holds at most one of Left and Right at a time, releasing the old key before pressing the new
// one; LetGo releases whichever is held.
void Steering::Lean(double value, const Keys& keys)
{
    if (!std::isfinite(value))
        return;
    int want = held_;
    if (value >= t_.press)
        want = kKeyRight;
    else if (value <= -t_.press)
        want = kKeyLeft;
    else if (held_ == kKeyRight ? value < t_.release : held_ == kKeyLeft ? value > -t_.release : false)
        want = 0;
    // With kTilt and Right held, a tilt of 7 keeps it held, while 4 lets it go.
    if (want == held_)
        return;
    if (held_)
        keys(held_, false);
    held_ = want;
    if (held_)
        keys(held_, true);
}

void Steering::LetGo(const Keys& keys)
{
    if (held_)
        keys(held_, false);
    held_ = 0;
}

}  // namespace vz::host
