// SPDX-License-Identifier: MIT
// Turns the desktop's key events into the game's presses and releases.
//
// A key held down must reach the game as one press followed by repeated
// presses, with no release until it is let go. X11 sends auto-repeat as
// release+press pairs carrying the same timestamp, and the events'
// auto-repeat flag cannot be trusted, so a release is held back until the
// next tick and dropped when a press of the same key with the same timestamp
// follows it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace vz::host {

class KeyFilter {
public:
    // Receives the game's key code and whether it went down (true) or up.
    using Sink = std::function<void(int code, bool down)>;

    explicit KeyFilter(Sink sink) : sink_(std::move(sink)) {}

    void Press(int code, std::uint64_t timestamp);
    void Release(int code, std::uint64_t timestamp);

    // Before each tick: the releases held back so far are real; pass them on
    // in the order they came.
    void Flush();

    // A release waits for the next tick.
    bool Pending() const;

    // The window lost the keyboard: every key the game thinks is held is let
    // go, so that nothing stays stuck on when the player comes back.
    void ReleaseAll();

private:
    static constexpr int kKeys = 4;
    static int Slot(int code);

    struct Waiting {
        bool waiting = false;
        std::uint64_t timestamp = 0;
        std::uint64_t order = 0;
    };

    Sink sink_;
    std::array<Waiting, kKeys> pending_{};
    std::array<bool, kKeys> down_{};
    std::uint64_t arrivals_ = 0;
};

}  // namespace vz::host
