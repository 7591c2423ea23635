// SPDX-License-Identifier: MIT
#include "desktop/window_grip.h"

namespace vz::desktop {

WindowGrip::Look WindowGrip::See(bool moved)
{
    // Asked only when it matters: the question is a round trip to the
    // display.
    if (!held_ && !moved)
        return Look::Free;
    const bool down = grabbed_ && grabbed_();
    if (held_ && !down) {
        held_ = false;
        return Look::LetGo;
    }
    held_ = down;
    return held_ ? Look::Held : Look::Free;
}

}  // namespace vz::desktop
