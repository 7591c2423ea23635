// SPDX-License-Identifier: MIT
// What a player can ask of the game, whatever the device: the window's and
// the page's keys, touch controls, a tilt, a game pad. Each device maps its
// own events onto these; what an action does (a key of the game, Start, a
// pause, the notice box closed, a faster replay) is the host's to decide.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vz::host {

enum class Action : std::uint8_t {
    Left,     // steers left while held
    Right,    // steers right while held
    Fire,     // fires while held; closes the notice box
    Pause,    // pauses and resumes, as Space
    Start,    // Start where the button shows, else a pause; closes the notice box
    Confirm,  // closes the notice box
    Faster,   // a recording replays at the next speed up
    Slower,   // and down
};

// Their names, as the page's table says them.
inline constexpr std::array<std::string_view, 8> kActionNames = {"left",  "right",   "fire",   "pause",
                                                                 "start", "confirm", "faster", "slower"};

// The speeds a recording replays at, slowest first.
inline constexpr std::array<int, 4> kReplaySpeeds = {1, 4, 16, 64};
inline constexpr int kFastestReplay = kReplaySpeeds.back();

}  // namespace vz::host
