// SPDX-License-Identifier: MIT
// One soak run: a world with its own seed and frame, played by the
// AutoPlayer, with every invariant checked after the load and every tick.
#pragma once

#include <cstdint>
#include <string>

namespace vz::hardening {

struct SoakReport {
    std::int64_t ticks = 0;      // ticks run
    std::string failure;         // the first broken rule, or empty
    std::int64_t failTick = -1;  // after how many ticks it broke
    bool exited = false;         // the menu's Exit ended the run
    // What the run got to see, so that a soak that plays nothing shows.
    double maxScore = 0;
    long long notices = 0;
    int games = 0;
    int kills = 0;
    bool speedYAtTop = false;
    bool speedXAtTop = false, speedXAtBottom = false;
    bool wideWindow = false;        // past 1.5 times its width at load
    bool laidOutBulletSeen = false; // play began with the space bar
};

// `script`, when given, receives the run's recording: a replay script whose
// header names the seed and frame and whose last line the ticks it ran.
SoakReport SoakRun(std::uint64_t seed, std::int64_t ticks, std::string* script = nullptr,
                   bool allowExit = true);

// "--seed S --frame W H L" for a run with this seed.
std::string ReplayArgs(std::uint64_t seed);

}  // namespace vz::hardening
