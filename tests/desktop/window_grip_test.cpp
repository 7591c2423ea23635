// SPDX-License-Identifier: MIT
// The player holds the window from the first move with a button down until
// every button is up, and the buttons are asked only when that can matter.
#include <gtest/gtest.h>

#include "desktop/window_grip.h"

namespace vz::desktop {
namespace {

TEST(WindowGrip, AMoveWithAButtonDownIsHeldUntilEveryButtonIsUp)
{
    using L = WindowGrip::Look;
    bool down = false;
    int asked = 0;
    WindowGrip grip([&] {
        ++asked;
        return down;
    });
    const struct {
        const char* what;
        bool moved, down;
        L look;
        bool asks;
    } steps[] = {
        {"still, nothing held", false, false, L::Free, false},
        {"a button down elsewhere", false, true, L::Free, false},
        {"moved by a program", true, false, L::Free, true},
        {"the drag's first motion", true, true, L::Held, true},
        {"held still", false, true, L::Held, true},
        {"dragged on", true, true, L::Held, true},
        {"let go", false, false, L::LetGo, true},
        {"after", false, false, L::Free, false},
        {"a drag that ends between two looks", true, false, L::Free, true},
    };
    for (const auto& s : steps) {
        down = s.down;
        const int before = asked;
        EXPECT_EQ(grip.See(s.moved), s.look) << s.what;
        EXPECT_EQ(grip.Holding(), s.look == L::Held) << s.what;
        EXPECT_EQ(asked > before, s.asks) << s.what;
    }
}

TEST(WindowGrip, WithoutAWayToAskNothingIsEverHeld)
{
    WindowGrip grip(nullptr);
    EXPECT_EQ(grip.See(true), WindowGrip::Look::Free);
}

}  // namespace
}  // namespace vz::desktop
