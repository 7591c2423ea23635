// SPDX-License-Identifier: MIT
// The mirror: sweeps right across the window and wraps; after scrolling out
// of the bottom it comes back above the top at a random place.
#include "combat/combat.h"
#include "core/numeric.h"

namespace vz {
namespace {

constexpr float kSweepStep = 25;
constexpr float kReturnGap = 450;

}  // namespace

void SweepMirror(World& w)
{
    Shape& m = w.shpMirror;
    const float width = w.frame->Width();
    m.Left = ToSingle(double(m.Left) + kSweepStep);
    if (SumF(m.Left, m.Width) < 0)
        m.Left = width;
    else if (m.Left > width)
        m.Left = ToSingle(double(m.Left) - width - m.Width);
}

// The only draw from the random source outside platform recycling, and only
// when the mirror actually returns.
void ReturnMirror(World& w)
{
    Shape& m = w.shpMirror;
    const float height = w.frame->Height();
    if (!(m.Top > height))
        return;
    m.Top = ToSingle(double(ToSingle(double(m.Top) - height)) - kReturnGap);
    const double room = double(w.frame->Width()) - m.Width;
    m.Left = ToSingle(WholePart(w.rng.Next() * room));
}

}  // namespace vz
