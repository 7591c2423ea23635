// SPDX-License-Identifier: MIT
// Whether the player holds the window: a window manager moves it while it
// holds the pointer or the keyboard (a mouse button down, a move from the
// keyboard). Meanwhile the window follows the pointer alone:
// asking to move it would fight the drag (some window managers end the move
// at once, and the release then lands on a button of the title bar).
#pragma once

#include <functional>

namespace vz::desktop {

class WindowGrip {
public:
    enum class Look { Free, Held, LetGo };

    // `grabbed`: whether the desktop holds the pointer or the keyboard now.
    explicit WindowGrip(std::function<bool()> grabbed) : grabbed_(std::move(grabbed)) {}

    // A look at the window: `moved` says whether it stands elsewhere than the
    // window left it or asked for it. A move while grabbed starts a hold,
    // which lasts until the grab ends; the look that sees it end says LetGo
    // once.
    Look See(bool moved);

    bool Holding() const { return held_; }

private:
    std::function<bool()> grabbed_;
    bool held_ = false;
};

}  // namespace vz::desktop
