// SPDX-License-Identifier: MIT
// The record of game variables kept between ticks.
#pragma once

#include <array>
#include <cstdint>

namespace vz {

inline constexpr int kPlatforms = 13;
inline constexpr int kBullets = 25;
inline constexpr int kEnemies = 3;

// Platform kinds; a used fragile platform becomes Broken.
enum : std::int16_t { kPlain = 0, kSpring = 1, kDrifting = 2, kFragile = 3, kBroken = -1 };

// Game modes.
enum : std::int16_t { kPlaying = 0, kPaused = 1, kTitle = 2 };

// Booleans hold -1 and 0; the key flags and FragileStretch hold 1 and 0.
struct GameState {
    std::int16_t SpeedY = 0;
    std::int16_t SpeedX = 0;
    std::int16_t RightHeld = 0;
    std::int16_t LeftHeld = 0;
    std::int16_t FireHeld = 0;
    double Score = 0;
    std::int16_t TickPhase = 0;
    std::array<std::int16_t, kPlatforms> PlatformHomeLeft{};
    std::array<std::int16_t, kPlatforms> PlatformHomeTop{};
    std::array<std::int16_t, kPlatforms> PlatformDrift{};
    std::int16_t BaseWidth = 0;
    std::int16_t BaseLeft = 0;
    std::array<std::int16_t, kPlatforms> PlatformKind{};
    std::int16_t FragileStretch = 0;
    std::int16_t StretchLeft = 0;
    std::int16_t PlayerDead = 0;
    std::int16_t InvincibleTicks = 0;
    std::int16_t BalloonTicks = 0;
    std::int16_t WideTicks = 0;
    std::int16_t RingOffered = 0;
    std::int16_t BalloonOffered = 0;
    bool WidenerOffered = false;
    std::int16_t NoticeShown = 0;
    std::int16_t ShotSpeedX = 0;
    std::int16_t ShotSpeedY = 0;
    std::int16_t MissileSpeedX = 0;
    std::int16_t MissileSpeedY = 0;
    std::array<std::int16_t, kBullets> BulletReflected{};
    std::int16_t HowToPlaySeen = 0;
    std::int16_t GameMode = 0;
    std::array<std::int16_t, kEnemies> EnemyAlive{};
};

}  // namespace vz
