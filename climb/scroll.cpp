// SPDX-License-Identifier: MIT
// Scrolling and score.
#include <charconv>

#include "climb/climb.h"
#include "core/numeric.h"
#include "core/rules.h"

namespace vz {
namespace {

constexpr float kScrollLine = 6400;
constexpr std::int16_t kFragileStretch = 15000;  // after kNormalStretch, and back

void ShowScore(World& w)
{
    char digits[32];
    const auto [end, ec] =
        std::to_chars(digits, digits + sizeof digits, WholeNumber(w.state.Score));
    w.lblScore.Caption.assign(digits, ec == std::errc{} ? end : digits);
}

}  // namespace

// The player stays on the line and everything else moves down by the rounded
// shift. Bullets, enemies and items are not moved here: bullets keep their
// place in the window, riders catch up with their platforms next tick.
void ScrollView(World& w)
{
    GameState& g = w.state;
    const float t = w.shpPlayer.Top;
    if (t >= kScrollLine)
        return;
    const std::int16_t s = ToInt16(double(kScrollLine) - t);
    w.shpPlayer.Top = kScrollLine;
    for (Shape& q : w.shpPlatform)
        q.Top = ToSingle(double(q.Top) + s);
    w.shpMissile.Top = ToSingle(double(w.shpMissile.Top) + s);
    w.shpEnemyBullet.Top = ToSingle(double(w.shpEnemyBullet.Top) + s);
    w.shpMirror.Top = ToSingle(double(w.shpMirror.Top) + s);
    g.Score = g.Score + s;
    ShowScore(w);

    // Normal and all-fragile stretches alternate; what went past zero is
    // dropped, the new stretch starts at its full length.
    g.StretchLeft = ToInt16(double(g.StretchLeft) - s);
    if (g.StretchLeft <= 0) {
        if (g.FragileStretch == 0) {
            g.FragileStretch = 1;
            g.StretchLeft = kFragileStretch;
        } else {
            g.FragileStretch = 0;
            g.StretchLeft = kNormalStretch;
        }
    }
}

}  // namespace vz
