// SPDX-License-Identifier: MIT
// Whether the player holds the window: a window manager moves it while a
// mouse button is down. Meanwhile the window follows the pointer alone:
// asking to move it would fight the drag (some window managers end the move
// at once, and the release then lands on a button of the title bar).
#pragma once

#include <functional>

namespace vz::view {

class WindowGrip {
public:
    enum class Look { Free, Held, LetGo };

    // `buttonHeld`: whether a mouse button is down now, wherever the pointer is.
    explicit WindowGrip(std::function<bool()> buttonHeld) : buttonHeld_(std::move(buttonHeld)) {}

    // A look at the window: `moved` says whether it stands elsewhere than the
    // window left it or asked for it. A move with a button down starts a
    // hold, which lasts until every button is up; the look that sees them
    // up says LetGo once.
    Look See(bool moved);

    bool Holding() const { return held_; }

private:
    std::function<bool()> buttonHeld_;
    bool held_ = false;
};

}  // namespace vz::view
