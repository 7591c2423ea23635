// SPDX-License-Identifier: MIT
// What more than one phase of the game shares, said once: the tunables
// several rules read, which platform carries what, and the small rules that
// several phases apply. A number only one rule uses stands at the top of
// that rule's own file.
#pragma once

#include <array>
#include <cstdint>

#include "core/numeric.h"
#include "core/world.h"

namespace vz {

// Sizes in twips, as laid out and as the power-ups set them back.
inline constexpr float kFaceSize = 495;  // the player's hit-box and face
inline constexpr float kBalloonWidth = 1455, kBalloonHeight = 1095;
inline constexpr float kPlatformWidth = 1215, kPlatformHeight = 375;
inline constexpr std::int16_t kPlayerBorder = 4;  // pixels, while no ring acts

// The floor line lies this far above the window's outer bottom: below it
// the player cannot land, enemy fire is recalled and the Start button shows.
inline constexpr float kFloorMargin = 560;

// A platform or the mirror that has scrolled past the window's outer height
// comes back this far above the top.
inline constexpr float kReturnGap = 450;

// Twips of climb in a normal stretch; every game starts with one.
inline constexpr std::int16_t kNormalStretch = 20000;

// The riders: which platform each enemy slot, item and the mirror rides.
// Recycling a platform decides what rides it; each phase that places a
// rider puts it on its platform.
inline constexpr std::array<int, kEnemies> kEnemyPlatform{5, 3, 1};
inline constexpr int kRingPlatform = 0;
inline constexpr int kBalloonPlatform = 9;
inline constexpr int kWidenerPlatform = 7;
inline constexpr int kMirrorPlatform = 5;

// The ring or the balloon acts: no enemy, enemy fire or turned-back bullet
// kills the player.
inline bool Protected(const GameState& g) { return g.InvincibleTicks != 0 || g.BalloonTicks != 0; }

// The floor line, rounded to single precision as every comparison with it is.
inline float FloorLine(const World& w) { return ToSingle(w.frame->Height() - kFloorMargin); }

// The sideways wrap of a drifting platform and of the mirror, by the
// window's outer width: one that has left on the left is put wholly out of
// view on the right; one that has left on the right comes back by the width
// plus its own, its right edge as far in as its left edge had passed.
inline void WrapAcross(Shape& s, float windowWidth)
{
    if (SumF(s.Left, s.Width) < 0)
        s.Left = windowWidth;
    else if (s.Left > windowWidth)
        s.Left = ToSingle(double(s.Left) - windowWidth - s.Width);
}

// A platform or the mirror that has passed the window's outer height comes
// back above the top, keeping how far it had passed it, at a random whole
// `Left` where it fits. Returns whether it came back; it draws one number
// then, none otherwise.
inline bool ReturnAboveTop(World& w, Shape& s)
{
    const float height = w.frame->Height();
    if (!(s.Top > height))
        return false;
    s.Top = ToSingle(double(ToSingle(double(s.Top) - height)) - kReturnGap);  // step by step
    const double room = double(w.frame->Width()) - s.Width;
    s.Left = ToSingle(WholePart(w.rng.Next() * room));
    return true;
}

}  // namespace vz
