// SPDX-License-Identifier: MIT
// Everything the world takes between ticks, as one kind of value: the
// window, the replay tool, recordings and every test player hand their input
// to the world through Deliver, so they all play the same game.
#pragma once

#include <cstdint>

#include "core/window_frame.h"
#include "core/world.h"

namespace vz {

struct Input {
    enum class Kind : std::uint8_t {
        Down,       // a key press (auto-repeats included)
        Up,         // a key release
        Start,      // a click of the Start button
        MenuStart,  // "Start New Game"
        MenuExit,   // "Exit"
        Frame,      // the desktop changed the window's outer frame
    };
    Kind kind = Kind::Start;
    int key = 0;            // Down and Up: the virtual key code
    FrameGeometry frame{};  // Frame: the outer frame from now on

    static Input Press(int key) { return {Kind::Down, key, {}}; }
    static Input Release(int key) { return {Kind::Up, key, {}}; }
    static Input Reframe(FrameGeometry g) { return {Kind::Frame, 0, g}; }
    bool operator==(const Input&) const = default;
};

// Hands one input to the world. Never call it inside a tick.
void Deliver(World& w, const Input& in);

}  // namespace vz
