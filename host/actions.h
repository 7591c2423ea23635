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
    // While a recording replays, the game's keys are the player's to move
    // through it: Left and Right are Back and Forward, Pause is PlayPause.
    Back,         // a few seconds back
    Forward,      // a few seconds on
    StepBack,     // a tick back, paused
    StepForward,  // a tick on, paused
    ToStart,      // to the load
    ToEnd,        // to where the recording hands over
    PlayPause,    // the replay stops where it is, or goes on
};

// Their names, as the page's table says them.
inline constexpr std::array<std::string_view, 15> kActionNames = {
    "left",   "right",       "fire",     "pause",       "start",   "confirm", "faster",   "slower",
    "back",   "forward",     "stepBack", "stepForward", "toStart", "toEnd",   "playPause"};

// The speeds a recording replays at, slowest first: slower than the game
// to study a moment, faster to get somewhere.
inline constexpr std::array<double, 6> kReplaySpeeds = {0.25, 0.5, 1, 4, 16, 64};
inline constexpr double kSlowestReplay = kReplaySpeeds.front();
inline constexpr double kFastestReplay = kReplaySpeeds.back();
// Back and Forward move this many ticks: five seconds of the game.
inline constexpr int kSeekStepTicks = 5 * 64;

}  // namespace vz::host
