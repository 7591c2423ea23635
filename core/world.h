// SPDX-License-Identifier: MIT
// The whole world of the game: every scene object, GameState, the window's
// background colour, the random source and the frame it lives in.
#pragma once

#include <array>
#include <cstdint>

#include "core/game_state.h"
#include "core/random.h"
#include "core/scene.h"
#include "core/window_frame.h"

namespace vz {

struct World {
    // Scene objects, by name.
    Image imgHowToPlay;
    Image imgMenu;
    Shape shpMirror;
    std::array<Shape, kBullets> shpBullet;
    Image imgBig;
    Image imgNormal;
    Image imgDead;
    Image imgBalloon;
    Image imgPlayer;
    Shape shpPlayer;
    Shape shpInvincible;
    Label lblScore;
    std::array<Shape, kPlatforms> shpPlatform;
    Shape shpMissile;
    std::array<Image, kEnemies> imgEnemy;
    Shape shpEnemyBullet;
    Button cmdStart;

    Rgb BackColor;  // the client area's background
    GameState state;

    RandomSource rng;
    WindowFrame* frame = nullptr;
    bool ExitRequested = false;  // "Exit" was chosen; the front end closes
};

// The world exactly as laid out, before the Load event: every object at its
// place, GameState all zero. The frame must outlive the world.
World MakeWorld(WindowFrame& frame, std::uint64_t seed = 0);

}  // namespace vz
