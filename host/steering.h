// SPDX-License-Identifier: MIT
// Steering by something that leans instead of keys: the device tilted, a
// game pad's stick pushed. The lean becomes presses and releases of Left
// and Right, so the game takes nothing it does not know already and a game
// steered so is recorded and replays like one played with keys.
//
// The rule: a lean past `press` one way holds that way's key; it is let go
// once the lean comes back under `release`, nearer the middle. The gap
// between the two keeps a hand that wavers at the edge from pressing and
// letting go tick after tick. A lean past `press` the other way lets go of
// the one and holds the other.
#pragma once

#include <functional>

namespace vz::host {

class Steering {
public:
    struct Thresholds {
        double press, release;
    };
    // A device tilted sideways, in degrees (left negative).
    static constexpr Thresholds kTilt{10, 5};
    // A stick's sideways axis, -1 (left) to 1.
    static constexpr Thresholds kStick{0.5, 0.3};

    // Receives the game's key code and whether it goes down or up.
    using Keys = std::function<void(int code, bool down)>;

    explicit Steering(Thresholds thresholds) : t_(thresholds) {}

    // The lean is `value` now.
    void Lean(double value, const Keys& keys);
    // The source is gone (permission withdrawn, the pad unplugged): the key
    // it holds is let go.
    void LetGo(const Keys& keys);
    // The keys were let go some other way (the keyboard lost): the next
    // lean past `press` presses again.
    void Forget() { held_ = 0; }
    // The key held, or 0.
    int Held() const { return held_; }

private:
    Thresholds t_;
    int held_ = 0;
};

}  // namespace vz::host
