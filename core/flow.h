// SPDX-License-Identifier: MIT
// Everything around the tick: loading, starting and ending games, the keys.
#pragma once

#include "core/world.h"

namespace vz {

// Virtual key codes the game listens to.
inline constexpr int kKeySpace = 32;
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;

// The window's Load event: runs once, before any tick.
void Load(World& w);

// A click of the Start button: the how-to-play sheet the first time, a new
// game after that. A hidden button cannot be clicked.
void ClickStart(World& w);

// "Start New Game": acts as the Start button, but only before the first game.
void MenuStart(World& w);

// "Exit": the program ends at once; the front end sees ExitRequested.
void MenuExit(World& w);

// The reset that starts a game.
void NewGame(World& w);

// Key presses and releases; every press counts, auto-repeats included.
void KeyDown(World& w, int keyCode);
void KeyUp(World& w, int keyCode);

// The kill sequence shared by enemies, enemy fire and turned-back bullets.
void KillPlayer(World& w);

// One tick of a dead player's fall, in place of the play branch.
void DeathFall(World& w);

// True while a tick changes nothing anyone sees: before the first game, in
// a pause, and once a dead face has come to rest. Such ticks still count;
// a front end may run them in a batch instead of one at a time.
bool Resting(const World& w);

// Shows the Start button once a living player has dropped below the floor.
void CheckFallenOut(World& w);

}  // namespace vz
