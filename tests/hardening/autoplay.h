// SPDX-License-Identifier: MIT
// Random but legal input for the game: only what a person at the keyboard
// and mouse could do between two ticks. Sometimes it plays for real (steers
// the ball onto the next platform, fires at enemies, starts a new game after
// each one), sometimes it mashes keys, holds one arrow for thousands of
// ticks, pauses, or leaves an ended game alone until the speeds saturate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/input.h"
#include "core/world.h"

namespace vz::hardening {

// A small random source of the player's own, apart from the game's.
class Dice {
public:
    explicit Dice(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next();
    double Unit() { return double(Next() >> 11) * 0x1.0p-53; }      // [0, 1)
    bool Chance(double p) { return Unit() < p; }
    std::int64_t Between(std::int64_t lo, std::int64_t hi);           // [lo, hi]

private:
    std::uint64_t state_;
};

class AutoPlayer {
public:
    // `allowExit`: the menu's Exit may be chosen, very rarely.
    explicit AutoPlayer(std::uint64_t seed, bool allowExit = false);

    // The input given before the next tick, seeing the world as drawn.
    void Decide(const World& w, std::vector<Input>& out);

private:
    enum class Mode { Pilot, Masher, Holder, Idle, Pauser };

    void Press(int key, std::vector<Input>& out);
    void Release(int key, std::vector<Input>& out);
    void Hold(int key, bool want, std::vector<Input>& out);
    void Pilot(const World& w, std::vector<Input>& out);
    void Mash(std::vector<Input>& out);
    void PickMode();

    Dice dice_;
    bool allowExit_;
    Mode mode_ = Mode::Pilot;
    std::int64_t modeLeft_ = 0;
    std::int64_t startIn_ = -1;  // ticks until the Start button is clicked
    int holdKey_ = 0;
    bool held_[256] = {};
};

// The frame a run with this seed uses: mostly the default one, sometimes
// any size the replay tool accepts.
struct FrameSize {
    int width = kDefaultFrameWidth, height = kDefaultFrameHeight, left = kDefaultFrameLeft;
    FrameGeometry Geometry() const { return {float(width), float(height), float(left)}; }
};
FrameSize FrameForSeed(std::uint64_t seed);

// The AutoPlayer's game over `ticks` ticks with this seed and its frame, as
// a recording. Nothing is checked: a script to replay, whatever the rules
// are.
std::string PlayedScript(std::uint64_t seed, std::int64_t ticks);

}  // namespace vz::hardening
