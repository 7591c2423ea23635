// SPDX-License-Identifier: MIT
#include "core/stage.h"

#include "core/numeric.h"

namespace vz {
namespace {

constexpr double kRampEnd = 200000;  // from this score on the stage is white
constexpr double kScorePerTwip = 50;

}  // namespace

// The band limits (0.333333, 0.6666666) differ from the offsets subtracted
// inside the bands (0.3333, 0.66666); the colour jumps by less than a unit.
// A component above 255 shows as 255.
Rgb StageColour(double score)
{
    const double f = score / kRampEnd;
    if (f <= 0.333333)
        return Rgb{0, ToComponent(255 - f * 3 * 255), 255};
    if (f <= 0.6666666)
        return Rgb{0, 0, ToComponent(255 - (f - 0.3333) * 3 * 150)};
    const std::uint8_t rg = ToComponent((f - 0.66666) * 3 * 255);
    return Rgb{rg, rg, ToComponent((f - 0.66666) * 3 * 150 + 105)};
}

void SetStage(World& w)
{
    const GameState& g = w.state;
    const double grow = g.Score / kScorePerTwip;
    w.BackColor = StageColour(g.Score);
    w.frame->SetWidth(ToSingle(g.BaseWidth + grow));
    w.frame->SetLeft(ToSingle(g.BaseLeft - grow / 2));
}

}  // namespace vz
