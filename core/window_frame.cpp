// SPDX-License-Identifier: MIT
#include "core/window_frame.h"

#include "core/numeric.h"

namespace vz {

float WindowFrame::Snapped(float twips, int minPixels) const
{
    if (twipsPerPixel_ <= 0)
        return twips;
    return ToSingle(double(WholePixels(twips, twipsPerPixel_, minPixels, kMaxPixels)) *
                    twipsPerPixel_);
}

// A window is at least one pixel wide.
void WindowFrame::SetWidth(float twips) { geometry_.Width = Snapped(twips, 1); }

void WindowFrame::SetLeft(float twips) { geometry_.Left = Snapped(twips, kMinPixels); }

}  // namespace vz
