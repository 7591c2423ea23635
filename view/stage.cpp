#include "view/stage.h"

#include <algorithm>

#include "core/numeric.h"

namespace vz {
namespace {

constexpr double kRampEnd = 200000;
constexpr double kScorePerTwip = 50;

// Components above 255 show as 255; from 200000 on the stage is white.
std::uint8_t Component(double v)
{
    return static_cast<std::uint8_t>(std::clamp<int>(ToInt16(v), 0, 255));
}

}  // namespace

// The band limits (0.333333, 0.6666666) differ from the offsets subtracted
// inside the bands (0.3333, 0.66666); the colour jumps by less than a unit.
Rgb StageColour(double score)
{
    const double f = score / kRampEnd;
    if (f <= 0.333333)
        return Rgb{0, Component(255 - f * 3 * 255), 255};
    if (f <= 0.6666666)
        return Rgb{0, 0, Component(255 - (f - 0.3333) * 3 * 150)};
    const std::uint8_t rg = Component((f - 0.66666) * 3 * 255);
    return Rgb{rg, rg, Component((f - 0.66666) * 3 * 150 + 105)};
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
