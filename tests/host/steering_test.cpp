// SPDX-License-Identifier: MIT
// A lean becomes Left and Right as keys, with a gap between pressing and
// letting go, so that a wavering hand does not chatter.
#include "host/steering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/flow.h"

namespace vz::host {
namespace {

std::string Steer(Steering::Thresholds t, const std::vector<double>& leans)
{
    Steering s(t);
    std::string out;
    const Steering::Keys keys = [&](int code, bool down) {
        out += (code == kKeyLeft ? "L" : "R");
        out += down ? "v " : "^ ";
    };
    for (const double v : leans)
        s.Lean(v, keys);
    s.LetGo(keys);
    return out;
}

TEST(Steering, LeansBecomePressesAndReleasesWithHysteresis)
{
    const struct {
        const char* what;
        std::vector<double> leans;
        std::string keys;
    } cases[] = {
        {"level: nothing", {0, 3, -4, 9.9, -9.9}, ""},
        {"right, then back to level", {12, 8, 6, 4.9, 0}, "Rv R^ "},
        {"wavering about the press line presses once", {10, 9, 11, 7, 10.5, 6}, "Rv R^ "},
        {"left, held at the release line", {-10, -5.1, -5}, "Lv L^ "},
        {"straight from right to left", {15, -15, 0}, "Rv R^ Lv L^ "},
        {"held when the source goes", {20}, "Rv R^ "},
        {"a reading that is no number changes nothing", {20, std::nan("")}, "Rv R^ "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Steer(Steering::kTilt, c.leans), c.keys) << c.what;
    EXPECT_EQ(Steer(Steering::kStick, {0.6, 0.35, 0.29, -0.5}), "Rv R^ Lv L^ ");
}

}  // namespace
}  // namespace vz::host
