// SPDX-License-Identifier: MIT
// The mirror: sweeps right across the window and wraps; after scrolling out
// of the bottom it comes back above the top at a random place.
#include "combat/combat.h"
#include "core/numeric.h"
#include "core/rules.h"

namespace vz {
namespace {

constexpr float kSweepStep = 25;

}  // namespace

// Every played tick, shown or not.
void SweepMirror(World& w)
{
    Shape& m = w.shpMirror;
    m.Left = ToSingle(double(m.Left) + kSweepStep);
    WrapAcross(m, w.frame->Width());
}

// The only draw from the random source outside platform recycling, and only
// when the mirror actually returns.
void ReturnMirror(World& w) { ReturnAboveTop(w, w.shpMirror); }

}  // namespace vz
