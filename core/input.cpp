// SPDX-License-Identifier: MIT
#include "core/input.h"

#include "core/flow.h"

namespace vz {

// Each kind leads to exactly one flow call and reads only its own field; Start goes through
// ClickStart, so it does nothing while the button is hidden.
void Deliver(World& w, const Input& in)
{
    switch (in.kind) {
    case Input::Kind::Down: KeyDown(w, in.key); break;
    case Input::Kind::Up: KeyUp(w, in.key); break;
    case Input::Kind::Start: ClickStart(w); break;
    case Input::Kind::MenuStart: MenuStart(w); break;
    case Input::Kind::MenuExit: MenuExit(w); break;
    case Input::Kind::Frame: w.frame->Reframe(in.frame); break;
    }
}

}  // namespace vz
