// SPDX-License-Identifier: MIT
// A window frame with no window: a notice box is "closed with OK" at once,
// only counted.
#pragma once

#include "core/window_frame.h"

namespace vz {

class HeadlessFrame : public WindowFrame {
public:
    // The laid-out client area plus a 60-twip border each side and 560 twips
    // of caption, menu bar and borders, so the floor line lies on the client
    // area's bottom edge.
    static constexpr float kDefaultWidth = 5610, kDefaultHeight = 12260, kDefaultLeft = 9060;

    HeadlessFrame(float width = kDefaultWidth, float height = kDefaultHeight,
                  float left = kDefaultLeft, int twipsPerPixel = 0)
        : WindowFrame({width, height, left}, twipsPerPixel)
    {
    }

    void ShowNotice(std::string_view) override { ++notices_; }

    void SetHeight(float twips) { Reframe({Width(), twips, Left()}); }
    long long Notices() const { return notices_; }

private:
    long long notices_ = 0;
};

}  // namespace vz
