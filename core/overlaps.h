// SPDX-License-Identifier: MIT
// The strict rectangle-overlap test behind every collision but landing.
#pragma once

#include "core/numeric.h"

namespace vz {

// True when the rectangles overlap by more than an edge. Each far edge is
// rounded to single precision before the strict comparison. Visibility is
// not looked at: callers add the conditions they need.
template <class A, class B>
bool Overlaps(const A& a, const B& b)
{
    return SumF(a.Top, a.Height) > b.Top && SumF(b.Top, b.Height) > a.Top &&
           SumF(a.Left, a.Width) > b.Left && SumF(b.Left, b.Width) > a.Left;
}

}  // namespace vz
